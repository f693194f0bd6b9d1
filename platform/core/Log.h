// Log: the engine's diagnostic log. Lines are kept exactly as given (no prefixes added);
// sinks decide where they go. The standard-output sink prints informational lines as they
// stand and marks warnings and errors; a LogCapture keeps every line for tests to read.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;
  using SinkId = std::size_t;

  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  void write(LogLevel level, std::string text);

  SinkId addSink(Sink sink);
  void removeSink(SinkId id);

  // Prints to standard output (informational lines) and standard error (the rest).
  SinkId addStandardOutput();

 private:
  struct Entry {
    SinkId id;
    Sink sink;
    bool removed = false;
  };
  std::vector<std::unique_ptr<Entry>> sinks_;  // stable while a sink runs
  SinkId nextId_ = 1;
  int delivering_ = 0;
};

// Records every line written to a log while it lives.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // The texts alone, in order; handy for comparing against an expected sequence.
  std::vector<std::string> texts() const;
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const;
  bool containsSubstring(std::string_view part) const;
  void clear() { lines_.clear(); }

 private:
  Log& log_;
  Log::SinkId id_;
  std::vector<LogLine> lines_;
};

}  // namespace platform
