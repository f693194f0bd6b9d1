#include "platform/audio/AudioClip.h"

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
  samples_.resize(samples_.size() - samples_.size() % channels_);  // whole frames only
  length_ = static_cast<float>(static_cast<double>(frameCount()) / sampleRate_);
}

float AudioClip::frameValue(std::size_t frame, int channel, int outputChannels) const {
  const float* f = &samples_[frame * channels_];
  if (channels_ == 1) return f[0];
  if (outputChannels == 1) return 0.5f * (f[0] + f[1]);
  return f[channel == 0 ? 0 : 1];
}

float AudioClip::sampleAt(double seconds, int channel, int outputChannels) const {
  const std::size_t frames = frameCount();
  if (frames == 0 || !(seconds >= 0)) return 0;
  const double position = seconds * sampleRate_;
  const double first = std::floor(position);
  if (first >= static_cast<double>(frames)) return 0;
  const auto index = static_cast<std::size_t>(first);
  const float a = frameValue(index, channel, outputChannels);
  if (index + 1 >= frames) return a;
  const float b = frameValue(index + 1, channel, outputChannels);
  return a + (b - a) * static_cast<float>(position - first);
}

}  // namespace platform
