// JobSystem: worker threads that run the jobs the main thread schedules: single jobs, and
// parallel-for jobs over the indices [0, count) taken in batches of a given size. The
// Engine owns it (installJobs); its destructor waits for every scheduled job, then joins
// the workers.
//
// Threading: schedule*(), complete() and the destructor belong to the thread that made the
// system (the main thread); isCompleted() may be asked anywhere. Job bodies run on workers,
// or on the main thread while it helps in complete(); they must not schedule or complete
// jobs, and must not throw (an escaping exception ends the program). A parallel body is
// called from several threads at once, so it is const and writes only its own elements.
//
// Workers start with the first job scheduled, so a run that never schedules one pays for
// no threads; the owner starts them, so no lock guards the start.
//
// No locks: jobs go into a fixed ring of records, published with a release store; a thread
// takes batches by compare-and-swap on the job's claim word (a shrinking share of those
// left, so neighbouring batches go to one thread; each batch is still run on its own); the
// thread that finishes the last batch marks the job done with a release store, which
// complete() reads with acquire. Idle workers spin briefly, then sleep with atomic
// wait/notify (a futex on Linux).
//
// Allocation: none after construction (the worker list is reserved there; starting the
// threads on the first schedule is the system's only later cost). The ring holds `capacity` jobs in
// flight; scheduling into a full ring first helps finish the oldest job. A callable is stored
// inside its record: captures of at most kJobCallableBytes, checked at compile time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/jobs/JobHandle.h"
#include "platform/jobs/detail/JobRecord.h"

namespace platform {

inline constexpr std::size_t kJobCallableBytes = detail::kJobCallableBytes;

// The indices [begin, end) of one batch.
struct JobRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - begin; }
};

class JobSystem {
 public:
  static constexpr std::size_t kDefaultCapacity = 1024;

  // The cores this process may run on, minus one for the main thread; at least one.
  static int defaultWorkerCount();

  JobSystem();
  // `workerCount` below 1 means 1; `capacity` (jobs in flight) is rounded up to a power of 2.
  explicit JobSystem(int workerCount, std::size_t capacity = kDefaultCapacity);
  ~JobSystem();
  JobSystem(const JobSystem&) = delete;
  JobSystem& operator=(const JobSystem&) = delete;

  // The workers this system runs jobs on, started or not.
  int workerCount() const { return workerCount_; }
  // The workers started so far: none until the first job is scheduled, then all.
  int startedWorkerCount() const { return static_cast<int>(workers_.size()); }
  std::size_t capacity() const { return records_.size(); }

  // Runs job() once on a worker, after `after` has completed.
  template <class F>
  JobHandle schedule(F&& job, JobHandle after = {});

  // Runs job(i) for every i in [0, count), batchSize indices at a time, after `after`.
  // A negative count is empty; a batch size below 1 means 1.
  template <class F>
  JobHandle scheduleParallel(std::int64_t count, std::int64_t batchSize, F&& job,
                             JobHandle after = {});

  // As scheduleParallel, but job(range) is called once per batch.
  template <class F>
  JobHandle scheduleBatches(std::int64_t count, std::int64_t batchSize, F&& job,
                            JobHandle after = {});

  void complete(JobHandle handle);
  bool isCompleted(JobHandle handle) const;
  // Completes every job scheduled so far.
  void completeAll();

 private:
  template <class Fn, class F>
  JobHandle submit(F&& job, std::int64_t count, std::int64_t batchSize, JobHandle after,
                   detail::JobBatchFn run);

  detail::JobRecord& slot(std::uint64_t sequence) { return records_[sequence & mask_]; }
  const detail::JobRecord& slot(std::uint64_t sequence) const { return records_[sequence & mask_]; }
  bool isDone(std::uint64_t sequence) const;
  // The record for the next job, once its previous occupant has finished.
  detail::JobRecord& reserve();
  JobHandle publish(detail::JobRecord& record, std::int64_t count, std::int64_t batchSize,
                    JobHandle after);

