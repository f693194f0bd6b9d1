/*
 * Checks what a log hands to its listeners: a capture keeps the text and level of lines written
 * while it lives, and a sink may write or remove itself during its own delivery.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace platform::test {
namespace {

TEST(LogTest, CaptureKeepsLinesExactlyAsWritten) {
  Log log;
  LogCapture capture(log);
  log.info("exit :");
  log.warning("settings file unreadable");
  log.info("player die :( False");
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"exit :", "settings file unreadable",
                                                       "player die :( False"}));
  EXPECT_EQ(capture.lines()[1].level, LogLevel::Warning);
  EXPECT_TRUE(capture.contains("exit :"));
  EXPECT_FALSE(capture.contains("exit"));
  EXPECT_TRUE(capture.containsSubstring("die :("));
}

TEST(LogTest, CaptureStopsWhenItEndsAndSinksMayWriteWhileDelivering) {
  Log log;
  std::vector<std::string> seen;
  Log::SinkId echo = 0;
  // The id exists only once addSink returns, so the lambda holds echo by reference and reads it at
  // delivery.
  echo = log.addSink([&](const LogLine& line) {
    seen.push_back(line.text);
    if (line.text == "first") {
      log.removeSink(echo);  // a sink may remove itself
      log.info("nested");
    }
  });
  {
    LogCapture capture(log);
    log.info("first");
    // The nested line reaches the capture before the line that caused it.
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"nested", "first"}));
  }
  log.info("after");
  // The sink was gone before "nested" was written, so neither that line nor "after" was added.
  EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace platform::test
