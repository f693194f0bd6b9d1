// Reading a JSON document of outside data: the text, then the parse, with faults that say
// which and where. Nothing here throws, and no fault quotes the text it read (a file may hold
// a secret). A document is refused, with a fault at the JSON path concerned, when it nests
// deeper than its limit, holds more values than its limit, repeats a key inside one object
// or has a number no double can hold (1e999).
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/data/DataFaults.h"

namespace platform {

struct JsonLimits {
  std::size_t maxBytes = std::size_t{16} << 20;
  std::size_t maxDepth = 200;         // objects and arrays inside one another
  std::size_t maxValues = 2'000'000;  // every value, members and elements included
};

// False (with a fault) when the file cannot be read or is not an acceptable JSON document.
// `progress` is told the share read so far, for a loading screen.
bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, DataFaults& faults,
                  const JsonLimits& limits = {}, const std::function<void(float)>& progress = {});
// The same for text already read.
bool parseJsonText(std::string_view text, nlohmann::json& out, DataFaults& faults,
                   const JsonLimits& limits = {});

// A backstop for code that reads a parsed document: an exception nlohmann throws (a value of
// an unexpected type read with get<>) becomes a fault at `path` instead of ending the run.
template <class Read>
bool readGuarded(DataFaults& faults, const std::string& path, Read&& read) {
  try {
    return read();
  } catch (const nlohmann::json::exception&) {
    faults.add(path, "holds a value of a type or range this reader does not take");
    return false;
  }
}

}  // namespace platform
