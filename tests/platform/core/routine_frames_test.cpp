#include "platform/core/detail/RoutineFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace platform::detail {
namespace {

TEST(RoutineFrames, AFreedFrameIsReusedForTheSameSizeClass) {
  auto pool = RoutineFrames::make();
  void* first = RoutineFrames::allocate(pool.get(), 200);
  std::memset(first, 0xab, 200);  // the whole frame is the coroutine's
  EXPECT_EQ(pool->outstanding(), 1u);
  RoutineFrames::deallocate(first, 200);
  EXPECT_EQ(pool->outstanding(), 0u);
  EXPECT_EQ(pool->cached(), 1u);

  // A slightly different frame of the same class takes the same block; another class not.
  void* again = RoutineFrames::allocate(pool.get(), 190);
  EXPECT_EQ(again, first);
  EXPECT_EQ(pool->cached(), 0u);
  void* larger = RoutineFrames::allocate(pool.get(), 600);
  EXPECT_NE(larger, first);
  EXPECT_EQ(pool->outstanding(), 2u);
  RoutineFrames::deallocate(larger, 600);
  RoutineFrames::deallocate(again, 190);
  EXPECT_EQ(pool->cached(), 2u);
}

TEST(RoutineFrames, FramesAreAlignedAndOutsizedOnesComeFromTheHeap) {
  auto pool = RoutineFrames::make();
  // Four size classes, then a frame no block holds.
  for (std::size_t size : {std::size_t{1}, std::size_t{64}, std::size_t{1000}, std::size_t{1500},
                           RoutineFrames::kLargestBlock}) {
    void* frame = RoutineFrames::allocate(pool.get(), size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(frame) % alignof(std::max_align_t), 0u) << size;
    std::memset(frame, 0, size);
    RoutineFrames::deallocate(frame, size);
  }
  // The four are kept for reuse; the last one went back to the heap.
  EXPECT_EQ(pool->outstanding(), 0u);
  EXPECT_EQ(pool->cached(), 4u);

  void* loose = RoutineFrames::allocate(nullptr, 100);  // no pool: the heap
  std::memset(loose, 0, 100);
  RoutineFrames::deallocate(loose, 100);
  EXPECT_EQ(pool->cached(), 4u);
}

TEST(RoutineFrames, AFrameOutlivingItsPoolsOwnerStillFrees) {
  auto pool = RoutineFrames::make();
  RoutineFrames* raw = pool.get();
  void* kept = RoutineFrames::allocate(raw, 300);
  void* returned = RoutineFrames::allocate(raw, 300);
  RoutineFrames::deallocate(returned, 300);
  pool.reset();  // the owner goes: the cached block is freed, the pool waits for `kept`
  std::memset(kept, 0, 300);
  RoutineFrames::deallocate(kept, 300);  // frees the frame, then the pool itself
}

}  // namespace
}  // namespace platform::detail
