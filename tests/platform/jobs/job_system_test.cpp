/*
 * Runs the job system with 1, 2 and 7 workers through parallel loops, batches, dependencies,
 * record reuse and destruction, then checks worker start-up and capacity on systems of its own.
 * The tests schedule work, hold it at a gate where the order matters, wait through a handle or
 * completeAll(), and then read the results. Jobs capture locals by reference, so a test has to
 * wait for its jobs before those locals go out of scope.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <vector>

#include "JobsFixture.h"
#include "platform/core/math/Matrix.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeBuffer.h"

namespace platform::test {
namespace {

// Depends only on its arguments, so the parallel and the serial run can be compared for equality
// without a tolerance.
Mat4 spiralMatrix(std::size_t i, float time) {
  const float a = static_cast<float>(i) / 100.0f;
  const Vec3 p = Vec3(std::sin(a + time), std::cos(a + time), a) * 3.0f;
  return trs(p, angleAxis(time * 10.0f + static_cast<float>(i), p), kVec3One);
}

TEST_P(JobsTest, ParallelWritesEqualASerialRun) {
  // Not a multiple of the batch size 100: there are 100 full batches and a last one of 7 indices.
  constexpr std::size_t kCount = 10007;
  NativeBuffer<Mat4> output(kCount);
  const std::span<Mat4> out = output.span();
  const JobHandle handle =
      jobs.scheduleParallel(kCount, 100, [out](std::size_t i) { out[i] = spiralMatrix(i, 1.5f); });
  handle.complete();
  ASSERT_TRUE(handle.isCompleted());
  for (std::size_t i = 0; i < kCount; ++i) {
    ASSERT_EQ(output[i], spiralMatrix(i, 1.5f)) << "index " << i;
  }
}

TEST_P(JobsTest, BatchSumsAddUpToTheSerialSum) {
  constexpr std::int64_t kCount = 100000;
  constexpr std::int64_t kBatch = 333;
  // Rounds up to one slot per batch: (100000 + 332) / 333 = 301, as 300 full batches cover 99900
  // indices and the last takes 100.
  NativeBuffer<std::uint64_t> partial((kCount + kBatch - 1) / kBatch);
  const std::span<std::uint64_t> sums = partial.span();
  jobs.scheduleBatches(kCount, kBatch,
                       [sums](JobRange r) {
                         std::uint64_t s = 0;
                         for (std::size_t i = r.begin; i < r.end; ++i) s += i * i;
                         // Batches begin at multiples of 333, so the division gives each its own
                         // slot (666 / 333 = 2) and no two jobs write the same element.
                         sums[r.begin / kBatch] = s;
                       })
      .complete();
  std::uint64_t serial = 0;
  for (std::uint64_t i = 0; i < kCount; ++i) serial += i * i;
  EXPECT_EQ(std::accumulate(sums.begin(), sums.end(), std::uint64_t{0}), serial);
}

struct CoverageCase {
  std::int64_t count;
  std::int64_t batchSize;
  std::size_t expectedBatches;
};

TEST_P(JobsTest, BatchesCoverTheRangeExactlyOnce) {
  const std::vector<CoverageCase> cases = {
      {0, 10, 0},       // nothing to do
      {1, 10, 1},       // less than one batch
      {5, 10, 1},       // less than one batch
      {10, 10, 1},      // exactly one batch
      {11, 10, 2},      // one index spills into a second batch
      {1000, 7, 143},   // odd batch size, short last batch
      {1000, 1, 1000},  // one index per batch
      {1001, 1000, 2},  // a last batch of one
      {17, 0, 17},      // a batch size below 1 means 1
      {-5, 10, 0},      // a negative count is empty
  };
  for (const CoverageCase& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", batch " + std::to_string(c.batchSize));
    // A negative count becomes 0 before the cast; -5 cast directly would ask for an enormous
    // vector.
    const std::size_t n = c.count > 0 ? static_cast<std::size_t>(c.count) : 0;

    // One counter per index: a skipped index would show as 0, one that ran twice as 2.
    std::vector<std::atomic<int>> hits(n);
    jobs.scheduleParallel(c.count, c.batchSize, [&hits](std::size_t i) { hits[i].fetch_add(1); })
        .complete();
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(hits[i].load(), 1) << "index " << i;

    std::mutex m;
    std::vector<JobRange> ranges;
    jobs.scheduleBatches(c.count, c.batchSize,
                         [&](JobRange r) {
                           // Empty ranges are left out, so `expectedBatches` counts only batches
                           // that hold work.
                           if (r.size() == 0) return;
                           const std::lock_guard<std::mutex> lock(m);
                           ranges.push_back(r);
                         })
        .complete();
    // Workers record their batches in whatever order they run, so the ranges are sorted before
    // checking that they join up.
    std::sort(ranges.begin(), ranges.end(),
              [](const JobRange& a, const JobRange& b) { return a.begin < b.begin; });
    ASSERT_EQ(ranges.size(), c.expectedBatches);
    const std::size_t batch = c.batchSize > 0 ? static_cast<std::size_t>(c.batchSize) : 1;
    // Holds where the following range must begin. For count 11 and batch 10 the ranges are 0 to 10
    // and 10 to 11, the second cut by min(20, 11), and `next` ends at 11.
    std::size_t next = 0;
    for (const JobRange& r : ranges) {
      EXPECT_EQ(r.begin, next);
      EXPECT_EQ(r.end, std::min(r.begin + batch, n));
      next = r.end;
    }
    EXPECT_EQ(next, n);
  }
}

TEST_P(JobsTest, SingleJobRunsOnceOnAWorker) {
  std::atomic<int> runs{0};
  std::thread::id ranOn;
  const JobHandle handle = jobs.schedule([&] {
    ranOn = std::this_thread::get_id();
    runs.fetch_add(1);
  });
  // Poll rather than complete(), which could run the job here.
  while (!handle.isCompleted()) std::this_thread::yield();
  // `ranOn` is not atomic, so it is read only once the job is known to be over.
  handle.complete();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

// With every worker held at the gate, this thread is the only one left to take the 16 batches, so
// complete() has to run them rather than just wait.
TEST_P(JobsTest, CompleteRunsTheBatchesItselfWhenEveryWorkerIsBusy) {
  Gate gate;
  const JobHandle blockers = occupyWorkers(gate);

  std::vector<std::thread::id> ranOn(64);
  const JobHandle handle = jobs.scheduleParallel(
      64, 4, [&ranOn](std::size_t i) { ranOn[i] = std::this_thread::get_id(); });
  EXPECT_FALSE(handle.isCompleted());
  handle.complete();
  EXPECT_TRUE(handle.isCompleted());
  for (const std::thread::id& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());

  // Opened only after the checks, as the held jobs are what keeps the workers busy. They use
  // `gate` by reference, so completeAll() has to return before it goes out of scope.
  gate.open();
  jobs.completeAll();
  EXPECT_TRUE(blockers.isCompleted());
}

TEST_P(JobsTest, IsCompletedTurnsTrueOnlyWhenTheJobHasRun) {
  EXPECT_TRUE(JobHandle{}.isCompleted());
  JobHandle{}.complete();  // harmless

  Gate gate;
  std::atomic<bool> ran{false};
  const JobHandle handle = jobs.schedule([&] {
    gate.pass();
    ran.store(true);
  });
  // The arrival proves that the job is running, so the next check covers a job that has started
  // but not finished, not just one still queued.
  gate.waitForArrivals(1);
  EXPECT_FALSE(handle.isCompleted());
  gate.open();
  handle.complete();
  EXPECT_TRUE(handle.isCompleted());
  EXPECT_TRUE(ran.load());
  // Stays completed, also once its record has been reused by later jobs.
  for (std::size_t i = 0; i < jobs.capacity() + 3; ++i) jobs.schedule([] {}).complete();
  EXPECT_TRUE(handle.isCompleted());
  handle.complete();
}

TEST_P(JobsTest, AJobScheduledAfterAnotherStartsOnlyOnceThatOneHasFinished) {
  Gate gate;
  // Each event draws the next number, so a lower number means an earlier event; -1 in the two
  // fields below means not happened yet.
  std::atomic<int> ticket{0};
  std::atomic<int> firstEnded{-1};
  std::atomic<int> secondStarted{-1};
  const JobHandle first = jobs.schedule([&] {
    gate.pass();
    firstEnded.store(ticket.fetch_add(1));
  });
  const JobHandle second = jobs.scheduleParallel(
      50, 5,
      [&](std::size_t) {
        // Only the first index to run replaces the -1. Later exchanges fail and keep that first
        // start, though each still draws a ticket.
        int expected = -1;
        secondStarted.compare_exchange_strong(expected, ticket.fetch_add(1));
      },
      first);
  gate.waitForArrivals(1);
  // Gives idle workers time to start the dependent batches too early, should the dependency not
  // hold them.
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(secondStarted.load(), -1);
  EXPECT_FALSE(second.isCompleted());

  gate.open();
  second.complete();
  EXPECT_TRUE(first.isCompleted());
  EXPECT_LT(firstEnded.load(), secondStarted.load());
}

TEST_P(JobsTest, AnEmptyJobAfterAnotherCompletesOnlyAfterIt) {
  Gate gate;
  const JobHandle first = jobs.schedule([&] { gate.pass(); });
  // There is no batch to run here, but the job must still carry its dependency, so that waiting
  // for it also waits for `first`.
  const JobHandle empty = jobs.scheduleParallel(
      0, 10, [](std::size_t) {}, first);
  gate.waitForArrivals(1);
  EXPECT_FALSE(empty.isCompleted());
  gate.open();
  empty.complete();
  EXPECT_TRUE(first.isCompleted());
}

TEST_P(JobsTest, AChainOfDependentJobsRunsInOrder) {
  constexpr int kLinks = 300;
  std::vector<int> order(kLinks, -1);
  std::atomic<int> ticket{0};
  JobHandle previous;
  for (int k = 0; k < kLinks; ++k) {
    // `k` is captured by value because the loop goes on changing it. On the first pass `previous`
    // is a default handle, which holds nothing back.
    previous = jobs.schedule([&order, &ticket, k] { order[k] = ticket.fetch_add(1); }, previous);
  }
  // Waiting for the last link is enough, as it depends on all the others through the chain.
  previous.complete();
  for (int k = 0; k < kLinks; ++k) ASSERT_EQ(order[k], k);
}

TEST_P(JobsTest, ADependencyThatAlreadyFinishedDoesNotHold) {
  const JobHandle done = jobs.schedule([] {});
  done.complete();
  std::atomic<int> runs{0};
  jobs.schedule([&] { runs.fetch_add(1); }, done).complete();
  EXPECT_EQ(runs.load(), 1);
}

TEST_P(JobsTest, ManySmallJobsInARowRunAndFreeTheirCaptures) {
  JobSystem small(GetParam(), 8);  // a tiny ring, so scheduling often waits for a free record
  constexpr int kJobs = 50000;
  auto counter = std::make_shared<std::atomic<int>>(0);
  for (int i = 0; i < kJobs; ++i) {
    // Relaxed order is enough for a counter whose value is read only after completeAll().
    small.schedule([counter] { counter->fetch_add(1, std::memory_order_relaxed); });
  }
  small.completeAll();
  EXPECT_EQ(counter->load(), kJobs);
  EXPECT_EQ(counter.use_count(), 1);  // every stored capture was destroyed
}

TEST_P(JobsTest, MoveOnlyCapturesAreMovedInAndDestroyedOnce) {
  auto owned = std::make_unique<int>(7);
  std::atomic<int> seen{0};
  // A unique_ptr cannot be copied, so this compiles only if schedule() moves the callable into its
  // storage.
  jobs.schedule([p = std::move(owned), &seen] { seen.store(*p); }).complete();
  EXPECT_EQ(seen.load(), 7);
}

TEST_P(JobsTest, DestructionWaitsForOutstandingJobs) {
  std::atomic<int> done{0};
  {
    JobSystem local(GetParam(), 16);
    JobHandle previous;
    for (int i = 0; i < 40; ++i) {
      // The 40 links outnumber the 16 records asked for, so the chain also has to get through
      // record reuse.
      previous = local.schedule([&] { done.fetch_add(1); }, previous);
    }
    local.scheduleParallel(1000, 10, [&](std::size_t) { done.fetch_add(1); });
    // The sleep makes it likely that this job is still running when `local` is destroyed, which
    // gives the destructor something to wait for.
    local.schedule([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      done.fetch_add(1);
    });
  }
  EXPECT_EQ(done.load(), 40 + 1000 + 1);
}

// Runs each TEST_P once per count. With 1 worker a single held job blocks the whole pool; with 7,
// batches can overlap.
INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobsTest, ::testing::Values(1, 2, 7), workersName);

TEST(JobSystemTest, HasAtLeastOneWorker) {
  EXPECT_GE(JobSystem::defaultWorkerCount(), 1);
  // A request for no workers is raised to 1, so there is still a thread for scheduled jobs.
  JobSystem none(0);
  EXPECT_EQ(none.workerCount(), 1);
  JobSystem some(3);
  EXPECT_EQ(some.workerCount(), 3);
}

TEST(JobSystemTest, StartsItsWorkersWithTheFirstJob) {
  JobSystem jobs(3);
  EXPECT_EQ(jobs.startedWorkerCount(), 0);
  EXPECT_EQ(jobs.workerCount(), 3);
  jobs.completeAll();  // completing nothing starts nothing
  EXPECT_EQ(jobs.startedWorkerCount(), 0);

  std::atomic<int> runs{0};
  std::thread::id ranOn;
  const JobHandle first = jobs.schedule([&] {
    ranOn = std::this_thread::get_id();
    runs.fetch_add(1);
  });
  // The first schedule() starts all three threads together, not one per job, so the count goes
  // from 0 to 3 and stays there.
  EXPECT_EQ(jobs.startedWorkerCount(), 3);
  // Poll rather than complete(), which could run the job here: a started worker takes it.
  while (!first.isCompleted()) std::this_thread::yield();
  first.complete();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_NE(ranOn, std::this_thread::get_id());

  jobs.scheduleParallel(100, 10, [&](std::size_t) { runs.fetch_add(1); }).complete();
  EXPECT_EQ(runs.load(), 101);
  EXPECT_EQ(jobs.startedWorkerCount(), 3);
}

TEST(JobSystemTest, DestructionWithAndWithoutStartedWorkers) {
  for (bool schedule : {false, true}) {
    std::atomic<int> runs{0};
    {
      // Without jobs the destructor finds no started threads. With them, 20 jobs go through a ring
      // of 8 records and no one waits for them, so the destructor has to.
      JobSystem jobs(2, 8);
      if (schedule) {
        for (int i = 0; i < 20; ++i) jobs.schedule([&] { runs.fetch_add(1); });
      }
      EXPECT_EQ(jobs.startedWorkerCount(), schedule ? 2 : 0);
    }
    EXPECT_EQ(runs.load(), schedule ? 20 : 0);
  }
}

TEST(JobSystemTest, CapacityIsAPowerOfTwo) {
  // The requested size is rounded up to a power of two; a request of 0 gives 2, although 1 would
  // be a power of two as well.
  EXPECT_EQ(JobSystem(1, 1000).capacity(), 1024u);
  EXPECT_EQ(JobSystem(1, 0).capacity(), 2u);
}

}  // namespace
}  // namespace platform::test
