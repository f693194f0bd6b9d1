// What the fuzz targets share: the input as JSON, never throwing, and no deeper than any
// content is (the depth limit itself is the readers' business, not the harness's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

namespace kitab::fuzz {

inline nlohmann::json parseInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace kitab::fuzz