  // Takes the batches [first, first + taken) of job `sequence` if it is ready; `exhausted`
  // tells that none is left.
  bool claimBatches(detail::JobRecord& record, std::uint64_t sequence, std::uint32_t& first,
                    std::uint32_t& taken, bool& exhausted);
  // Runs batches of job `sequence` until none is left to take; false if it ran none.
  bool runBatches(std::uint64_t sequence, bool& exhausted);
  // Runs batches of the first published job below `limit` that has some ready.
  bool runAvailable(std::uint64_t limit);
  void finish(detail::JobRecord& record, std::uint64_t sequence);
  void workerLoop();
  void startWorkers();
  void stopWorkers();
  bool onOwnerThread() const { return std::this_thread::get_id() == owner_; }

  std::vector<detail::JobRecord> records_;
  std::uint64_t mask_ = 0;
  std::uint64_t nextSequence_ = 1;  // main thread only; sequence 0 names no job
  std::uint32_t claimShare_ = 2;    // a claim takes 1 / claimShare_ of the batches left
  std::thread::id owner_;
  int workerCount_ = 1;

  // Each shared counter on its own line: workers poll them while the main thread writes.
  alignas(detail::kCacheLine) std::atomic<std::uint64_t> published_{1};  // jobs below it
  alignas(detail::kCacheLine) std::atomic<std::uint64_t> scanFrom_{1};   // oldest with work
  alignas(detail::kCacheLine) std::atomic<std::uint32_t> wake_{0};       // new work for workers
  alignas(detail::kCacheLine) std::atomic<std::uint32_t> finished_{0};   // a job completed
  alignas(detail::kCacheLine) std::atomic<bool> stopping_{false};

  std::vector<std::thread> workers_;
};

template <class F>
JobHandle JobSystem::schedule(F&& job, JobHandle after) {
  using Fn = std::decay_t<F>;
  static_assert(std::is_invocable_v<Fn&>, "schedule() takes a callable with no arguments");
  return submit<Fn>(
      std::forward<F>(job), 1, 1, after,
      [](void* callable, std::size_t, std::size_t) noexcept { (*static_cast<Fn*>(callable))(); });
}

template <class F>
JobHandle JobSystem::scheduleParallel(std::int64_t count, std::int64_t batchSize, F&& job,
                                      JobHandle after) {
  using Fn = std::decay_t<F>;
  static_assert(std::is_invocable_v<const Fn&, std::size_t>,
                "scheduleParallel() takes a const callable of one std::size_t index; a "
                "mutable lambda would race with itself on the workers");
  return submit<Fn>(std::forward<F>(job), count, batchSize, after,
                    [](void* callable, std::size_t begin, std::size_t end) noexcept {
                      const Fn& stored = *static_cast<const Fn*>(callable);
                      if constexpr (std::is_trivially_copyable_v<Fn>) {
                        // A local copy cannot alias the elements the loop writes, so its
                        // captures stay in registers.
                        const Fn f = stored;
                        for (std::size_t i = begin; i < end; ++i) f(i);
                      } else {
                        for (std::size_t i = begin; i < end; ++i) stored(i);
                      }
                    });
}

template <class F>
JobHandle JobSystem::scheduleBatches(std::int64_t count, std::int64_t batchSize, F&& job,
                                     JobHandle after) {
  using Fn = std::decay_t<F>;
  static_assert(std::is_invocable_v<const Fn&, JobRange>,
                "scheduleBatches() takes a const callable of one JobRange; a mutable lambda "
                "would race with itself on the workers");
  return submit<Fn>(std::forward<F>(job), count, batchSize, after,
                    [](void* callable, std::size_t begin, std::size_t end) noexcept {
                      (*static_cast<const Fn*>(callable))(JobRange{begin, end});
                    });
}

template <class Fn, class F>
JobHandle JobSystem::submit(F&& job, std::int64_t count, std::int64_t batchSize, JobHandle after,
                            detail::JobBatchFn run) {
  static_assert(sizeof(Fn) <= kJobCallableBytes,
                "job captures exceed kJobCallableBytes: capture a span, a pointer or a "
                "reference to the larger state instead of the state itself");
  static_assert(alignof(Fn) <= alignof(std::max_align_t),
                "job captures need more alignment than a job record offers");
  detail::JobRecord& record = reserve();
  ::new (static_cast<void*>(record.callable)) Fn(std::forward<F>(job));
  record.run = run;
  if constexpr (std::is_trivially_destructible_v<Fn>) {
    record.destroy = nullptr;
  } else {
    record.destroy = [](void* callable) noexcept { static_cast<Fn*>(callable)->~Fn(); };
  }
  return publish(record, count, batchSize, after);
}

}  // namespace platform
