#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Wav.h"

namespace platform {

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

void AudioMixer::advance(float seconds) {
  const double dt = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
  std::size_t frames = 0;
  std::size_t firstSample = recorded_.size();
  if (recording_) {
    recordedSeconds_ += dt;
    const auto target = static_cast<std::uint64_t>(std::llround(recordedSeconds_ * recordRate_));
    frames = static_cast<std::size_t>(target - recordedFrames_);
    recordedFrames_ = target;
    recorded_.resize(firstSample + frames * recordChannels_, 0.0f);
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
    if (frames > 0 && source->audible()) record(*source, firstSample, frames);
    source->advance(dt);
  }
  --advancing_;
  if (hasHoles_ && advancing_ == 0) {
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    hasHoles_ = false;
  }
}

void AudioMixer::record(const AudioSource& source, std::size_t firstSample, std::size_t frames) {
  const AudioClip& clip = *source.clip();
  if (!clip.hasSamples()) return;  // a clip without samples is heard as silence
  const double length = clip.length();
  const double step = 1.0 / recordRate_;
  const float gain = source.volume();
  float* out = recorded_.data() + firstSample;
  for (std::size_t f = 0; f < frames; ++f) {
    double t = source.timeAsDouble() + static_cast<double>(f) * step;
    if (t >= length) {
      if (!source.loop() || !(length > 0)) break;
      t = std::fmod(t, length);
    }
    for (int c = 0; c < recordChannels_; ++c) {
      out[f * recordChannels_ + c] += gain * clip.sampleAt(t, c, recordChannels_);
    }
  }
}

Status AudioMixer::startRecording(int sampleRate, int channels) {
  if (sampleRate < 1000 || sampleRate > 192000) {
    return Status::fail("a recording's sample rate lies within 1000..192000 Hz");
  }
  if (channels != 1 && channels != 2) return Status::fail("a recording has one or two channels");
  recording_ = true;
  recordRate_ = sampleRate;
  recordChannels_ = channels;
  recordedSeconds_ = 0;
  recordedFrames_ = 0;
  recorded_.clear();
  return Status::ok();
}

Status AudioMixer::writeRecording(const std::filesystem::path& path) const {
  return writeWav16(path, recorded_, recordRate_, recordChannels_);
}

Status AudioMixer::loadClip(std::string_view relativePath, Ref<AudioClip>& out) {
  const std::filesystem::path requested(relativePath);
  const std::filesystem::path normal = requested.lexically_normal();
  if (relativePath.empty() || requested.has_root_path() || requested.has_root_name() ||
      normal.empty() || *normal.begin() == "..") {
    return Status::fail("clip path '" + std::string(relativePath) +
                        "' is not inside the content folder");
  }
  const std::string key = normal.generic_string();
  if (auto it = clips_.find(key); it != clips_.end()) {
    out = Ref<AudioClip>(*it->second);
    return Status::ok();
  }
  std::unique_ptr<AudioClip> clip;
  if (Status s = readWavFile(contentRoot_ / normal, clip); !s) return s;
  out = Ref<AudioClip>(*clip);
  clips_.emplace(key, std::move(clip));
  return Status::ok();
}

}  // namespace platform
