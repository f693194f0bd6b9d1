#include "platform/jobs/JobSystem.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {
namespace {

// About a few tens of microseconds of polling before a thread sleeps: long enough to bridge
// the gap between two jobs of one frame, short enough not to burn idle cores.
constexpr int kWorkerSpinRounds = 1 << 12;
constexpr int kOwnerSpinRounds = 1 << 12;

constexpr std::uint64_t kMaxBatches = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void JobHandle::complete() const {
  if (system_ != nullptr) system_->complete(*this);
}

bool JobHandle::isCompleted() const {
  return system_ == nullptr || system_->isCompleted(*this);
}

int JobSystem::defaultWorkerCount() {
  int hardware = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
  // A process limited to some cores (a container, taskset) should not start a worker for
  // every core of the machine.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) hardware = CPU_COUNT(&allowed);
#endif
  return hardware > 1 ? hardware - 1 : 1;
}

JobSystem::JobSystem() : JobSystem(defaultWorkerCount()) {}

JobSystem::JobSystem(int workerCount, std::size_t capacity)
    : records_(std::bit_ceil(std::max<std::size_t>(capacity, 2))),
      mask_(records_.size() - 1),
      owner_(std::this_thread::get_id()),
      workerCount_(std::max(workerCount, 1)) {
  claimShare_ = 2 * static_cast<std::uint32_t>(workerCount_ + 1);
  workers_.reserve(static_cast<std::size_t>(workerCount_));
}

JobSystem::~JobSystem() {
  completeAll();
  stopWorkers();
}

void JobSystem::startWorkers() {
  // A failed start leaves the threads already running; the next schedule starts the rest.
  while (workers_.size() < static_cast<std::size_t>(workerCount_)) {
    workers_.emplace_back([this] { workerLoop(); });
  }
}

void JobSystem::stopWorkers() {
  if (workers_.empty()) return;
  stopping_.store(true, std::memory_order_release);
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

bool JobSystem::isDone(std::uint64_t sequence) const {
  return slot(sequence).state.load(std::memory_order_acquire) > detail::runningState(sequence);
}

bool JobSystem::isCompleted(JobHandle handle) const {
  if (handle.system_ == nullptr) return true;
  assert(handle.system_ == this && "JobHandle of another JobSystem");
  return isDone(handle.sequence_);
}

void JobSystem::completeAll() {
  const std::uint64_t cap = records_.size();
  const std::uint64_t first = nextSequence_ > cap ? nextSequence_ - cap : 1;
  for (std::uint64_t s = first; s < nextSequence_; ++s) complete(JobHandle(this, s));
}

void JobSystem::complete(JobHandle handle) {
  if (handle.system_ == nullptr) return;
  assert(handle.system_ == this && "JobHandle of another JobSystem");
  assert(onOwnerThread() && "complete() belongs to the thread that made the JobSystem");
  const std::uint64_t sequence = handle.sequence_;
  int idle = 0;
  while (!isDone(sequence)) {
    bool exhausted = false;
    if (runBatches(sequence, exhausted)) {
      idle = 0;
      continue;
    }
    // Not exhausted means it waits for an older job: help with those rather than wait.
    if (!exhausted && runAvailable(sequence)) {
      idle = 0;
      continue;
    }
    const std::uint32_t seen = finished_.load(std::memory_order_acquire);
    if (isDone(sequence)) break;
    if (++idle < kOwnerSpinRounds) {
      detail::cpuRelax();
    } else {
      finished_.wait(seen, std::memory_order_acquire);
    }
  }
}

detail::JobRecord& JobSystem::reserve() {
  assert(onOwnerThread() && "jobs are scheduled from the thread that made the JobSystem");
  // Before the callable enters its record, so a failed start leaves nothing half made.
  if (workers_.size() < static_cast<std::size_t>(workerCount_)) [[unlikely]]
    startWorkers();
  detail::JobRecord& record = slot(nextSequence_);
  // The previous occupant is nextSequence_ - capacity; the ring is full until it finishes.
  if ((record.state.load(std::memory_order_acquire) & 1) == 0) {
    complete(JobHandle(this, nextSequence_ - records_.size()));
  }
  return record;
}

JobHandle JobSystem::publish(detail::JobRecord& record, std::int64_t count, std::int64_t batchSize,
                             JobHandle after) {
  const std::uint64_t n = count > 0 ? static_cast<std::uint64_t>(count) : 0;
  std::uint64_t batch = batchSize > 0 ? static_cast<std::uint64_t>(batchSize) : 1;
  // An empty job still takes one (empty) batch, so it completes only after `after` does.
  std::uint64_t batches = n == 0 ? 1 : (n - 1) / batch + 1;
  if (batches > kMaxBatches) {
    batch = (n - 1) / kMaxBatches + 1;
    batches = (n - 1) / batch + 1;
  }

  const std::uint64_t sequence = nextSequence_++;
  record.count = static_cast<std::size_t>(n);
  record.batchSize = static_cast<std::size_t>(batch);
  record.batchCount = static_cast<std::uint32_t>(batches);

  std::uint64_t waitsFor = 0;
  if (after.system_ != nullptr) {
    assert(after.system_ == this && "a job can only wait for a job of the same JobSystem");
    if (!isDone(after.sequence_)) waitsFor = after.sequence_;
  }
  record.after.store(waitsFor, std::memory_order_relaxed);
  record.unfinished.store(record.batchCount, std::memory_order_relaxed);
  record.state.store(detail::runningState(sequence), std::memory_order_release);
  // Seen by the finisher of `waitsFor`, which then wakes the workers for this job.
  if (waitsFor != 0) slot(waitsFor).dependentsOf.store(waitsFor, std::memory_order_seq_cst);
  record.claim.store(detail::claimWord(sequence, record.batchCount), std::memory_order_release);
  published_.store(sequence + 1, std::memory_order_release);

  wake_.fetch_add(1, std::memory_order_release);
  if (record.batchCount == 1) {
    wake_.notify_one();
  } else {
    wake_.notify_all();
  }
  return JobHandle(this, sequence);
}

bool JobSystem::claimBatches(detail::JobRecord& record, std::uint64_t sequence,
                             std::uint32_t& first, std::uint32_t& taken, bool& exhausted) {
  const auto tag = static_cast<std::uint32_t>(sequence);
  std::uint64_t word = record.claim.load(std::memory_order_acquire);
  bool ready = false;
  for (;;) {
    if (detail::claimTag(word) != tag || detail::claimUnclaimed(word) == 0) {
      exhausted = true;
      return false;
    }
    if (!ready) {
      const std::uint64_t waitsFor = record.after.load(std::memory_order_relaxed);
      if (waitsFor != 0 && !isDone(waitsFor)) {
        exhausted = false;
        return false;
      }
      ready = true;
    }
    // Guided claims: a share of what is left, shrinking to single batches near the end, so
    // each thread writes long runs of neighbouring batches and the claim word is taken
    // less often, while the tail still balances batch by batch.
    const std::uint32_t unclaimed = detail::claimUnclaimed(word);
    taken = std::max<std::uint32_t>(1, unclaimed / claimShare_);
    if (record.claim.compare_exchange_weak(word, word - taken, std::memory_order_acquire,
                                           std::memory_order_acquire)) {
      break;
    }
  }
  // The first claim takes batch 0. The batches taken keep the job unfinished, so the record
  // cannot be reused while they run.
  first = record.batchCount - detail::claimUnclaimed(word);
  exhausted = detail::claimUnclaimed(word) == taken;
  return true;
}

bool JobSystem::runBatches(std::uint64_t sequence, bool& exhausted) {
  detail::JobRecord& record = slot(sequence);
  std::uint32_t ran = 0;
  std::uint32_t first = 0;
  std::uint32_t taken = 0;
  exhausted = false;
  while (!exhausted && claimBatches(record, sequence, first, taken, exhausted)) {
    for (std::uint32_t b = first; b < first + taken; ++b) {
      const std::size_t begin = static_cast<std::size_t>(b) * record.batchSize;
      const std::size_t end = std::min(begin + record.batchSize, record.count);
      record.run(record.callable, begin, end);
    }
    ran += taken;
  }
  if (ran == 0) return false;
  // One decrement for all the batches run here keeps the shared counter off the hot path.
  if (record.unfinished.fetch_sub(ran, std::memory_order_acq_rel) == ran) {
    finish(record, sequence);
  }
  return true;
}

void JobSystem::finish(detail::JobRecord& record, std::uint64_t sequence) {
  if (record.destroy != nullptr) record.destroy(record.callable);
  // From this store on the owner may reuse the record; only atomics are touched below.
  record.state.store(detail::runningState(sequence) + 1, std::memory_order_seq_cst);
  if (record.dependentsOf.load(std::memory_order_seq_cst) == sequence) {
    wake_.fetch_add(1, std::memory_order_release);
    wake_.notify_all();
  }
  finished_.fetch_add(1, std::memory_order_release);
  finished_.notify_all();
}

bool JobSystem::runAvailable(std::uint64_t limit) {
  const std::uint64_t end = std::min(published_.load(std::memory_order_acquire), limit);
  const std::uint64_t cap = records_.size();
  std::uint64_t from = scanFrom_.load(std::memory_order_relaxed);
  if (end > cap && from < end - cap) from = end - cap;  // older jobs' slots hold newer jobs
  bool prefix = true;
  for (std::uint64_t s = from; s < end; ++s) {
    bool exhausted = false;
    if (runBatches(s, exhausted)) return true;
    if (prefix && exhausted) {
      // Every batch below s + 1 is taken for good: later scans may start there.
      std::uint64_t seen = scanFrom_.load(std::memory_order_relaxed);
      while (seen < s + 1 &&
             !scanFrom_.compare_exchange_weak(seen, s + 1, std::memory_order_relaxed)) {
      }
    } else {
      prefix = false;
    }
  }
  return false;
}

void JobSystem::workerLoop() {
  for (;;) {
    const std::uint32_t seen = wake_.load(std::memory_order_acquire);
    if (runAvailable(std::numeric_limits<std::uint64_t>::max())) continue;
    if (stopping_.load(std::memory_order_acquire)) return;
    bool woken = false;
    for (int i = 0; i < kWorkerSpinRounds && !woken; ++i) {
      detail::cpuRelax();
      woken = wake_.load(std::memory_order_relaxed) != seen;
    }
    if (!woken) wake_.wait(seen, std::memory_order_acquire);
  }
}

}  // namespace platform
