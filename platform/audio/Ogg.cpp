/*
 * Turns Ogg Vorbis bytes into an AudioClip, either decoded whole or kept compressed and streamed.
 * The checks run from cheap to costly: the file size, then the page structure, then the library's
 * open, then the stream's shape, and last the decoding itself. libvorbisfile reads from memory
 * through the callbacks here, so the bytes must outlive the open handle. A stream to be played on
 * demand is first decoded once from end to end, then rewound and handed to the clip, which owns it
 * from there.
 */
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
  // Never passes bytes.size(): reads stop at the end and seeks beyond it are refused, so the
  // subtraction in oggMemoryRead cannot wrap.
  std::size_t at = 0;
};

// Follows fread: only whole items are copied and counted. With 10 bytes left, a request for 5
// items of 4 bytes copies 8 and returns 2; at the end it returns 0.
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
  // Compared before adding, so a huge offset cannot overflow. In 100 bytes with the position at
  // 40, offsets from -40 to 60 are accepted; landing exactly on the end is allowed.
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
    // Compares only as many bytes as are left, so a file ending in "Og" is reported as truncated
    // rather than as holding foreign bytes.
    const bool magic = std::memcmp(b.data() + at, "OggS", std::min<std::size_t>(left, 4)) == 0;
    if (!magic || left < 4) {
      if (at == 0) return Status::fail("not an Ogg file");
      if (!magic) return Status::fail("damaged: bytes that are not an Ogg page");
    }
    // A page header has 27 fixed bytes, the last of which counts the entries of the segment table
    // that follows. Below this line the header can be read without passing the end.
    if (left < 27) return Status::fail("truncated: the last page is cut short");
    const std::size_t segments = b[at + 26];
    if (b.size() - at - 27 < segments) return Status::fail("truncated: the last page is cut short");
    std::size_t body = 0;
    // Each table entry is the length of one segment. Entries of 255 and 10 give a body of 265
    // bytes, and a page of 27 + 2 + 265 = 294.
    for (std::size_t i = 0; i < segments; ++i) body += b[at + 27 + i];
    const std::size_t end = at + 27 + segments + body;
    if (end > b.size()) return Status::fail("truncated: the last page is cut short");
    // Bit 0x04 marks the end of a stream. It is overwritten on each page, so after the loop it
    // tells of the last page alone.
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

// Owns the library's handle for one stream. It cannot be copied, because the open handle keeps the
// address of memory_ and has resources that must be cleared just once.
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
    // There is no close callback, as the bytes belong to the caller and there is nothing to close.
    const ov_callbacks callbacks{oggMemoryRead, oggMemorySeek, nullptr, oggMemoryTell};
    // On failure the library clears the handle itself.
    const int code = ov_open_callbacks(&memory_, &vf_, nullptr, 0, callbacks);
    if (code != 0) return Status::fail(describeOpenFault(code));
    // Set only on success, so the destructor does not clear a handle the library has already
    // cleared.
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
  // Rounds up, so a sound one frame over the limit is not reported as lasting exactly the limit:
  // 48001 frames at 48000 Hz are given as 2 seconds.
  const std::uint64_t seconds = (frames + rate - 1) / rate;
  return "the sound lasts " + std::to_string(seconds) + " seconds; at most " +
         std::to_string(kMaxOggSeconds) + " are read";
}

std::string oggSamplesFault(std::uint64_t samples) {
  return "the sound holds " + std::to_string(samples) + " samples; at most " +
         std::to_string(kMaxOggSamples) + " are read";
}

}  // namespace

