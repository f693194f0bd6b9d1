// One slot of the job system's ring: what a scheduled job needs while it runs. Internal to
// the job system; the ring owns the records for its whole life and reuses them in order.
//
// Threading: the main thread writes the plain fields, then publishes them with a release
// store of `claim`. A worker reads them only after a compare-and-swap on `claim` that takes
// a batch, so a slot being rewritten for a later job is never read: its tag no longer
// matches, or it has no batch left to take.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform::detail {

// Captures a job may hold inline; larger state goes behind a pointer or a span.
inline constexpr std::size_t kJobCallableBytes = 64;
inline constexpr std::size_t kCacheLine = 64;

using JobBatchFn = void (*)(void* callable, std::size_t begin, std::size_t end) noexcept;
using JobDestroyFn = void (*)(void* callable) noexcept;

// claim = tag (low 32 bits of the job's sequence) << 32 | batches not yet taken. A stale
// claim could only succeed if 2^32 jobs passed between a thread's load and its swap.
inline constexpr std::uint64_t claimWord(std::uint64_t sequence, std::uint32_t unclaimed) {
  return (sequence << 32) | unclaimed;
}
inline constexpr std::uint32_t claimTag(std::uint64_t word) {
  return static_cast<std::uint32_t>(word >> 32);
}
inline constexpr std::uint32_t claimUnclaimed(std::uint64_t word) {
  return static_cast<std::uint32_t>(word);
}

// A job's state word is 2 * sequence while it runs and 2 * sequence + 1 once done; a later
// job in the same slot only makes it larger, so "done" is one comparison.
inline constexpr std::uint64_t runningState(std::uint64_t sequence) {
  return 2 * sequence;
}

struct alignas(kCacheLine) JobRecord {
  // Workers hammer this line while they take batches; nothing else lives on it.
  alignas(kCacheLine) std::atomic<std::uint64_t> claim{0};

  alignas(kCacheLine) std::atomic<std::uint32_t> unfinished{0};
  std::atomic<std::uint64_t> state{1};  // an unused slot reads as a finished job 0
  std::atomic<std::uint64_t> after{0};  // sequence this job waits for, 0 for none
  // Sequence of the occupant that later jobs wait for; tagged so reuse cannot confuse it.
  std::atomic<std::uint64_t> dependentsOf{0};
  JobBatchFn run = nullptr;
  JobDestroyFn destroy = nullptr;
  std::size_t count = 0;
  std::size_t batchSize = 1;
  std::uint32_t batchCount = 0;
  alignas(std::max_align_t) unsigned char callable[kJobCallableBytes];
};

// Tells the core a spin loop is waiting, so a sibling hyperthread gets the pipeline.
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace platform::detail
