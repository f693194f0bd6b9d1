#include "platform/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace platform {

bool parseJsonText(const std::string& text, nlohmann::json& out, DataFaults& faults) {
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    faults.add("", std::string("is not valid JSON: ") + e.what());
    return false;
  }
  return true;
}

bool readJsonFile(const std::filesystem::path& file, nlohmann::json& out, DataFaults& faults) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    faults.add("", "cannot be read");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parseJsonText(text.str(), out, faults);
}

}  // namespace platform
