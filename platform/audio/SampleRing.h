// SampleRing: a fixed-size ring of interleaved float samples between exactly one producer
// thread (the mixer, on the main thread) and one consumer thread (an output device's own).
// Neither side locks, waits or allocates: the buffer is made once by the constructor, and
// each side publishes how far it has got with a release store the other reads with an
// acquire load. A write takes what fits and a read takes what is there, so a full ring
// refuses the rest of a write rather than overwriting samples not yet read. Owned by the
// output device that the consumer belongs to.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class SampleRing {
 public:
  // Room for `capacity` samples (not frames: a stereo frame is two).
  explicit SampleRing(std::size_t capacity);
  SampleRing(const SampleRing&) = delete;
  SampleRing& operator=(const SampleRing&) = delete;

  std::size_t capacity() const { return capacity_; }

  // Producer: copies the first samples of `samples` that fit, in order; returns how many.
  std::size_t write(std::span<const float> samples);
  // Producer: how many samples a write could take now (the consumer may free more).
  std::size_t space() const;

  // Consumer: moves up to out.size() of the oldest samples into `out`; returns how many.
  std::size_t read(std::span<float> out);
  // Consumer: how many samples a read could take now (the producer may add more).
  std::size_t available() const;

 private:
  std::unique_ptr<float[]> buffer_;
  std::size_t capacity_;
  // Samples written and read since construction; their difference is what the ring holds.
  // 64 bits do not wrap in any run.
  alignas(64) std::atomic<std::uint64_t> written_{0};
  alignas(64) std::atomic<std::uint64_t> read_{0};
};

}  // namespace platform
