// AudioClip: a sound asset: a name, a length in seconds and, optionally, its samples
// (interleaved float frames, mono or stereo, at a sample rate). A clip made from a length
// alone plays for that long in silence, which is all headless runs need of most sounds.
// Owned by whoever made it (a test, the asset database); sources refer to it by Ref.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class AudioClip final : public Object {
 public:
  // A silent clip of the given length.
  AudioClip(std::string name, float lengthSeconds);
  // A clip holding interleaved samples; its length follows from them.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  float length() const { return length_; }
  bool hasSamples() const { return !samples_.empty(); }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frameCount() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  const std::vector<float>& samples() const { return samples_; }

  // The clip's signal at `seconds` for output channel `channel` of an output with
  // `outputChannels` channels, linearly interpolated; 0 outside the clip or without samples.
  // Mono clips feed every output channel; stereo clips are averaged into a mono output.
  float sampleAt(double seconds, int channel, int outputChannels) const;

 private:
  float frameValue(std::size_t frame, int channel, int outputChannels) const;

  float length_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<float> samples_;
};

}  // namespace platform
