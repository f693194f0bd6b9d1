// DataFaults: what is wrong with one data file, each fault with the JSON path (a JSON
// pointer such as /objects/0/components/1/fields/delay) of the value it is about.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DataFault {
  std::string file;
  std::string path;  // JSON pointer; empty for the whole file
  std::string message;

  // "scenes/hub.json: /objects/0/name: expects a string, not a number"
  std::string text() const;
};

class DataFaults {
 public:
  // A damaged file can hold millions of faulty values; past this many only a note that more
  // were found is kept, so reporting never costs more than the file.
  static constexpr std::size_t kMaxKept = 1000;

  explicit DataFaults(std::string file) : file_(std::move(file)) {}

  void add(std::string path, std::string message);
  // Something that may be meant but is likely a slip (two siblings of one name); reported,
  // never a reason to refuse the file.
  void warn(std::string path, std::string message);
  const std::vector<DataFault>& warnings() const { return warnings_; }
  bool empty() const { return faults_.empty(); }
  std::size_t size() const { return faults_.size(); }
  const std::vector<DataFault>& all() const { return faults_; }
  const std::string& file() const { return file_; }
  void append(const DataFaults& other);

 private:
  std::string file_;
  std::vector<DataFault> faults_;
  std::vector<DataFault> warnings_;
};

// A JSON pointer one step deeper: member names are escaped as JSON pointers require.
std::string jsonPath(const std::string& parent, std::string_view member);
std::string jsonPath(const std::string& parent, std::size_t index);

}  // namespace platform
