#include "platform/drivers/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace platform {
namespace {

constexpr int kSdlOutputChannels = 2;
constexpr double kLongestSdlRing = 10.0;  // seconds; beyond this a ring is a mistake

}  // namespace

SdlAudioOutput::SdlAudioOutput(std::size_t ringSamples, std::size_t prefillSamples)
    : audio_(SDL_INIT_AUDIO), ring_(ringSamples), prefillSamples_(prefillSamples) {}

SdlAudioOutput::~SdlAudioOutput() {
  if (deviceId_ != 0) SDL_PauseAudioDevice(deviceId_, 1);
  closeDevice();
}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string& failure,
                                                     const SdlAudioOptions& options) {
  if (!(options.ringSeconds > 0 && options.ringSeconds <= kLongestSdlRing) ||
      options.bufferFrames < 1 || options.bufferFrames > 65535 || options.prefillFrames < 0) {
    failure = "the audio options are out of range";
    return nullptr;
  }
  const auto ringFrames = static_cast<std::size_t>(options.ringSeconds * kMixRate + 0.5);
  const auto needed =
      static_cast<std::size_t>(std::max(options.prefillFrames, options.bufferFrames));
  if (ringFrames < needed) {
    // The callback would wait for more than the ring can ever hold: silence for good.
    failure = "the audio ring is shorter than the pre-fill or the device buffer";
    return nullptr;
  }

  std::unique_ptr<SdlAudioOutput> output(
      new SdlAudioOutput(ringFrames * kSdlOutputChannels,
                         static_cast<std::size_t>(options.prefillFrames) * kSdlOutputChannels));
  if (!output->audio_.ok()) {
    failure = "SDL's audio did not start: " + output->audio_.failure();
    return nullptr;
  }

  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kSdlOutputChannels;
  wanted.samples = static_cast<Uint16>(options.bufferFrames);
  wanted.callback = &SdlAudioOutput::fillCallback;
  wanted.userdata = output.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device runs at, so the ring stays in
  // the mix's own format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (id == 0) {
    failure = std::string("no audio device opened: ") + SDL_GetError();
    return nullptr;
  }
  output->deviceId_ = id;
  SDL_PauseAudioDevice(id, 0);
  return output;
}

int SdlAudioOutput::sampleRate() const {
  return kMixRate;
}

int SdlAudioOutput::channels() const {
  return kSdlOutputChannels;
}

bool SdlAudioOutput::deviceRemoved(std::uint32_t deviceId) {
  if (deviceId_ == 0 || deviceId != deviceId_) return false;
  closeDevice();
  notice_ = "sound: the audio device was removed; the lessons go on without sound";
  return true;
}

void SdlAudioOutput::closeDevice() {
  if (deviceId_ == 0) return;
  // Returns once SDL's audio thread has stopped, so no callback outlives the ring.
  SDL_CloseAudioDevice(deviceId_);
  deviceId_ = 0;
}

void SdlAudioOutput::fillCallback(void* self, std::uint8_t* stream, int bytes) {
  if (bytes <= 0) return;
  const auto total = static_cast<std::size_t>(bytes);
  const std::size_t samples = total / sizeof(float);
  static_cast<SdlAudioOutput*>(self)->fill(reinterpret_cast<float*>(stream), samples);
  // A stream that ends in part of a sample (never seen) gets silence there too.
  std::memset(stream + samples * sizeof(float), 0, total - samples * sizeof(float));
}

void SdlAudioOutput::fill(float* out, std::size_t samples) {
  const std::size_t wanted = samples - samples % kSdlOutputChannels;
  const std::size_t held = ring_.available();
  // Resume only when the ring holds the pre-fill and this whole buffer, else the next
  // buffer would run dry at once.
  if (waiting_ && held >= std::max(prefillSamples_, wanted)) waiting_ = false;
  std::size_t played = 0;
  bool ranDry = false;
  if (!waiting_) {
    // Whole frames only, so a channel never takes another's sample.
    const std::size_t take = std::min(wanted, held - held % kSdlOutputChannels);
    played = ring_.read({out, take});
    ranDry = played < wanted;
    waiting_ = ranDry;
  }
  std::fill(out + played, out + samples, 0.0f);
  framesPlayed_.fetch_add(played / kSdlOutputChannels, std::memory_order_release);
  silentFrames_.fetch_add((wanted - played) / kSdlOutputChannels, std::memory_order_release);
  // Counted last, so a reader who sees the underrun also sees the frames before it.
  if (ranDry) underruns_.fetch_add(1, std::memory_order_release);
}

}  // namespace platform
