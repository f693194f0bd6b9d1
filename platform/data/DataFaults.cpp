#include "platform/data/DataFaults.h"

namespace platform {

std::string DataFault::text() const {
  std::string out = file;
  if (!path.empty()) out += ": " + path;
  return out + ": " + message;
}

void DataFaults::add(std::string path, std::string message) {
  faults_.push_back({file_, std::move(path), std::move(message)});
}

void DataFaults::warn(std::string path, std::string message) {
  warnings_.push_back({file_, std::move(path), std::move(message)});
}

void DataFaults::append(const DataFaults& other) {
  faults_.insert(faults_.end(), other.faults_.begin(), other.faults_.end());
  warnings_.insert(warnings_.end(), other.warnings_.begin(), other.warnings_.end());
}

std::string jsonPath(const std::string& parent, std::string_view member) {
  std::string out = parent + "/";
  for (char c : member) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string jsonPath(const std::string& parent, std::size_t index) {
  return parent + "/" + std::to_string(index);
}

}  // namespace platform
