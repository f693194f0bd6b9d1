#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SampleRing.h"
#include "platform/audio/SoftLimiter.h"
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
  if (recordFrames > 0) {
    softLimit(
        std::span<float>(recorded_.data() + firstSample, recordFrames * recordClock_.channels));
  }
  if (outputFrames > 0) {
    softLimit(outputMix_);
    writeOutput(outputFrames);
  }
  if (hasHoles_ && advancing_ == 0) {
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    hasHoles_ = false;
  }
}

namespace {

// One clip frame's value for each output channel: mono feeds every channel, stereo feeds its
// left to the first and its right to the others, and is averaged into a mono output.
template <int In>
inline void addFrame(float* out, int outChannels, const float* a, const float* b, float frac,
                     float gain) {
  if constexpr (In == 1) {
    const float v = gain * (a[0] + (b[0] - a[0]) * frac);
    for (int c = 0; c < outChannels; ++c) out[c] += v;
  } else {
    const float l = a[0] + (b[0] - a[0]) * frac;
    const float r = a[1] + (b[1] - a[1]) * frac;
    if (outChannels == 1) {
      out[0] += gain * 0.5f * (l + r);
      return;
    }
    out[0] += gain * l;
    for (int c = 1; c < outChannels; ++c) out[c] += gain * r;
  }
}

// Mixes `frames` output frames of a clip from clip frame `pos`, `step` clip frames apart,
// interpolating between neighbours; the last frame is held, and a looping clip wraps.
template <int In>
void mixClip(const float* data, std::size_t clipFrames, double pos, double step, bool loop,
             float gain, float* out, std::size_t frames, int outChannels) {
  const double end = static_cast<double>(clipFrames);
  for (std::size_t f = 0; f < frames; ++f, pos += step) {
    if (pos >= end) {
      if (!loop) return;
      pos = std::fmod(pos, end);
    }
    const auto i = static_cast<std::size_t>(pos);
    const std::size_t j = i + 1 < clipFrames ? i + 1 : i;
    const auto frac = static_cast<float>(pos - static_cast<double>(i));
    addFrame<In>(out + f * static_cast<std::size_t>(outChannels), outChannels, data + i * In,
                 data + j * In, frac, gain);
  }
}

// The common case of a clip at the mix's own rate into stereo: the fraction between clip
// frames stays the same all along, so each stretch between the clip's wraps is one plain loop.
template <int In>
void mixSameRateStereo(const float* data, std::size_t clipFrames, std::size_t i, float frac,
                       bool loop, float gain, float* out, std::size_t frames) {
  const float w1 = gain * frac;
  const float w0 = gain - w1;
  std::size_t f = 0;
  while (f < frames) {
    if (i >= clipFrames) {
      if (!loop) return;
      i %= clipFrames;
    }
    // Up to the clip's last frame, which is held rather than blended with the first.
    const std::size_t run = std::min(frames - f, clipFrames - 1 - i);
    // The clip and the mix never overlap: saying so lets the compiler vectorise the loop.
    const float* __restrict in = data + i * In;
    float* __restrict o = out + f * 2;
    for (std::size_t k = 0; k < run; ++k) {
      if constexpr (In == 1) {
        const float v = w0 * in[k] + w1 * in[k + 1];
        o[2 * k] += v;
        o[2 * k + 1] += v;
      } else {
        o[2 * k] += w0 * in[2 * k] + w1 * in[2 * k + 2];
        o[2 * k + 1] += w0 * in[2 * k + 1] + w1 * in[2 * k + 3];
      }
    }
    f += run;
    i += run;
    if (f < frames && i == clipFrames - 1) {
      const float* last = data + i * In;
      out[f * 2] += gain * last[0];
      out[f * 2 + 1] += gain * last[In - 1];
      ++f;
      ++i;
    }
  }
}

// A streamed clip, a block of output at a time: each block's clip frames come from the clip's
// window in one piece, and a looping clip wraps between blocks.
template <int In>
void mixStreamed(const AudioClip& clip, double pos, double step, bool loop, float gain, float* out,
                 std::size_t frames, int outChannels) {
  constexpr std::size_t kBlock = 1024;
  const std::size_t clipFrames = clip.frameCount();
  const double end = static_cast<double>(clipFrames);
  std::size_t f = 0;
  while (f < frames) {
    if (pos >= end) {
      if (!loop) return;
      pos = std::fmod(pos, end);
    }
    // Up to the clip's end, so a wrap always falls between blocks.
    const double toEnd = std::ceil((end - pos) / step);
    const std::size_t n =
        std::min({frames - f, kBlock, static_cast<std::size_t>(std::max(toEnd, 1.0))});
    const double whole = std::floor(pos);
    const auto first = static_cast<std::size_t>(whole);
    // The frames the block reads, and the one after for the last blend.
    const auto need =
        static_cast<std::size_t>((pos - whole) + static_cast<double>(n - 1) * step) + 2;
    std::size_t got = 0;
    const float* data = clip.window(first, need, got);
    if (data == nullptr) return;
    mixClip<In>(data, got, pos - whole, step, false, gain,
                out + f * static_cast<std::size_t>(outChannels), n, outChannels);
    f += n;
    pos += static_cast<double>(n) * step;
  }
}

}  // namespace

void AudioMixer::mix(const AudioSource& source, float* out, std::size_t frames,
                     const MixClock& clock) {
  const AudioClip& clip = *source.clip();
  const std::size_t clipFrames = clip.frameCount();
  // A clip without samples is heard as silence.
  if (clipFrames == 0 || clip.sampleRate() <= 0 || clip.channels() < 1 || clip.channels() > 2) {
    return;
  }
  const double rate = clip.sampleRate();
  const double pos = source.timeAsDouble() * rate;
  if (!(pos >= 0)) return;
  const double step = rate / clock.rate;
  if (clip.streamed()) {
    if (clip.channels() == 1) {
      mixStreamed<1>(clip, pos, step, source.loop(), source.volume(), out, frames, clock.channels);
    } else {
      mixStreamed<2>(clip, pos, step, source.loop(), source.volume(), out, frames, clock.channels);
    }
    return;
  }
  const float* data = clip.samples().data();
  if (step == 1.0 && clock.channels == 2) {
    const double whole = std::floor(pos);
    const auto first = static_cast<std::size_t>(whole);
    const auto frac = static_cast<float>(pos - whole);
    if (clip.channels() == 1) {
      mixSameRateStereo<1>(data, clipFrames, first, frac, source.loop(), source.volume(), out,
                           frames);
    } else {
      mixSameRateStereo<2>(data, clipFrames, first, frac, source.loop(), source.volume(), out,
                           frames);
    }
    return;
  }
  if (clip.channels() == 1) {
    mixClip<1>(data, clipFrames, pos, step, source.loop(), source.volume(), out, frames,
               clock.channels);
  } else {
    mixClip<2>(data, clipFrames, pos, step, source.loop(), source.volume(), out, frames,
               clock.channels);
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
