/*
 * Bounds how many faults and warnings are kept for a data file, and turns each into one line of
 * text and each location into a JSON pointer.
 */
#include "platform/data/DataFaults.h"

#include "platform/core/JsonPointer.h"

namespace platform {

std::string DataFault::text() const {
  std::string out = file;
  if (!path.empty()) out += ": " + path;
  return out + ": " + message;
}

namespace {
// Entries up to kMaxKept go in as they are, the next becomes the note, and later ones are dropped,
// so a list ends at 1001 entries.
void keep(std::vector<DataFault>& list, DataFault fault) {
  if (list.size() < DataFaults::kMaxKept) {
    list.push_back(std::move(fault));
  } else if (list.size() == DataFaults::kMaxKept) {
    list.push_back(
        {fault.file, "",
         "more were found than the " + std::to_string(DataFaults::kMaxKept) + " listed here"});
  }
}
}  // namespace

void DataFaults::add(std::string path, std::string message) {
  keep(faults_, {file_, std::move(path), std::move(message)});
}

void DataFaults::warn(std::string path, std::string message) {
  keep(warnings_, {file_, std::move(path), std::move(message)});
}

// Each entry keeps its own file name, and the cap holds for the merged lists too.
void DataFaults::append(const DataFaults& other) {
  for (const DataFault& f : other.faults_) keep(faults_, f);
  for (const DataFault& w : other.warnings_) keep(warnings_, w);
}

std::string jsonPath(const std::string& parent, std::string_view member) {
  return parent + jsonPointerStep(member);
}

std::string jsonPath(const std::string& parent, std::size_t index) {
  return parent + "/" + std::to_string(index);
}

}  // namespace platform
