/*
 * Slow paths and shutdown of a pool of memory blocks for routine frames. A header before each
 * frame names the pool that lent it, or null for a plain heap block. The pool outlives its owner
 * while frames are still out: retire deletes it at once if none are, otherwise the last returned
 * frame does.
 */
#include "platform/core/detail/RoutineFrames.h"

namespace platform::detail {

void RoutineFrames::Retire::operator()(RoutineFrames* frames) const noexcept {
  if (frames != nullptr) frames->retire();
}

std::unique_ptr<RoutineFrames, RoutineFrames::Retire> RoutineFrames::make() {
  return std::unique_ptr<RoutineFrames, Retire>(new RoutineFrames());
}

RoutineFrames::~RoutineFrames() {
  freeCached();
}

void* RoutineFrames::allocateSlowly(RoutineFrames* pool, std::size_t size) {
  const std::size_t blockSize = blockSizeFor(size);
  void* block = nullptr;
  if (pool != nullptr && !pool->retired_ && blockSize <= kLargestBlock) {
    block = ::operator new(blockSize);  // joins the pool's free list when it comes back
    ++pool->outstanding_;
  } else {
    // Too large, or no usable pool: the null owner keeps this block out of the outstanding count.
    block = ::operator new(size + kHeader);
    pool = nullptr;
  }
  ownerOf(block) = pool;
  return static_cast<std::byte*>(block) + kHeader;
}

void RoutineFrames::deallocateSlowly(void* block, RoutineFrames* pool) noexcept {
  ::operator delete(block);
  if (pool == nullptr) return;
  // A retired pool: it goes with the last frame it lent.
  if (--pool->outstanding_ == 0) delete pool;
}

void RoutineFrames::retire() noexcept {
  // Cached blocks are not lent out, so they can go even while frames remain.
  freeCached();
  if (outstanding_ == 0) {
    delete this;
  } else {
    retired_ = true;
  }
}

void RoutineFrames::freeCached() noexcept {
  for (FreeBlock*& head : free_) {
    while (head != nullptr) {
      FreeBlock* next = head->next;
      ::operator delete(head);
      head = next;
    }
  }
  cached_ = 0;
}

}  // namespace platform::detail
