#include "platform/audio/Ogg.h"

// The header's ready-made callback tables would be unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/Wav.h"
#include "platform/core/FileRead.h"

namespace platform {

namespace {

// The file's bytes as libvorbisfile's data source.
struct OggMemory {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

std::size_t oggMemoryRead(void* ptr, std::size_t size, std::size_t count, void* source) {
  auto& m = *static_cast<OggMemory*>(source);
  if (size == 0 || count == 0) return 0;
  const std::size_t left = m.bytes.size() - m.at;
  const std::size_t items = std::min(count, left / size);
  std::memcpy(ptr, m.bytes.data() + m.at, items * size);
  m.at += items * size;
  return items;
}

int oggMemorySeek(void* source, ogg_int64_t offset, int whence) {
  auto& m = *static_cast<OggMemory*>(source);
  const auto size = static_cast<ogg_int64_t>(m.bytes.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<ogg_int64_t>(m.at);
  else if (whence == SEEK_END)
    base = size;
  else if (whence != SEEK_SET)
    return -1;
  if (offset < -base || offset > size - base) return -1;
  m.at = static_cast<std::size_t>(base + offset);
  return 0;
}

long oggMemoryTell(void* source) {
  return static_cast<long>(static_cast<OggMemory*>(source)->at);
}

// Walks the pages without decoding them: the file is Ogg, holds nothing after its pages, and
// its last page closes the stream (libvorbisfile would quietly play a cut file shorter).
Status checkOggPages(std::span<const std::uint8_t> b) {
  if (b.empty()) return Status::fail("the file is empty");
  std::size_t at = 0;
  bool ended = false;
  while (at < b.size()) {
    const std::size_t left = b.size() - at;
    const bool magic = std::memcmp(b.data() + at, "OggS", std::min<std::size_t>(left, 4)) == 0;
    if (!magic || left < 4) {
      if (at == 0) return Status::fail("not an Ogg file");
      if (!magic) return Status::fail("damaged: bytes that are not an Ogg page");
    }
    if (left < 27) return Status::fail("truncated: the last page is cut short");
    const std::size_t segments = b[at + 26];
    if (b.size() - at - 27 < segments) return Status::fail("truncated: the last page is cut short");
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
    const std::size_t end = at + 27 + segments + body;
    if (end > b.size()) return Status::fail("truncated: the last page is cut short");
    ended = (b[at + 5] & 0x04) != 0;
    at = end;
  }
  if (!ended) return Status::fail("truncated: the stream has no last page");
  return Status::ok();
}

std::string describeOpenFault(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis file";
    case OV_EVERSION:
      return "an unsupported Vorbis version";
    case OV_EBADHEADER:
      return "a damaged Vorbis header";
    default:
      return "an unreadable Ogg Vorbis stream";
  }
}

class OggFile {
 public:
  OggFile() = default;
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;
  ~OggFile() {
    if (open_) ov_clear(&vf_);
  }
  Status open(std::span<const std::uint8_t> bytes) {
    memory_.bytes = bytes;
    const ov_callbacks callbacks{oggMemoryRead, oggMemorySeek, nullptr, oggMemoryTell};
    // On failure the library clears the handle itself.
    const int code = ov_open_callbacks(&memory_, &vf_, nullptr, 0, callbacks);
    if (code != 0) return Status::fail(describeOpenFault(code));
    open_ = true;
    return Status::ok();
  }
  OggVorbis_File* get() { return &vf_; }

 private:
  OggMemory memory_;
  OggVorbis_File vf_{};
  bool open_ = false;
};

std::string oggSecondsFault(std::uint64_t frames, std::uint64_t rate) {
  const std::uint64_t seconds = (frames + rate - 1) / rate;
  return "the sound lasts " + std::to_string(seconds) + " seconds; at most " +
         std::to_string(kMaxOggSeconds) + " are read";
}

std::string oggSamplesFault(std::uint64_t samples) {
  return "the sound holds " + std::to_string(samples) + " samples; at most " +
         std::to_string(kMaxOggSamples) + " are read";
}

}  // namespace

Status decodeOgg(std::span<const std::uint8_t> bytes, std::string name,
                 std::unique_ptr<AudioClip>& out) {
  if (bytes.size() > kMaxOggFileBytes) {
    return Status::fail("the file is " + std::to_string(bytes.size()) +
                        " bytes; an Ogg file holds at most " + std::to_string(kMaxOggFileBytes));
  }
  if (Status s = checkOggPages(bytes); !s) return s;
  OggFile file;
  if (Status s = file.open(bytes); !s) return s;
  OggVorbis_File* vf = file.get();
  if (const long streams = ov_streams(vf); streams != 1) {
    return Status::fail("the file chains " + std::to_string(streams) + " streams; one is read");
  }
  const vorbis_info* info = ov_info(vf, -1);
  if (info == nullptr) return Status::fail("an unreadable Ogg Vorbis stream");
  if (info->channels != 1 && info->channels != 2) {
    return Status::fail("unsupported channel count " + std::to_string(info->channels));
  }
  if (info->rate < static_cast<long>(kMinWavSampleRate) ||
      info->rate > static_cast<long>(kMaxWavSampleRate)) {
    return Status::fail("the sample rate " + std::to_string(info->rate) + " Hz is outside " +
                        std::to_string(kMinWavSampleRate) + ".." +
                        std::to_string(kMaxWavSampleRate) + " Hz");
  }
  const int channels = info->channels;
  const auto rate = static_cast<std::uint64_t>(info->rate);
  const std::uint64_t maxFrames = std::uint64_t{kMaxOggSeconds} * rate;
  const ogg_int64_t total = ov_pcm_total(vf, -1);
  if (total < 0) return Status::fail("the length of the stream cannot be read");
  if (static_cast<std::uint64_t>(total) > maxFrames) {
    return Status::fail(oggSecondsFault(static_cast<std::uint64_t>(total), rate));
  }
  const auto width = static_cast<std::uint64_t>(channels);
  if (static_cast<std::uint64_t>(total) * width > kMaxOggSamples) {
    return Status::fail(oggSamplesFault(static_cast<std::uint64_t>(total) * width));
  }

  std::vector<float> samples;
  samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(channels));
  std::uint64_t frames = 0;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    const long got = ov_read_float(vf, &pcm, 4096, &section);
    if (got == 0) break;
    if (got < 0) {
      return Status::fail("damaged audio data after " + std::to_string(frames) + " sample frames");
    }
    frames += static_cast<std::uint64_t>(got);
    if (frames > maxFrames) return Status::fail(oggSecondsFault(frames, rate));
    if (frames * width > kMaxOggSamples) return Status::fail(oggSamplesFault(frames * width));
    for (long i = 0; i < got; ++i) {
      for (int c = 0; c < channels; ++c) {
        const float v = pcm[c][i];
        samples.push_back(std::isfinite(v) ? v : 0.0f);
      }
    }
  }
  if (samples.capacity() > 2 * samples.size()) samples.shrink_to_fit();
  out = std::make_unique<AudioClip>(std::move(name), static_cast<int>(rate), channels,
                                    std::move(samples));
  return Status::ok();
}

Status readOggFile(const std::filesystem::path& path, std::unique_ptr<AudioClip>& out) {
  std::string bytes;
  Status s = readRegularFile(path, bytes, kMaxOggFileBytes);
  if (s) {
    s = decodeOgg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  path.stem().string(), out);
  }
  if (!s) return Status::fail(path.string() + ": " + s.error());
  return s;
}

}  // namespace platform
