// Ogg Vorbis files: decoding a whole mono or stereo file into an AudioClip. Decoding is done by
// libvorbisfile, the reference decoder, maintained in Debian, whose streaming API reads through
// callbacks, here over the file's bytes in memory. A damaged, truncated or unsupported file is
// an error Status naming the fault; the file size and the length are bounded before the samples
// are taken. Only regular files are opened. Pure functions, callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Status.h"

namespace platform {

// The same bounds as WAV files: a lesson's longest sound fits many times over.
inline constexpr std::size_t kMaxOggFileBytes = std::size_t{64} << 20;
inline constexpr std::uint32_t kMaxOggSeconds = 600;
// A few kilobytes can say ten minutes at 192 kHz, so the decoded samples are bounded as well:
// ten minutes of stereo at 48 kHz, 230 MB of floats.
inline constexpr std::size_t kMaxOggSamples = std::size_t{600} * 48000 * 2;

// Decodes the bytes of an Ogg Vorbis file into a new clip named `name`; `out` is left as it
// was on failure. The file must hold one stream, whole, ending with its last page.
Status decodeOgg(std::span<const std::uint8_t> bytes, std::string name,
                 std::unique_ptr<AudioClip>& out);
// Reads an Ogg Vorbis file (at most kMaxOggFileBytes); the clip is named after the file's stem.
// Sounds longer than this are streamed: held compressed and decoded a window at a time as they
// play (music, long narrations); shorter ones are decoded once, whole.
inline constexpr double kStreamAboveSeconds = 20.0;

// As decodeOgg, but a sound longer than `streamAboveSeconds` becomes a streamed clip that keeps
// `bytes`. It is still decoded through once, keeping nothing, so damage is found now.
Status decodeOggStreaming(std::string bytes, std::string name, double streamAboveSeconds,
                          std::unique_ptr<AudioClip>& out);
Status readOggFile(const std::filesystem::path& path, std::unique_ptr<AudioClip>& out);

}  // namespace platform
