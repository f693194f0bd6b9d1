// JobHandle: a small value naming one scheduled job of a JobSystem. Copies name the same
// job; a default handle names no job and reads as completed. A handle stays valid after
// its job finished (it keeps reading as completed) but must not outlive its JobSystem.
//
// Threading: isCompleted() may be asked from any thread; complete() only from the thread
// that owns the job system (the main thread).
#pragma once

#include <cstdint>

namespace platform {

class JobSystem;

class JobHandle {
 public:
  JobHandle() = default;

  // Waits for the job, helping to run its batches meanwhile; afterwards everything the job
  // wrote is visible to the caller. Does nothing for a default handle.
  void complete() const;
  bool isCompleted() const;

  bool valid() const { return system_ != nullptr; }
  JobSystem* system() const { return system_; }
  std::uint64_t sequence() const { return sequence_; }

  friend bool operator==(const JobHandle&, const JobHandle&) = default;

 private:
  friend class JobSystem;
  JobHandle(JobSystem* system, std::uint64_t sequence) : system_(system), sequence_(sequence) {}

  JobSystem* system_ = nullptr;
  std::uint64_t sequence_ = 0;
};

}  // namespace platform
