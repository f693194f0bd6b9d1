#include "platform/audio/SampleRing.h"

#include <algorithm>

namespace platform {

namespace {
// Copies `count` samples between the ring and a flat buffer, starting at ring slot `at`
// and going round the end at most once.
template <class Copy>
void roundTheRing(std::size_t at, std::size_t count, std::size_t capacity, Copy copy) {
  const std::size_t first = std::min(count, capacity - at);
  copy(at, 0, first);
  if (count > first) copy(0, first, count - first);
}
}  // namespace

SampleRing::SampleRing(std::size_t capacity)
    : buffer_(std::make_unique<float[]>(capacity)), capacity_(capacity) {}

std::size_t SampleRing::space() const {
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  const std::uint64_t read = read_.load(std::memory_order_acquire);
  return capacity_ - static_cast<std::size_t>(written - read);
}

std::size_t SampleRing::available() const {
  const std::uint64_t read = read_.load(std::memory_order_relaxed);
  const std::uint64_t written = written_.load(std::memory_order_acquire);
  return static_cast<std::size_t>(written - read);
}

std::size_t SampleRing::write(std::span<const float> samples) {
  const std::size_t count = std::min(samples.size(), space());
  if (count == 0) return 0;
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  float* buffer = buffer_.get();
  roundTheRing(static_cast<std::size_t>(written % capacity_), count, capacity_,
               [&](std::size_t slot, std::size_t from, std::size_t n) {
                 std::copy_n(samples.data() + from, n, buffer + slot);
               });
  // The samples are in place before the consumer can see that they are there.
  written_.store(written + count, std::memory_order_release);
  return count;
}

std::size_t SampleRing::read(std::span<float> out) {
  const std::size_t count = std::min(out.size(), available());
  if (count == 0) return 0;
  const std::uint64_t read = read_.load(std::memory_order_relaxed);
  const float* buffer = buffer_.get();
  roundTheRing(static_cast<std::size_t>(read % capacity_), count, capacity_,
               [&](std::size_t slot, std::size_t to, std::size_t n) {
                 std::copy_n(buffer + slot, n, out.data() + to);
               });
  // The samples are copied out before the producer may write over their slots.
  read_.store(read + count, std::memory_order_release);
  return count;
}

}  // namespace platform
