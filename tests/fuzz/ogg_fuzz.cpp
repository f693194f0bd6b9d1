// Feeds one Ogg Vorbis file to the sound decoder, whole and streamed (read back through its
// window from a few places, forwards and backwards).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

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
  std::unique_ptr<platform::AudioClip> streamed;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!platform::decodeOggStreaming(bytes, "fuzz", 0.0, streamed) || !streamed ||
      streamed->frameCount() != clip->frameCount()) {
    std::abort();  // what decodes whole decodes streamed, to the same length
  }
  const std::size_t frames = streamed->frameCount();
  for (const std::size_t first : {frames / 2, std::size_t{0}, frames > 0 ? frames - 1 : 0}) {
    std::size_t got = 0;
    const float* read = streamed->window(first, 16, got);
    if (read == nullptr) continue;
    for (std::size_t i = 0; i < std::min<std::size_t>(got, 16) * clip->channels(); ++i) {
      if (!std::isfinite(read[i])) std::abort();
    }
  }
  return 0;
}
