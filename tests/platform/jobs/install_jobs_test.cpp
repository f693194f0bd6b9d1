/*
 * Checks that installing adds a job system to an engine once, that a second call keeps the first
 * worker count, and that an engine going away lets its jobs finish.
 */
#include <gtest/gtest.h>

#include "platform/jobs/InstallJobs.h"
#include "platform/jobs/JobSystem.h"
#include "platform/runtime/Engine.h"

namespace platform::test {
namespace {

TEST(InstallJobsTest, AddsOneJobSystemToTheEngine) {
  Engine engine;
  EXPECT_EQ(engine.service<JobSystem>(), nullptr);
  installJobs(engine, 2);
  JobSystem* jobs = engine.service<JobSystem>();
  ASSERT_NE(jobs, nullptr);
  EXPECT_EQ(jobs->workerCount(), 2);

  installJobs(engine);  // already there: kept as it is
  EXPECT_EQ(engine.service<JobSystem>(), jobs);
  EXPECT_EQ(jobs->workerCount(), 2);
}

TEST(InstallJobsTest, TheEngineWaitsForOutstandingJobsWhenItGoesAway) {
  std::atomic<int> done{0};
  {
    Engine engine;
    installJobs(engine);
    // Nothing completes the returned handle, so the full count relies on the engine's destructor
    // waiting.
    engine.service<JobSystem>()->scheduleParallel(5000, 50,
                                                  [&](std::size_t) { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 5000);
}

}  // namespace
}  // namespace platform::test
