/*
 * Gives held samples and samples decoded on demand one reading interface. Each constructor leaves
 * either a complete clip or one whose zero defaults read as silence. window() points straight into
 * held samples, but passes streamed ones through a buffer that it refills when the frames asked
 * for are not all there. sampleAt() interpolates between two frames that frameValue() fetches
 * through window().
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : Object(std::move(name)),
      length_(std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0) {}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : Object(std::move(name)) {
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) return;  // an empty, silent clip
  sampleRate_ = sampleRate;
  channels_ = channels;
  samples_ = std::move(samples);
  // Five stereo samples become four, giving two frames, so no reader meets a left sample without
  // its right.
  samples_.resize(samples_.size() - samples_.size() % channels_);  // whole frames only
  frames_ = samples_.size() / static_cast<std::size_t>(channels_);
  length_ = static_cast<float>(static_cast<double>(frames_) / sampleRate_);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
                     std::unique_ptr<SampleStream> stream)
    : Object(std::move(name)) {
  if (sampleRate <= 0 || (channels != 1 && channels != 2) || stream == nullptr) return;
  sampleRate_ = sampleRate;
  channels_ = channels;
  frames_ = frames;
  stream_ = std::move(stream);
  length_ = static_cast<float>(static_cast<double>(frames_) / sampleRate_);
  window_.resize(kStreamWindowFrames * static_cast<std::size_t>(channels_));
}

// For a streamed clip the pointer holds only until the next call, which may overwrite or
// reallocate the buffer.
const float* AudioClip::window(std::size_t first, std::size_t count, std::size_t& got) const {
  got = 0;
  if (first >= frames_) return nullptr;
  const auto width = static_cast<std::size_t>(channels_);
  const std::size_t wanted = std::min(count, frames_ - first);
  if (!stream_) {
    got = frames_ - first;
    return samples_.data() + first * width;
  }
  if (first < windowFirst_ || first + wanted > windowFirst_ + windowFrames_) {
    // Reads ahead from the frame asked for: with 100000 frames left, a request for 500 decodes
    // 65536, and the requests that follow are served from the buffer.
    const std::size_t span = std::min(std::max(wanted, kStreamWindowFrames), frames_ - first);
    if (window_.size() < span * width) window_.resize(span * width);
    const std::size_t read = stream_->read(first, window_.data(), span);
    // What the decoder could not give is silence, so the clip keeps its length.
    std::fill(window_.begin() + static_cast<std::ptrdiff_t>(std::min(read, span) * width),
              window_.begin() + static_cast<std::ptrdiff_t>(span * width), 0.0f);
    windowFirst_ = first;
    windowFrames_ = span;
  }
  // With 65536 frames buffered from frame 100000, a request at 120000 gets 45536 frames, starting
  // 20000 frames into the buffer.
  got = windowFirst_ + windowFrames_ - first;
  return window_.data() + (first - windowFirst_) * width;
}

float AudioClip::frameValue(std::size_t frame, int channel, int outputChannels) const {
  std::size_t got = 0;
  const float* f = window(frame, 1, got);
  if (f == nullptr) return 0;
  if (channels_ == 1) return f[0];
  if (outputChannels == 1) return 0.5f * (f[0] + f[1]);
  return f[channel == 0 ? 0 : 1];
}

float AudioClip::sampleAt(double seconds, int channel, int outputChannels) const {
  const std::size_t frames = frameCount();
  // The negated comparison refuses NaN as well as negative times.
  if (frames == 0 || !(seconds >= 0)) return 0;
  const double position = seconds * sampleRate_;
  const double first = std::floor(position);
  if (first >= static_cast<double>(frames)) return 0;
  const auto index = static_cast<std::size_t>(first);
  // Kept as a value, since fetching the next frame may refill the window.
  const float a = frameValue(index, channel, outputChannels);
  if (index + 1 >= frames) return a;
  const float b = frameValue(index + 1, channel, outputChannels);
  // At 1000 Hz, 0.0025 seconds is position 2.5, so the result lies halfway between frames 2 and 3.
  return a + (b - a) * static_cast<float>(position - first);
}

}  // namespace platform
