// What the fuzz targets share: the input read as a JSON document by the readers' own JSON
// layer (its limits and faults included), never throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/data/JsonFile.h"

namespace kitab::fuzz {

// The document, or a discarded value when the JSON layer refuses the text.
inline nlohmann::json parseInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::DataFaults faults("fuzz.json");
  nlohmann::json document;
  if (!platform::parseJsonText(text, document, faults)) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return document;
}

}  // namespace kitab::fuzz
