// Paths where a reader of outside data meets something other than a file it can read: a FIFO,
// a directory, a name longer than the system allows. Readers must refuse each at once, with
// a fault, and never block or throw.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace platform::test {

struct OddPath {
  const char* what;
  std::filesystem::path path;
};

// A FIFO, a directory and a 300-character file name inside `dir`, each named `stem` + `ext`.
inline std::vector<OddPath> makeOddPaths(const std::filesystem::path& dir, const std::string& stem,
                                         const std::string& ext) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path fifo = dir / (stem + "_fifo" + ext);
  const std::filesystem::path folder = dir / (stem + "_folder" + ext);
  std::filesystem::remove(fifo);
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
  std::filesystem::create_directories(folder);
  return {{"a FIFO", fifo},
          {"a directory", folder},
          {"a 300-character file name", dir / (std::string(300 - ext.size(), 'n') + ext)}};
}

// Runs `read` on another thread and fails the test if it has not returned in a while. A read
// still waiting on a FIFO is then let go (a writer comes and goes, so it sees the end), so a
// reader that blocks fails the test instead of hanging the suite.
inline void expectReturnsAtOnce(const OddPath& odd, const std::function<void()>& read) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "reading " << odd.what << " blocked";
  const int fd = ::open(odd.path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  done.get();
}

}  // namespace platform::test
