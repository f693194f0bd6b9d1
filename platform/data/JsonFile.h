// Reading a JSON file of data: the text, then the parse, with faults that say which.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/data/DataFaults.h"

namespace platform {

// False (with a fault for the whole file) when the file cannot be read or is not JSON.
bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, DataFaults& faults);
// The same for text already read.
bool parseJsonText(const std::string& text, nlohmann::json& out, DataFaults& faults);

}  // namespace platform
