#include "platform/audio/Wav.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/core/FileRead.h"

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

struct Format {
  std::uint16_t code = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};

Status parseFormat(std::span<const std::uint8_t> chunk, Format& f) {
  if (chunk.size() < 16) return Status::fail("the format chunk is too short");
  f.code = read16(chunk, 0);
  f.channels = read16(chunk, 2);
  f.sampleRate = read32(chunk, 4);
  f.blockAlign = read16(chunk, 12);
  f.bits = read16(chunk, 14);
  if (f.code == kFormatExtensible) {
    // The real format code is the first two bytes of the sub-format identifier.
    if (chunk.size() < 26) return Status::fail("the extensible format chunk is too short");
    f.code = read16(chunk, 24);
  }
  const bool pcm = f.code == kFormatPcm && (f.bits == 16 || f.bits == 24);
  const bool float32 = f.code == kFormatFloat && f.bits == 32;
  if (!pcm && !float32) {
    return Status::fail("unsupported sample format " + std::to_string(f.code) + " with " +
                        std::to_string(f.bits) +
                        " bits (16- and 24-bit PCM and 32-bit float are read)");
  }
  if (f.channels != 1 && f.channels != 2) {
    return Status::fail("unsupported channel count " + std::to_string(f.channels));
  }
  if (f.sampleRate < kMinWavSampleRate || f.sampleRate > kMaxWavSampleRate) {
    return Status::fail("the sample rate " + std::to_string(f.sampleRate) + " Hz is outside " +
                        std::to_string(kMinWavSampleRate) + ".." +
                        std::to_string(kMaxWavSampleRate) + " Hz");
  }
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    return Status::fail("the block size does not match the channels and sample size");
  }
  return Status::ok();
}

}  // namespace

Status decodeWav(std::span<const std::uint8_t> bytes, std::string name,
                 std::unique_ptr<AudioClip>& out) {
  if (bytes.size() < 12) return Status::fail("too short for a WAV file");
  if (bytes.size() > kMaxWavFileBytes) {
    return Status::fail("the file is " + std::to_string(bytes.size()) +
                        " bytes; a WAV file holds at most " + std::to_string(kMaxWavFileBytes));
  }
  if (!tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
    return Status::fail("not a RIFF/WAVE file");
  }
  const std::uint64_t riffEnd = std::uint64_t{read32(bytes, 4)} + 8;
  if (riffEnd > bytes.size())
    return Status::fail("truncated: the file is shorter than its header says");

  std::optional<Format> format;
  std::size_t at = 12;
  while (at + 8 <= riffEnd) {
    const std::uint64_t size = read32(bytes, at + 4);
    const std::uint64_t body = at + 8;
    if (body + size > riffEnd) {
      return Status::fail("truncated: a chunk runs past the end of the file");
    }
    auto chunk = bytes.subspan(body, static_cast<std::size_t>(size));
    if (tagIs(bytes, at, "fmt ")) {
      Format f;
      if (Status s = parseFormat(chunk, f); !s) return s;
      format = f;
    } else if (tagIs(bytes, at, "data")) {
      if (!format) return Status::fail("the data chunk comes before the format chunk");
      if (size % format->blockAlign != 0) {
        return Status::fail("truncated: the data ends inside a sample frame");
      }
      const std::uint64_t frames = size / format->blockAlign;
      if (frames > std::uint64_t{kMaxWavSeconds} * format->sampleRate) {
        const std::uint64_t seconds = (frames + format->sampleRate - 1) / format->sampleRate;
        return Status::fail("the sound lasts " + std::to_string(seconds) + " seconds; at most " +
                            std::to_string(kMaxWavSeconds) + " are read");
      }
      const std::size_t count = chunk.size() / (format->bits / 8);
      std::vector<float> samples(count);
      for (std::size_t i = 0; i < count; ++i) {
        if (format->bits == 16) {
          samples[i] =
              static_cast<float>(static_cast<std::int16_t>(read16(chunk, i * 2))) / 32768.0f;
        } else if (format->bits == 24) {
          // Placed in the top three bytes of a 32-bit word, the sign comes out right.
          const std::size_t b = i * 3;
          const std::uint32_t raw = (std::uint32_t{chunk[b]} << 8) |
                                    (std::uint32_t{chunk[b + 1]} << 16) |
                                    (std::uint32_t{chunk[b + 2]} << 24);
          samples[i] = static_cast<float>(static_cast<std::int32_t>(raw)) / 2147483648.0f;
        } else {
          const std::uint32_t raw = read32(chunk, i * 4);
          float v;
          std::memcpy(&v, &raw, sizeof v);
          samples[i] = std::isfinite(v) ? v : 0.0f;
        }
      }
      out = std::make_unique<AudioClip>(std::move(name), static_cast<int>(format->sampleRate),
                                        static_cast<int>(format->channels), std::move(samples));
      return Status::ok();
    }
    at = static_cast<std::size_t>(body + size + (size & 1));  // chunks are padded to even sizes
  }
  return Status::fail(format ? "no data chunk" : "no format chunk");
}

Status readWavFile(const std::filesystem::path& path, std::unique_ptr<AudioClip>& out) {
  std::string bytes;
  Status s = readRegularFile(path, bytes, kMaxWavFileBytes);
  if (s) {
    s = decodeWav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  path.stem().string(), out);
  }
  if (!s) return Status::fail(path.string() + ": " + s.error());
  return s;
}

std::vector<std::uint8_t> encodeWav16(std::span<const float> samples, int sampleRate,
                                      int channels) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto rate = static_cast<std::uint32_t>(sampleRate);
  const auto ch = static_cast<std::uint32_t>(channels);
  std::vector<std::uint8_t> b(44 + std::size_t{dataBytes});
  std::size_t at = 0;
  const auto put16 = [&](std::uint32_t v) {
    b[at++] = static_cast<std::uint8_t>(v & 0xff);
    b[at++] = static_cast<std::uint8_t>((v >> 8) & 0xff);
  };
  const auto put32 = [&](std::uint32_t v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  const auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b[at++] = static_cast<std::uint8_t>(t[i]);
  };
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(kFormatPcm);
  put16(ch);
  put32(rate);
  put32(rate * ch * 2);
  put16(ch * 2);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (float s : samples) {
    const float clipped = std::isfinite(s) ? (s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s)) : 0.0f;
    const auto v = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
    put16(static_cast<std::uint16_t>(v));
  }
  return b;
}

Status writeWav16(const std::filesystem::path& path, std::span<const float> samples, int sampleRate,
                  int channels) {
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) {
    return Status::fail("a WAV file needs a positive sample rate and one or two channels");
  }
  if (samples.size() * 2 > 0xffffffffull - 36) return Status::fail("too long for a WAV file");
  const auto bytes = encodeWav16(samples, sampleRate, channels);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Status::fail("cannot write " + path.string());
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return Status::fail("cannot write " + path.string());
  return Status::ok();
}

}  // namespace platform
