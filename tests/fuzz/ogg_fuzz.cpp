// Feeds one Ogg Vorbis file to the sound decoder.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/audio/Ogg.h"
#include "platform/audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<platform::AudioClip> clip;
  if (!platform::decodeOgg(std::span(data, size), "fuzz", clip)) {
    if (clip) std::abort();  // a refused file leaves no clip behind
    return 0;
  }
  // What the mixer plays must be whole frames of finite samples within the limits.
  if (!clip || (clip->channels() != 1 && clip->channels() != 2) ||
      clip->sampleRate() < static_cast<int>(platform::kMinWavSampleRate) ||
      clip->sampleRate() > static_cast<int>(platform::kMaxWavSampleRate) ||
      clip->samples().size() % static_cast<std::size_t>(clip->channels()) != 0 ||
      clip->length() > static_cast<float>(platform::kMaxOggSeconds)) {
    std::abort();
  }
  for (float s : clip->samples()) {
    if (!std::isfinite(s)) std::abort();
  }
  return 0;
}