namespace {

// What an opened stream is: its channels, rate and length, each within the readers' limits.
struct OggShape {
  int channels = 0;
  std::uint64_t rate = 0;
  std::uint64_t frames = 0;
};

// Needs an opened stream. The channels and rate are stored before the length is checked, so
// `shape` is only to be used when this succeeds.
Status checkShape(OggVorbis_File* vf, OggShape& shape) {
  // Chained streams may each have their own rate and channel count, while a clip has one of each.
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
  shape.channels = info->channels;
  shape.rate = static_cast<std::uint64_t>(info->rate);
  const std::uint64_t maxFrames = std::uint64_t{kMaxOggSeconds} * shape.rate;
  const ogg_int64_t total = ov_pcm_total(vf, -1);
  // The library reports failure as a negative number, which would become an enormous length in the
  // unsigned casts below.
  if (total < 0) return Status::fail("the length of the stream cannot be read");
  if (static_cast<std::uint64_t>(total) > maxFrames) {
    return Status::fail(oggSecondsFault(static_cast<std::uint64_t>(total), shape.rate));
  }
  const auto width = static_cast<std::uint64_t>(shape.channels);
  // This limit counts samples, not frames, so a stereo sound reaches it in half the frames a mono
  // one does.
  if (static_cast<std::uint64_t>(total) * width > kMaxOggSamples) {
    return Status::fail(oggSamplesFault(static_cast<std::uint64_t>(total) * width));
  }
  shape.frames = static_cast<std::uint64_t>(total);
  return Status::ok();
}

// Decodes the whole stream, keeping the samples in `keep` unless it is null (then only the
// data's soundness and length are found out); `frames` is how many it held.
Status decodeAll(OggVorbis_File* vf, const OggShape& shape, std::vector<float>* keep,
                 std::uint64_t& frames) {
  const std::uint64_t maxFrames = std::uint64_t{kMaxOggSeconds} * shape.rate;
  const auto width = static_cast<std::uint64_t>(shape.channels);
  frames = 0;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // Gives at most 4096 frames, one array per channel, in memory the library owns and reuses on
    // the next call.
    const long got = ov_read_float(vf, &pcm, 4096, &section);
    if (got == 0) break;
    // Gaps in the data come back as negative codes too, so a damaged file is refused rather than
    // played with a skip.
    if (got < 0) {
      return Status::fail("damaged audio data after " + std::to_string(frames) + " sample frames");
    }
    frames += static_cast<std::uint64_t>(got);
    // The limits are applied again to what is really decoded, before it is stored, since
    // checkShape saw only the length the stream states.
    if (frames > maxFrames) return Status::fail(oggSecondsFault(frames, shape.rate));
    if (frames * width > kMaxOggSamples) return Status::fail(oggSamplesFault(frames * width));
    if (keep == nullptr) continue;
    // Interleaves the channel arrays: for stereo the order is left 0, right 0, left 1, right 1.
    for (long i = 0; i < got; ++i) {
      for (int c = 0; c < shape.channels; ++c) {
        const float v = pcm[c][i];
        keep->push_back(std::isfinite(v) ? v : 0.0f);
      }
    }
  }
  return Status::ok();
}

// A long sound held compressed: it decodes the frames asked for, seeking when they are not
// the ones that follow the last read.
class OggStream final : public SampleStream {
 public:
  explicit OggStream(std::string bytes) : bytes_(std::move(bytes)) {}
  // The handle refers to this object's own members, so the stream must stay at one address from
  // here on; its callers hold it by unique_ptr.
  Status open() { return file_.open(bytes()); }
  OggVorbis_File* get() { return file_.get(); }
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
  }
  // The stream's channel count, once its shape is known.
  void setChannels(int channels) { channels_ = channels; }

  // Needs setChannels first, and room in `out` for `count` frames of that many channels. It
  // returns the frames written, fewer at the end or on a fault, and the clip fills the rest with
  // silence.
  std::size_t read(std::size_t first, float* out, std::size_t count) override {
    OggVorbis_File* vf = file_.get();
    if (first != position_) {
      // On a failed seek position_ keeps its old value and nothing is written.
      if (ov_pcm_seek(vf, static_cast<ogg_int64_t>(first)) != 0) return 0;
      position_ = first;
    }
    std::size_t done = 0;
    while (done < count) {
      float** pcm = nullptr;
      int section = 0;
      const int ask = static_cast<int>(std::min<std::size_t>(count - done, 4096));
      const long got = ov_read_float(vf, &pcm, ask, &section);
      if (got <= 0) break;
      for (long i = 0; i < got; ++i) {
        for (int c = 0; c < channels_; ++c) {
          const float v = pcm[c][i];
          // After 4096 stereo frames, the right sample of the next block's frame 1 goes to (4096 +
          // 1) * 2 + 1 = 8195.
          out[(done + static_cast<std::size_t>(i)) * static_cast<std::size_t>(channels_) +
              static_cast<std::size_t>(c)] = std::isfinite(v) ? v : 0.0f;
        }
      }
      done += static_cast<std::size_t>(got);
    }
    // Moves by what was decoded, not by what was asked, so the next call seeks unless it continues
    // exactly where the decoder stopped.
    position_ += done;
    return done;
  }

 private:
  std::string bytes_;  // before the file that reads it, which goes first
  int channels_ = 0;
  OggFile file_;
  // The frame the decoder will give next. Decoding through get() does not update it, so the stream
  // must be back at frame 0 before the first read().
  std::size_t position_ = 0;
};

