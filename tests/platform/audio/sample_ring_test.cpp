/*
 * Checks a ring of float samples, first on one thread and then between a producer and a consumer.
 * Samples are consecutive numbers, so a lost, repeated or misplaced one shows up as a wrong value.
 * Reads and writes may take less than asked, and the tests rely on the returned counts to know how
 * much was moved.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <span>
#include <thread>
#include <vector>

#include "platform/audio/SampleRing.h"

namespace platform::test {
namespace {

// `counting(4, 3)` is 4, 5, 6.
std::vector<float> counting(float from, std::size_t n) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

// Asks for `n` samples and returns those that came. The filler of -1 is no value the tests write,
// so a slot counted as read but left untouched would be noticed.
std::vector<float> readUpTo(SampleRing& ring, std::size_t n) {
  std::vector<float> out(n, -1.0f);
  out.resize(ring.read(out));
  return out;
}

TEST(SampleRingTest, ReadsInOrderAcrossTheEnd) {
  SampleRing ring(8);
  EXPECT_EQ(ring.write(counting(0, 6)), 6u);
  EXPECT_EQ(readUpTo(ring, 4), counting(0, 4));
  // Slots 6, 7, 0, 1, 2: the write goes round the end.
  EXPECT_EQ(ring.write(counting(6, 5)), 5u);
  EXPECT_EQ(ring.available(), 7u);
  EXPECT_EQ(readUpTo(ring, 3), counting(4, 3));
  // Asking for 100 is no error: the four samples left, 7 to 10, come back.
  EXPECT_EQ(readUpTo(ring, 100), counting(7, 4));
  EXPECT_EQ(readUpTo(ring, 1), std::vector<float>{});
  // Many times round.
  for (float base = 11; base < 200; base += 7) {
    ASSERT_EQ(ring.write(counting(base, 7)), 7u);
    ASSERT_EQ(readUpTo(ring, 7), counting(base, 7));
  }
}

TEST(SampleRingTest, AFullRingRefusesTheRestAndKeepsWhatItHolds) {
  SampleRing ring(5);
  EXPECT_EQ(ring.space(), 5u);
  // All five slots can be filled; none is kept free to tell full from empty.
  EXPECT_EQ(ring.write(counting(0, 8)), 5u);
  EXPECT_EQ(ring.space(), 0u);
  EXPECT_EQ(ring.write(counting(100, 1)), 0u);
  EXPECT_EQ(readUpTo(ring, 2), counting(0, 2));
  // Two slots are free, so 5 and 6 go in and 7 is refused.
  EXPECT_EQ(ring.write(counting(5, 3)), 2u);
  EXPECT_EQ(readUpTo(ring, 10), counting(2, 5));
}

TEST(SampleRingTest, EmptyReadsAndARingOfNothing) {
  SampleRing ring(4);
  EXPECT_EQ(ring.available(), 0u);
  EXPECT_EQ(readUpTo(ring, 4), std::vector<float>{});
  EXPECT_EQ(ring.write({}), 0u);

  SampleRing none(0);
  EXPECT_EQ(none.write(counting(0, 3)), 0u);
  EXPECT_EQ(readUpTo(none, 3), std::vector<float>{});
}

// One producer and one consumer on their own threads, each in chunks of changing size that
// do not divide the capacity: every sample must arrive once, in order.
TEST(SampleRingTest, AMillionSamplesCrossBetweenTwoThreadsIntact) {
  constexpr std::size_t kTotal = 1'000'000;  // floats hold these integers exactly
  SampleRing ring(1000);
  std::atomic<bool> producerDone{false};
  std::thread producer([&ring, &producerDone] {
    std::vector<float> chunk;
    std::size_t next = 0;
    std::size_t size = 1;
    while (next < kTotal) {
      // Runs through the chunk sizes 1 to 397 again and again.
      size = size % 397 + 1;
      chunk = counting(static_cast<float>(next), std::min(size, kTotal - next));
      std::size_t sent = 0;
      while (sent < chunk.size()) {
        const std::size_t n = ring.write(std::span<const float>(chunk).subspan(sent));
        if (n == 0) std::this_thread::yield();
        sent += n;
      }
      next += chunk.size();
    }
    producerDone.store(true, std::memory_order_release);
  });
  std::vector<float> buffer(613);
  std::size_t expected = 0;
  std::size_t wrong = 0;
  std::size_t size = 1;
  while (expected < kTotal) {
    size = size % buffer.size() + 1;
    // Read before the ring, and the order matters. If the flag were read after an empty read, the
    // producer could add its last samples and finish in between, and the loop would stop with
    // samples still waiting.
    const bool finished = producerDone.load(std::memory_order_acquire);
    const std::size_t n = ring.read(std::span<float>(buffer).first(size));
    if (n == 0) {
      if (finished) break;  // samples went missing: stop rather than wait for ever
      std::this_thread::yield();
    }
    for (std::size_t i = 0; i < n; ++i, ++expected) {
      // `wrong++` runs only on a mismatch, so all of them are counted but just the first is
      // reported.
      if (buffer[i] != static_cast<float>(expected) && wrong++ == 0) {
        ADD_FAILURE() << "sample " << expected << " arrived as " << buffer[i];
      }
    }
  }
  // The failure above does not leave the function, so the thread is joined before it is destroyed.
  // Destroying a joinable thread would end the program.
  producer.join();
  EXPECT_EQ(expected, kTotal);
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(ring.available(), 0u);
}

}  // namespace
}  // namespace platform::test
