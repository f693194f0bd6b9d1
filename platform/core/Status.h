// Status: the outcome of an operation that can fail with a message for the log or the user
// of a tool. Never thrown; callers test it.
#pragma once

#include <string>
#include <utility>

namespace platform {

class [[nodiscard]] Status {
 public:
  static Status ok() { return Status(); }
  static Status fail(std::string message) { return Status(std::move(message)); }

  bool isOk() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  const std::string& error() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : message_(std::move(message)), failed_(true) {}
  std::string message_;
  bool failed_ = false;
};

}  // namespace platform