Status checkSize(std::size_t bytes) {
  if (bytes > kMaxOggFileBytes) {
    return Status::fail("the file is " + std::to_string(bytes) +
                        " bytes; an Ogg file holds at most " + std::to_string(kMaxOggFileBytes));
  }
  return Status::ok();
}

}  // namespace

namespace {

// The whole of an opened stream of that shape, as a clip held in memory.
Status decodeWhole(OggVorbis_File* vf, const OggShape& shape, std::string name,
                   std::unique_ptr<AudioClip>& out) {
  std::vector<float> samples;
  // The stated length has already passed checkShape, which bounds this allocation.
  samples.reserve(static_cast<std::size_t>(shape.frames) *
                  static_cast<std::size_t>(shape.channels));
  std::uint64_t frames = 0;
  if (Status s = decodeAll(vf, shape, &samples, frames); !s) return s;
  // Gives memory back when the stream held under half of what it stated: room for 1000 samples is
  // trimmed if 400 came, but kept if 600 did.
  if (samples.capacity() > 2 * samples.size()) samples.shrink_to_fit();
  out = std::make_unique<AudioClip>(std::move(name), static_cast<int>(shape.rate), shape.channels,
                                    std::move(samples));
  return Status::ok();
}

}  // namespace

// The bytes are needed only during the call, as the clip gets its own decoded samples. `out` is
// set only on success.
Status decodeOgg(std::span<const std::uint8_t> bytes, std::string name,
                 std::unique_ptr<AudioClip>& out) {
  if (Status s = checkSize(bytes.size()); !s) return s;
  if (Status s = checkOggPages(bytes); !s) return s;
  OggFile file;
  if (Status s = file.open(bytes); !s) return s;
  OggShape shape;
  if (Status s = checkShape(file.get(), shape); !s) return s;
  return decodeWhole(file.get(), shape, std::move(name), out);
}

Status decodeOggStreaming(std::string bytes, std::string name, double streamAboveSeconds,
                          std::unique_ptr<AudioClip>& out) {
  if (Status s = checkSize(bytes.size()); !s) return s;
  // One opened stream serves either way: decoded whole, or kept to stream from.
  auto stream = std::make_unique<OggStream>(std::move(bytes));
  if (Status s = checkOggPages(stream->bytes()); !s) return s;
  if (Status s = stream->open(); !s) return s;
  OggShape shape;
  if (Status s = checkShape(stream->get(), shape); !s) return s;
  const double seconds = static_cast<double>(shape.frames) / static_cast<double>(shape.rate);
  // A sound of exactly the threshold is decoded whole: at 48000 Hz and a threshold of 10 seconds,
  // 480000 frames are held and 480001 are streamed. A NaN threshold also means whole.
  if (!(seconds > streamAboveSeconds))
    return decodeWhole(stream->get(), shape, std::move(name), out);
  // Decoded once through to find damage now rather than while it plays, keeping nothing.
  std::uint64_t frames = 0;
  if (Status s = decodeAll(stream->get(), shape, nullptr, frames); !s) return s;
  // The pass above left the decoder at the end. This both rewinds it to match the stream's
  // position of 0 and shows whether seeking works, which read() relies on.
  if (ov_pcm_seek(stream->get(), 0) != 0) {
    // A stream that plays through but cannot be sought in is held whole instead, read afresh.
    return decodeOgg(stream->bytes(), std::move(name), out);
  }
  // Must come before the stream is handed over: with 0 channels, read() would count frames without
  // writing any samples.
  stream->setChannels(shape.channels);
  // Takes the frame count from the full decode rather than the stated one, so the clip's length
  // matches the data.
  out = std::make_unique<AudioClip>(std::move(name), static_cast<int>(shape.rate), shape.channels,
                                    static_cast<std::size_t>(frames), std::move(stream));
  return Status::ok();
}

Status readOggFile(const std::filesystem::path& path, std::unique_ptr<AudioClip>& out) {
  std::string bytes;
  Status s = readRegularFile(path, bytes, kMaxOggFileBytes);
  // The clip is named after the file without folder or extension: "music/theme.ogg" becomes
  // "theme".
  if (s) s = decodeOggStreaming(std::move(bytes), path.stem().string(), kStreamAboveSeconds, out);
  // The decoders know nothing of the path, so it is put before their message here, as it is for a
  // failed read.
  if (!s) return Status::fail(path.string() + ": " + s.error());
  return s;
}

}  // namespace platform
