// A settings file in a temporary directory of its own, and the few file helpers the settings
// store tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/runtime/settings/SettingsStore.h"

namespace platform::test {

// Reads in binary, so line endings stay as they are on disk. A file that cannot be opened gives an
// empty string, the same as an empty file.
inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

// Replaces the whole content. The parent directory must exist, since opening a stream does not
// create it.
inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<std::string> fileNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted to let tests compare them with
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

inline std::size_t countLevel(const LogCapture& capture, LogLevel level) {
  std::size_t n = 0;
  for (const auto& line : capture.lines()) n += line.level == level ? 1 : 0;
  return n;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id keeps test processes running at the same time apart, and the counter
    // separates the tests within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("kitab-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Only the path is set here; no file exists until a test or a store writes one.
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    // With an error code the removal does not throw, so a failed clean-up cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The copies of damaged files, newest first.
  std::filesystem::path corruptCopy(int n) const {
    return dir_ / ("settings.json.corrupt." + std::to_string(n));
  }

  Log log_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
};

}  // namespace platform::test
