// WAV files: reading 16-bit PCM and 32-bit float files (mono or stereo) into an AudioClip,
// and writing float samples as a 16-bit PCM file. A malformed or truncated file is an error
// Status naming the fault; nothing here trusts a size read from the file. Pure functions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Status.h"

namespace platform {

// Decodes the bytes of a WAV file into a new clip named `name`; `out` is left as it was on
// failure.
Status decodeWav(std::span<const std::uint8_t> bytes, std::string name,
                 std::unique_ptr<AudioClip>& out);
// Reads a WAV file; the clip is named after the file's stem.
Status readWavFile(const std::filesystem::path& path, std::unique_ptr<AudioClip>& out);

// Interleaved float samples as a 16-bit PCM WAV file; samples are clipped to -1..1.
std::vector<std::uint8_t> encodeWav16(std::span<const float> samples, int sampleRate, int channels);
Status writeWav16(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
                  int channels);

}  // namespace platform
