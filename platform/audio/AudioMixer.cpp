#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SampleRing.h"
#include "platform/audio/Wav.h"

namespace platform {

namespace {
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
constexpr int kMaxOutputChannels = 8;
}  // namespace

std::size_t AudioMixer::MixClock::advance(double dt) {
  seconds += dt;
  const auto target = static_cast<std::uint64_t>(std::llround(seconds * rate));
  const auto n = static_cast<std::size_t>(target - frames);
  frames = target;
  return n;
}

void AudioMixer::add(AudioSource& source) {
  for (const auto& s : sources_) {
    if (s.get() == &source) return;
  }
  sources_.emplace_back(source);
}

void AudioMixer::remove(AudioSource& source) {
  for (auto& s : sources_) {
    if (s.get() == &source) {
      s.reset();
      hasHoles_ = true;
    }
  }
}

std::size_t AudioMixer::sourceCount() const {
  std::size_t n = 0;
  for (const auto& s : sources_) n += s ? 1 : 0;
  return n;
}

void AudioMixer::setOutput(AudioOutput* output) {
  output_ = output;
  outputClock_ = MixClock();
  droppedOutputFrames_ = 0;
  if (output == nullptr) return;
  const int rate = output->sampleRate();
  const int channels = output->channels();
  // A device reporting nonsense gets nothing rather than a mix of a size it made up.
  if (rate < kMinRate || rate > kMaxRate || channels < 1 || channels > kMaxOutputChannels) return;
  outputClock_.rate = rate;
  outputClock_.channels = channels;
  // Room for frames of up to a quarter of a second without growing.
  outputMix_.reserve(static_cast<std::size_t>(rate / 4 * channels));
}

void AudioMixer::advance(float seconds) {
  const double dt = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
  std::size_t recordFrames = 0;
  const std::size_t firstSample = recorded_.size();
  if (recording_) {
    recordFrames = recordClock_.advance(dt);
    recorded_.resize(firstSample + recordFrames * recordClock_.channels, 0.0f);
  }
  std::size_t outputFrames = 0;
  if (output_ != nullptr && outputClock_.rate > 0) {
    outputFrames = outputClock_.advance(dt);
    outputMix_.assign(outputFrames * outputClock_.channels, 0.0f);
  }
  // Sources added while this pass runs wait for the next one.
  ++advancing_;
  const std::size_t count = sources_.size();
  for (std::size_t i = 0; i < count; ++i) {
    AudioSource* source = sources_[i].get();
    if (source == nullptr) {
      hasHoles_ = true;
      continue;
    }
    if (source->audible()) {
      if (recordFrames > 0) {
        mix(*source, recorded_.data() + firstSample, recordFrames, recordClock_);
      }
      if (outputFrames > 0) mix(*source, outputMix_.data(), outputFrames, outputClock_);
    }
    source->advance(dt);
  }
  --advancing_;
  if (outputFrames > 0) writeOutput(outputFrames);
  if (hasHoles_ && advancing_ == 0) {
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    hasHoles_ = false;
  }
}

void AudioMixer::mix(const AudioSource& source, float* out, std::size_t frames,
                     const MixClock& clock) {
  const AudioClip& clip = *source.clip();
  if (!clip.hasSamples()) return;  // a clip without samples is heard as silence
  const double length = clip.length();
  const double step = 1.0 / clock.rate;
  const float gain = source.volume();
  const int channels = clock.channels;
  for (std::size_t f = 0; f < frames; ++f) {
    double t = source.timeAsDouble() + static_cast<double>(f) * step;
    if (t >= length) {
      if (!source.loop() || !(length > 0)) break;
      t = std::fmod(t, length);
    }
    for (int c = 0; c < channels; ++c) {
      out[f * channels + c] += gain * clip.sampleAt(t, c, channels);
    }
  }
}

void AudioMixer::writeOutput(std::size_t frames) {
  SampleRing& ring = output_->ring();
  const auto channels = static_cast<std::size_t>(outputClock_.channels);
  // Whole frames only, so the device never reads one channel's sample as another's.
  const std::size_t fit = std::min(frames, ring.space() / channels);
  const std::size_t written = ring.write({outputMix_.data(), fit * channels});
  droppedOutputFrames_ += frames - written / channels;
}

Status AudioMixer::startRecording(int sampleRate, int channels) {
  if (sampleRate < kMinRate || sampleRate > kMaxRate) {
    return Status::fail("a recording's sample rate lies within 1000..192000 Hz");
  }
  if (channels != 1 && channels != 2) return Status::fail("a recording has one or two channels");
  recording_ = true;
  recordClock_ = MixClock(sampleRate, channels);
  recorded_.clear();
  return Status::ok();
}

Status AudioMixer::writeRecording(const std::filesystem::path& path) const {
  return writeWav16(path, recorded_, recordClock_.rate, recordClock_.channels);
}

}  // namespace platform
