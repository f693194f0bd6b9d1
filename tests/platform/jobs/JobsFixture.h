// Shared pieces of the job system suites: a fixture parameterised by the worker count, and
// a gate that holds jobs on their threads until the test opens it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/jobs/JobSystem.h"

namespace platform::test {

// Jobs that pass() it stay on their thread until open(); arrived() counts them.
class Gate {
 public:
  void pass() {
    arrived_.fetch_add(1);
    while (!open_.load()) std::this_thread::yield();
  }
  void open() { open_.store(true); }
  int arrived() const { return arrived_.load(); }
  void waitForArrivals(int n) const {
    while (arrived() < n) std::this_thread::yield();
  }

 private:
  std::atomic<bool> open_{false};
  std::atomic<int> arrived_{0};
};

class JobsTest : public ::testing::TestWithParam<int> {
 protected:
  JobSystem jobs{GetParam()};

  // Occupies every worker with a job held at `gate`; returns the handles' last job.
  JobHandle occupyWorkers(Gate& gate) {
    JobHandle last;
    for (int i = 0; i < jobs.workerCount(); ++i) last = jobs.schedule([&gate] { gate.pass(); });
    gate.waitForArrivals(jobs.workerCount());
    return last;
  }
};

inline std::string workersName(const ::testing::TestParamInfo<int>& info) {
  return std::to_string(info.param) + "Workers";
}

}  // namespace platform::test
