// WAV files: reading 16- and 24-bit PCM and 32-bit float files (mono or stereo, plain or
// extensible headers) into an AudioClip, and writing float samples as a 16-bit PCM file. A
// malformed or truncated file is an error Status naming the fault; nothing here trusts a size
// read from the file, and the limits below are checked before any sample memory is taken. Only
// regular files are opened. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Status.h"

namespace platform {

// Far beyond a lesson's longest sound (music of a minute and a half), small enough that a
// damaged or hostile file cannot exhaust memory.
inline constexpr std::size_t kMaxWavFileBytes = std::size_t{64} << 20;
inline constexpr std::uint32_t kMaxWavSeconds = 600;
// The rates the mixer plays and records.
inline constexpr std::uint32_t kMinWavSampleRate = 1000;
inline constexpr std::uint32_t kMaxWavSampleRate = 192000;

// Decodes the bytes of a WAV file into a new clip named `name`; `out` is left as it was on
// failure.
Status decodeWav(std::span<const std::uint8_t> bytes, std::string name,
                 std::unique_ptr<AudioClip>& out);
// Reads a WAV file (at most kMaxWavFileBytes); the clip is named after the file's stem.
Status readWavFile(const std::filesystem::path& path, std::unique_ptr<AudioClip>& out);

// Interleaved float samples as a 16-bit PCM WAV file; samples are clipped to -1..1.
std::vector<std::uint8_t> encodeWav16(std::span<const float> samples, int sampleRate, int channels);
Status writeWav16(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
                  int channels);

}  // namespace platform
