// RoutineFrames: recycles the coroutine frames of stepped routines, so a routine that starts
// reuses the memory of one that ended instead of asking the heap. The routine runner owns
// the pool and the engine's context lends it out; a routine's frame is drawn from it when
// the coroutine takes a component by reference (a component's member coroutine always
// does), found through that component's context. Other frames come from the heap.
//
// Each frame carries a header naming the pool it came from, so it goes back there. When the
// owner goes (`Retire`), the cached blocks are freed; frames still out (a Routine kept past
// its engine) then go to the heap, and the pool deletes itself with the last of them.
//
// Main thread only, like the routines themselves.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>

namespace platform::detail {

class RoutineFrames {
 public:
  // Blocks come in size classes of kGranule bytes up to kLargestBlock; larger frames are
  // not recycled.
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kLargestBlock = 2048;

  // The owner's handle: `std::unique_ptr<RoutineFrames, RoutineFrames::Retire>`.
  struct Retire {
    void operator()(RoutineFrames* frames) const noexcept;
  };
  static std::unique_ptr<RoutineFrames, Retire> make();

  RoutineFrames(const RoutineFrames&) = delete;
  RoutineFrames& operator=(const RoutineFrames&) = delete;

  // A frame of `size` bytes, from `pool` when it is not null and the size is recycled.
  static void* allocate(RoutineFrames* pool, std::size_t size);
  // Frees a frame from allocate(); `size` is the size it was asked for.
  static void deallocate(void* frame, std::size_t size) noexcept;

  // Frames drawn from the pool and not yet returned.
  std::size_t outstanding() const { return outstanding_; }
  // Blocks kept for reuse.
  std::size_t cached() const { return cached_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kClasses = kLargestBlock / kGranule;
  // Before the frame, naming its pool (null: the heap); keeps the frame at heap alignment.
  static constexpr std::size_t kHeader = alignof(std::max_align_t);
  static_assert(kHeader >= sizeof(RoutineFrames*));

  static constexpr std::size_t blockSizeFor(std::size_t frameSize) {
    return (frameSize + kHeader + kGranule - 1) / kGranule * kGranule;
  }
  static RoutineFrames*& ownerOf(void* block) { return *static_cast<RoutineFrames**>(block); }

  RoutineFrames() = default;
  ~RoutineFrames();
  // The paths that reach the heap: a new block, a frame too large, no pool or a retired one.
  static void* allocateSlowly(RoutineFrames* pool, std::size_t size);
  static void deallocateSlowly(void* block, RoutineFrames* pool) noexcept;
  void retire() noexcept;
  void freeCached() noexcept;

  std::array<FreeBlock*, kClasses> free_{};
  std::size_t outstanding_ = 0;
  std::size_t cached_ = 0;
  bool retired_ = false;
};

// The common paths, a block taken from or given back to its free list, stay inline.
inline void* RoutineFrames::allocate(RoutineFrames* pool, std::size_t size) {
  const std::size_t blockSize = blockSizeFor(size);
  if (pool != nullptr && blockSize <= kLargestBlock) {
    // A retired pool caches nothing, so a cached block means a live pool.
    FreeBlock*& head = pool->free_[blockSize / kGranule - 1];
    if (FreeBlock* block = head) {
      head = block->next;
      --pool->cached_;
      ++pool->outstanding_;
      ownerOf(block) = pool;
      return reinterpret_cast<std::byte*>(block) + kHeader;
    }
  }
  return allocateSlowly(pool, size);
}

inline void RoutineFrames::deallocate(void* frame, std::size_t size) noexcept {
  void* block = static_cast<std::byte*>(frame) - kHeader;
  RoutineFrames* pool = ownerOf(block);
  if (pool != nullptr && !pool->retired_) {
    FreeBlock*& head = pool->free_[blockSizeFor(size) / kGranule - 1];
    head = ::new (block) FreeBlock{head};
    ++pool->cached_;
    --pool->outstanding_;
    return;
  }
  deallocateSlowly(block, pool);
}

}  // namespace platform::detail
