// AudioClip: a sound asset: a name, a length in seconds and, optionally, its samples
// (interleaved float frames, mono or stereo, at a sample rate), either held whole or streamed:
// decoded on demand, a window of kStreamWindowFrames at a time, from a SampleStream. A clip made
// from a length alone plays for that long in silence. Owned by whoever made it (a test, the
// asset database); sources refer to it by Ref. Main thread only (a streamed clip's window is
// filled as it is read).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SampleStream.h"
#include "platform/core/Object.h"

namespace platform {

// The frames a streamed clip decodes at once: a little over a second at 48 kHz.
inline constexpr std::size_t kStreamWindowFrames = 65536;

class AudioClip final : public Object {
 public:
  // A silent clip of the given length.
  AudioClip(std::string name, float lengthSeconds);
  // A clip holding interleaved samples; its length follows from them.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
  // A streamed clip of `frames` frames that `stream` decodes.
  AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
            std::unique_ptr<SampleStream> stream);

  float length() const { return length_; }
  bool hasSamples() const { return frameCount() > 0; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frameCount() const { return frames_; }
  bool streamed() const { return stream_ != nullptr; }
  // A held clip's samples; empty for a streamed one (read it through window()).
  const std::vector<float>& samples() const { return samples_; }
  // Interleaved frames from `first` on, contiguous: `got` of them, at least `count` unless the
  // clip ends first (0 past its end). A streamed clip decodes them into its window when they
  // are not there yet; `count` above kStreamWindowFrames grows the window.
  const float* window(std::size_t first, std::size_t count, std::size_t& got) const;

  // The clip's signal at `seconds` for output channel `channel` of an output with
  // `outputChannels` channels, linearly interpolated; 0 outside the clip or without samples.
  // Mono clips feed every output channel; stereo clips are averaged into a mono output.
  float sampleAt(double seconds, int channel, int outputChannels) const;

 private:
  float frameValue(std::size_t frame, int channel, int outputChannels) const;

  float length_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::size_t frames_ = 0;
  std::vector<float> samples_;
  std::unique_ptr<SampleStream> stream_;
  // A streamed clip's decoded window: frames [windowFirst_, windowFirst_ + windowFrames_).
  mutable std::vector<float> window_;
  mutable std::size_t windowFirst_ = 0;
  mutable std::size_t windowFrames_ = 0;
};

}  // namespace platform
