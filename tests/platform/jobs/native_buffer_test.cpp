/*
 * Checks what a buffer promises about its memory: zero-filled, aligned to 64 bytes, owned by one
 * buffer at a time and given up by release() or a move. A default buffer and a released one both
 * count as not created, while one of size 0 is created. Access after release depends on the build:
 * with NDEBUG it yields an empty span, otherwise it asserts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "platform/core/math/Matrix.h"
#include "platform/jobs/NativeBuffer.h"

namespace platform::test {
namespace {

// Looks at the address modulo 64: 0x140 is 320 and passes, 0x120 is 288, leaves 32 and fails.
template <class T>
bool isAligned(const T* p) {
  return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}

TEST(NativeBufferTest, IsZeroFilledEvenWhereMemoryWasUsedBefore) {
  // Dirty a block of the same size first, so fresh pages from the system cannot hide a
  // missing fill.
  {
    NativeBuffer<std::uint32_t> dirty(4096);
    for (std::uint32_t& v : dirty.span()) v = 0xdeadbeef;
  }
  NativeBuffer<std::uint32_t> buffer(4096);
  ASSERT_TRUE(buffer.isCreated());
  ASSERT_EQ(buffer.size(), 4096u);
  for (std::uint32_t v : buffer.span()) ASSERT_EQ(v, 0u);

  NativeBuffer<Mat4> matrices(3);
  for (const Mat4& m : matrices.span()) EXPECT_EQ(m, Mat4(0.0f));
}

TEST(NativeBufferTest, IsAlignedToACacheLineForEveryElementType) {
  // A char needs no alignment of its own, so the 64 bytes have to come from the buffer and not
  // from the element type.
  NativeBuffer<char> bytes(1);
  NativeBuffer<double> doubles(3);
  NativeBuffer<Mat4> matrices(100);
  NativeBuffer<Vec3> vectors(500);
  EXPECT_TRUE(isAligned(bytes.data()));
  EXPECT_TRUE(isAligned(doubles.data()));
  EXPECT_TRUE(isAligned(matrices.data()));
  EXPECT_TRUE(isAligned(vectors.data()));
}

TEST(NativeBufferTest, ReleaseEmptiesTheBufferAndASecondReleaseIsHarmless) {
  NativeBuffer<float> buffer(16);
  buffer[3] = 2.5f;
  buffer.release();
  EXPECT_FALSE(buffer.isCreated());
  EXPECT_EQ(buffer.size(), 0u);
  buffer.release();
  EXPECT_FALSE(buffer.isCreated());
}

TEST(NativeBufferTest, ZeroSizeBufferIsCreatedAndEmpty) {
  NativeBuffer<float> buffer(0);
  EXPECT_TRUE(buffer.isCreated());
  EXPECT_TRUE(buffer.span().empty());
  buffer.release();
  EXPECT_FALSE(buffer.isCreated());
}

TEST(NativeBufferTest, DefaultBufferIsNotCreated) {
  NativeBuffer<int> buffer;
  EXPECT_FALSE(buffer.isCreated());
  EXPECT_EQ(buffer.size(), 0u);
  buffer.release();
}

#ifdef NDEBUG
TEST(NativeBufferTest, AccessAfterReleaseNeverReachesFreedMemory) {
  NativeBuffer<int> buffer(64);
  buffer.release();
  EXPECT_TRUE(buffer.span().empty());
  EXPECT_EQ(buffer.span().data(), nullptr);
  EXPECT_EQ(buffer.data(), nullptr);
}
#else
TEST(NativeBufferDeathTest, AccessAfterReleaseAsserts) {
  // This style runs the test program anew for the child process instead of only forking it, which
  // matters once other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  NativeBuffer<int> buffer(64);
  buffer.release();
  EXPECT_DEATH((void)buffer.span(), "after release");
  EXPECT_DEATH((void)buffer[0], "after release");
}
#endif

TEST(NativeBufferTest, MovingHandsOverTheMemoryAndEmptiesTheSource) {
  NativeBuffer<int> source(8);
  source[7] = 42;
  const int* memory = source.data();

  NativeBuffer<int> moved(std::move(source));
  // Reading the moved-from buffer is intended: the move must leave it in the not-created state.
  EXPECT_FALSE(source.isCreated());
  EXPECT_EQ(source.size(), 0u);
  EXPECT_EQ(moved.data(), memory);
  EXPECT_EQ(moved[7], 42);

  NativeBuffer<int> assigned(2);
  // `assigned` already owns 2 elements and must end up with the 8 of `moved` at the same address,
  // so nothing was copied.
  assigned = std::move(moved);
  EXPECT_FALSE(moved.isCreated());
  EXPECT_EQ(assigned.data(), memory);
  EXPECT_EQ(assigned.size(), 8u);

  // Releasing the emptied sources must not free what now belongs to `assigned`.
  source.release();
  moved.release();
  EXPECT_EQ(assigned[7], 42);
}

TEST(NativeBufferTest, SizeWhoseBytesOverflowIsRefused) {
  // The smallest count whose bytes no longer fit. With 64-byte matrices and a 64-bit size it is
  // 2^58, and 2^58 * 64 wraps to 0.
  const std::size_t tooMany = std::numeric_limits<std::size_t>::max() / sizeof(Mat4) + 1;
  EXPECT_THROW(NativeBuffer<Mat4>{tooMany}, std::bad_array_new_length);
}

}  // namespace
}  // namespace platform::test
