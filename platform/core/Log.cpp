/*
 * Delivers each line to the sinks in the order they were added, and lets them change the list
 * meanwhile. While delivering_ is above zero, removed entries are only marked; they are erased
 * once it is back at zero. LogCapture is one such sink, storing copies of the lines until its
 * destructor takes it off.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void Log::write(LogLevel level, std::string text) {
  LogLine line{level, std::move(text)};
  // A sink may write, add or remove sinks while a line is delivered: removals are marked
  // and swept once the outermost delivery is over, and new sinks wait for the next line.
  ++delivering_;
  const std::size_t count = sinks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Entries live on the heap, so this reference holds even if a sink adds another and the vector
    // grows.
    Entry& e = *sinks_[i];
    if (!e.removed) e.sink(line);
  }
  // A sink that writes raises the counter to 2; its inner call ends at 1 and erases nothing, so
  // the outer loop's indices stay valid.
  if (--delivering_ == 0) std::erase_if(sinks_, [](const auto& e) { return e->removed; });
}

Log::SinkId Log::addSink(Sink sink) {
  SinkId id = nextId_++;
  sinks_.push_back(std::make_unique<Entry>(Entry{id, std::move(sink)}));
  return id;
}

void Log::removeSink(SinkId id) {
  for (auto& e : sinks_) {
    if (e->id == id) e->removed = true;
  }
  if (delivering_ == 0) std::erase_if(sinks_, [](const auto& e) { return e->removed; });
}

Log::SinkId Log::addStandardOutput() {
  return addSink([](const LogLine& line) {
    switch (line.level) {
      case LogLevel::Info:
        std::fprintf(stdout, "%s\n", line.text.c_str());
        std::fflush(stdout);
        break;
      case LogLevel::Warning:
        std::fprintf(stderr, "warning: %s\n", line.text.c_str());
        break;
      case LogLevel::Error:
        std::fprintf(stderr, "error: %s\n", line.text.c_str());
        break;
    }
  });
}

// The sink keeps `this`, and the destructor calls the log, so the log must outlive the capture.
LogCapture::LogCapture(Log& log) : log_(log) {
  id_ = log_.addSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
  log_.removeSink(id_);
}

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const {
  return count(text) > 0;
}

// Counts only lines whose whole text is equal; containsSubstring looks for a part.
std::size_t LogCapture::count(std::string_view text) const {
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(),
                                                [&](const LogLine& l) { return l.text == text; }));
}

bool LogCapture::containsSubstring(std::string_view part) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace platform
