/*
 * Builds WAV files in memory, byte by byte, and checks that sound ones decode to the expected
 * samples while malformed, cut or oversized ones are refused. A `WavLayout` describes the file,
 * `build` turns it into bytes through `Bytes`, and the result goes to `decodeWav`. Header fields
 * can be made to disagree with the bytes that follow, which an ordinary encoder would not allow.
 * The last tests go through real files in a directory made for each test. A refused input must
 * leave the clip pointer null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/audio/Wav.h"
#include "tests/support/OddPaths.h"

namespace platform::test {
namespace {

// Builds the bytes of a WAV file, with knobs to break it in the ways real files break.
struct WavLayout {
  // 1 is PCM, 3 is float and 0xFFFE is the extensible form, whose real format stands in its
  // sub-format field.
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 8000;
  std::uint16_t bits = 16;
  std::vector<float> samples;  // interleaved
  bool extraChunkFirst = false;
  bool dataBeforeFormat = false;
  bool withData = true;
  // Left empty, the block size is worked out from the channels and bits.
  std::optional<std::uint16_t> blockAlign = std::nullopt;
  // Changes only the size written in the data chunk's header; the samples that follow stay the
  // same.
  std::optional<std::uint32_t> dataSize = std::nullopt;
  // A size above 16 is filled up with zeros. A smaller one changes only the number in the header,
  // as the 16 bytes of fields are still written.
  std::uint32_t formatSize = 16;
};

// Collects bytes in the little-endian order that RIFF uses, whatever the machine's own order is.
class Bytes {
 public:
  // Writes the low 16 bits and ignores the rest, which is why a wider value needs `u32`.
  void u16(std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  // Low half first: 0x12345678 becomes 78 56 34 12.
  void u32(std::uint32_t v) {
    u16(v & 0xffff);
    u16(v >> 16);
  }
  // `t` must have at least four characters, so shorter tags carry a space, as in "fmt ".
  void tag(const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  }
  std::vector<std::uint8_t> b;
};

// Makes the format and data chunks separately, so that they can be joined in either order or the
// data left out. Samples must lie in -1 to 1 for the integer formats, which are scaled without
// clipping.
std::vector<std::uint8_t> build(const WavLayout& s) {
  Bytes fmt;
  fmt.tag("fmt ");
  fmt.u32(s.formatSize);
  fmt.u16(s.format);
  fmt.u16(s.channels);
  fmt.u32(s.sampleRate);
  // Bytes per frame: 2 channels of 24 bits give 2 * 24 / 8 = 6.
  const std::uint16_t align =
      s.blockAlign.value_or(static_cast<std::uint16_t>(s.channels * s.bits / 8));
  fmt.u32(s.sampleRate * align);
  fmt.u16(align);
  fmt.u16(s.bits);
  for (std::uint32_t i = 16; i < s.formatSize; ++i) fmt.b.push_back(0);

  Bytes data;
  data.tag("data");
  Bytes body;
  for (float v : s.samples) {
    if (s.bits == 16) {
      // Goes through a signed type to keep the two's complement pattern: -1.0 becomes -32767,
      // stored as 0x8001.
      body.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    } else if (s.bits == 24) {
      const auto raw =
          static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 8388607)));
      // The three low bytes, lowest first; the fourth only repeats the sign.
      for (int k = 0; k < 3; ++k) body.b.push_back(static_cast<std::uint8_t>(raw >> (8 * k)));
    } else {
      // Any other width gets the float's own 32 bits, so layouts of 8, 20 or 64 bits are used
      // without samples.
      std::uint32_t raw;
      std::memcpy(&raw, &v, 4);
      body.u32(raw);
    }
  }
  data.u32(s.dataSize.value_or(static_cast<std::uint32_t>(body.b.size())));
  data.b.insert(data.b.end(), body.b.begin(), body.b.end());
  // RIFF chunks start at even offsets. The pad byte is not counted in the size written above.
  if (body.b.size() % 2) data.b.push_back(0);

  Bytes all;
  all.tag("RIFF");
  all.u32(0);  // patched below
  all.tag("WAVE");
  if (s.extraChunkFirst) {
    all.tag("LIST");
    // The size says 3 but 4 bytes follow. A reader that forgets the padding looks for the next
    // chunk one byte too early.
    all.u32(3);
    all.b.insert(all.b.end(), {'a', 'b', 'c', 0});  // odd size, padded
  }
  if (s.dataBeforeFormat && s.withData) all.b.insert(all.b.end(), data.b.begin(), data.b.end());
  all.b.insert(all.b.end(), fmt.b.begin(), fmt.b.end());
  if (!s.dataBeforeFormat && s.withData) all.b.insert(all.b.end(), data.b.begin(), data.b.end());
  // The RIFF size leaves out the first 8 bytes, which are the tag and the size field itself.
  const auto riff = static_cast<std::uint32_t>(all.b.size() - 8);
  for (int i = 0; i < 4; ++i) all.b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return all.b;
}

TEST(Wav, ReadsPcmAndFloatFilesInMonoAndStereo) {
  struct Case {
    const char* name;
    WavLayout layout;
    int channels;
    float length;
  };
  // Eight values make 8 frames in mono and 4 in stereo, which is where the expected lengths come
  // from.
  const std::vector<float> ramp = {0.0f, 0.25f, -0.5f, 0.75f, -1.0f, 0.5f, 0.125f, -0.25f};
  std::vector<Case> cases = {
      {"16-bit mono", {.samples = ramp}, 1, 8.0f / 8000},
      {"16-bit stereo", {.channels = 2, .samples = ramp}, 2, 4.0f / 8000},
      {"24-bit mono", {.bits = 24, .samples = ramp}, 1, 8.0f / 8000},
      {"24-bit stereo", {.channels = 2, .bits = 24, .samples = ramp}, 2, 4.0f / 8000},
      {"extensible 24-bit PCM",
       {.format = 0xFFFE, .channels = 2, .bits = 24, .samples = ramp, .formatSize = 40},
       2,
       4.0f / 8000},
      {"float mono", {.format = 3, .bits = 32, .samples = ramp}, 1, 8.0f / 8000},
      {"float stereo", {.format = 3, .channels = 2, .bits = 32, .samples = ramp}, 2, 4.0f / 8000},
      {"extensible float",
       {.format = 0xFFFE, .bits = 32, .samples = ramp, .formatSize = 40},
       1,
       8.0f / 8000},
      {"other chunks are skipped", {.samples = ramp, .extraChunkFirst = true}, 1, 8.0f / 8000},
  };
  // The extensible header names its real format in the first bytes of its sub-format.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = build(c.layout);
    if (c.layout.format == 0xFFFE) {
      // 12 bytes of RIFF header and 8 of chunk header come before the format body, and the
      // sub-format starts 24 bytes into it, so at offset 44.
      const std::size_t sub = 12 + 8 + 24;  // fmt body + cbSize(2) + bits(2) + mask(4)
      bytes[sub] = c.layout.bits == 24 ? 1 : 3;
      bytes[sub + 1] = 0;
    }
    std::unique_ptr<AudioClip> clip;
    Status s = decodeWav(bytes, "probe", clip);
    ASSERT_TRUE(s.isOk()) << s.error();
    EXPECT_EQ(clip->name(), "probe");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_FLOAT_EQ(clip->length(), c.length);
    ASSERT_EQ(clip->samples().size(), ramp.size());
    // One 16-bit step is about 3e-5, so the tolerance covers the rounding of the narrowest format.
    for (std::size_t i = 0; i < ramp.size(); ++i) EXPECT_NEAR(clip->samples()[i], ramp[i], 1e-4);
  }
}

TEST(Wav, RefusesMalformedFiles) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<float> four = {0.1f, 0.2f, 0.3f, 0.4f};
  auto truncated = build({.samples = four});
  // Removes 3 of the 8 data bytes while the header still promises 8.
  truncated.resize(truncated.size() - 3);
  auto notWave = build({.samples = four});
  // Offset 8 holds the form type, after the RIFF tag and its size.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  // So close to 2^32 that adding the data's offset of 44 in 32 bits would wrap round to 28 and
  // look as if it fitted.
  auto hugeData = build({.samples = four, .dataSize = 0xfffffff0u});
  // The sizes that lie are plausible numbers: 16-bit mono has blocks of 2 bytes, not 4, and 24-bit
  // stereo has 6, not 8. A data size of 11 leaves a 24-bit frame one byte short, and three samples
  // in stereo end in half a frame.
  std::vector<Case> cases = {
      {"empty", {}},
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"not WAVE", notWave},
      {"truncated data", truncated},
      {"data size past the end", hugeData},
      {"8-bit PCM", build({.bits = 8, .samples = {}})},
      {"20-bit PCM", build({.bits = 20, .samples = {}})},
      {"24-bit float", build({.format = 3, .bits = 24, .samples = four})},
      {"24-bit with a block size that lies",
       build({.channels = 2, .bits = 24, .samples = four, .blockAlign = 8})},
      {"24-bit partial frame", build({.bits = 24, .samples = four, .dataSize = 11})},
      {"24-bit data size past the end",
       build({.bits = 24, .samples = four, .dataSize = 0xfffffff0u})},
      {"24-bit zero sample rate", build({.sampleRate = 0, .bits = 24, .samples = four})},
      {"16-bit float", build({.format = 3, .bits = 16, .samples = four})},
      {"compressed format", build({.format = 2, .samples = four})},
      {"three channels", build({.channels = 3, .samples = {0, 0, 0}})},
      {"no channels", build({.channels = 0, .samples = {}})},
      {"zero sample rate", build({.sampleRate = 0, .samples = four})},
      {"block size that lies", build({.samples = four, .blockAlign = 4})},
      {"partial frame", build({.channels = 2, .samples = {0.1f, 0.2f, 0.3f}})},
      {"data before format", build({.samples = four, .dataBeforeFormat = true})},
      {"no data chunk", build({.samples = four, .withData = false})},
      {"format chunk too short", build({.samples = four, .formatSize = 12})},
      {"32-bit PCM", build({.bits = 32, .samples = four})},
      {"64-bit float", build({.format = 3, .bits = 64, .samples = {}})},
      {"odd data size", build({.samples = four, .dataSize = 3})},
      {"sample rate below what the mixer plays", build({.sampleRate = 999, .samples = four})},
      {"sample rate above what the mixer plays", build({.sampleRate = 192001, .samples = four})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AudioClip> clip;
    Status s = decodeWav(c.bytes, "bad", clip);
    EXPECT_FALSE(s.isOk());
    EXPECT_FALSE(s.error().empty());
    // The pointer must still be null, so a caller cannot pick up a clip that was only half read.
    EXPECT_EQ(clip, nullptr);
  }
}

TEST(Wav, EveryTruncationOfAValidFileIsRefused) {
  for (int bits : {16, 24}) {
    const auto bytes = build({.channels = 2,
                              .bits = static_cast<std::uint16_t>(bits),
                              .samples = {0.1f, -0.2f, 0.3f, -0.4f}});
    // Cuts at each byte from the empty file to one byte short, so they fall inside tags, sizes,
    // format fields and samples alike.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      SCOPED_TRACE(std::to_string(bits) + " bits, cut at " + std::to_string(n));
      std::unique_ptr<AudioClip> clip;
      EXPECT_FALSE(decodeWav(std::span(bytes.data(), n), "cut", clip).isOk());
    }
  }
}

TEST(Wav, LimitsAreCheckedBeforeTheSamplesAreTaken) {
  struct Case {
    const char* name;
    WavLayout layout;
    const char* message;  // empty: read
  };
  // A rate of 1000 Hz keeps ten minutes down to 600000 samples. The stereo case has 600001 frames,
  // or 600.001 s, which the message rounds up to 601 so that it does not claim 600 is over the
  // limit.
  const std::vector<Case> cases = {
      {"ten minutes", {.sampleRate = 1000, .samples = std::vector<float>(600'000)}, ""},
      {"a second more",
       {.sampleRate = 1000, .samples = std::vector<float>(601'000)},
       "the sound lasts 601 seconds; at most 600 are read"},
      {"part of a second more",
       {.channels = 2, .sampleRate = 1000, .samples = std::vector<float>(1'200'002)},
       "the sound lasts 601 seconds; at most 600 are read"},
      {"lowest rate", {.sampleRate = 1000, .samples = {0.5f}}, ""},
      {"highest rate", {.sampleRate = 192000, .samples = {0.5f}}, ""},
      {"rate too low",
       {.sampleRate = 999, .samples = {0.5f}},
       "the sample rate 999 Hz is outside 1000..192000 Hz"},
      {"rate too high",
       {.format = 3, .sampleRate = 400000, .bits = 32, .samples = {0.5f}},
       "the sample rate 400000 Hz is outside 1000..192000 Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AudioClip> clip;
    const Status s = decodeWav(build(c.layout), "limit", clip);
    if (std::string(c.message).empty()) {
      ASSERT_TRUE(s) << s.error();
      EXPECT_EQ(clip->samples().size(), c.layout.samples.size());
    } else {
      ASSERT_FALSE(s);
      // Compared in full, so a change to the wording or to a limit has to be made here as well.
      EXPECT_EQ(s.error(), c.message);
      EXPECT_EQ(clip, nullptr);
    }
  }
  // Bytes past the file limit are refused before they are looked at.
  std::vector<std::uint8_t> huge = build({.samples = {0.5f}});
  // One byte over 64 * 1024 * 1024. The start is a valid file, so the size alone is the reason for
  // the refusal.
  huge.resize(kMaxWavFileBytes + 1);
  std::unique_ptr<AudioClip> clip;
  const Status s = decodeWav(huge, "huge", clip);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "the file is 67108865 bytes; a WAV file holds at most 67108864");
}

class WavFiles : public ::testing::Test {
 protected:
  // The test's name is part of the path, which keeps tests of this fixture apart. It is set before
  // the constructor body creates the directory.
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) /
      ("wav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  WavFiles() { std::filesystem::create_directories(dir); }
  ~WavFiles() override { std::filesystem::remove_all(dir); }
};

TEST_F(WavFiles, WrittenFilesReadBackWithTheirSamplesAndLength) {
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};  // 2.0 is clipped
  ASSERT_TRUE(writeWav16(dir / "tone.wav", samples, 22050, 2).isOk());
  std::unique_ptr<AudioClip> clip;
  Status s = readWavFile(dir / "tone.wav", clip);
  ASSERT_TRUE(s.isOk()) << s.error();
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_EQ(clip->channels(), 2);
  // Six interleaved samples in two channels are three frames.
  EXPECT_FLOAT_EQ(clip->length(), 3.0f / 22050);
  // The same values, except that the last one comes back as 1.0.
  const std::vector<float> expected = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.0f};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(clip->samples()[i], expected[i], 1e-4);
  }
}

TEST_F(WavFiles, MissingOrBrokenFilesAreErrors) {
  std::unique_ptr<AudioClip> clip;
  EXPECT_FALSE(readWavFile(dir / "absent.wav", clip).isOk());
  // The temporary stream closes at the end of this statement, so the text is in the file before it
  // is read.
  std::ofstream(dir / "text.wav") << "not a sound at all";
  Status s = readWavFile(dir / "text.wav", clip);
  EXPECT_FALSE(s.isOk());
  // The error names the file, so that a failure among many sounds can be traced.
  EXPECT_NE(s.error().find("text.wav"), std::string::npos);
  EXPECT_EQ(clip, nullptr);
  // Writing has limits of its own: three channels are refused here too.
  EXPECT_FALSE(writeWav16(dir / "x.wav", std::vector<float>{0.0f}, 44100, 3).isOk());
}

TEST_F(WavFiles, FilesThatCannotBeReadAreRefusedAtOnce) {
  std::vector<OddPath> odd = makeOddPaths(dir, "odd", ".wav");
  // Sparse: over the limit without taking the disk space, and refused before it is read.
  std::ofstream(dir / "huge.wav").put('x');
  std::filesystem::resize_file(dir / "huge.wav", kMaxWavFileBytes + 1);
  odd.push_back({"a file over 64 MB", dir / "huge.wav"});
  for (const OddPath& o : odd) {
    SCOPED_TRACE(o.what);
    // Starts as ok, so a read that never set it would fail the check below.
    Status s = Status::ok();
    std::unique_ptr<AudioClip> clip;
    // The read runs inside a helper given the odd path, and its results come back through the
    // captured `s` and `clip`.
    expectReturnsAtOnce(o, [&] { s = readWavFile(o.path, clip); });
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().rfind(o.path.string() + ": ", 0), 0u) << "names the file: " << s.error();
    EXPECT_EQ(clip, nullptr);
  }
}

}  // namespace
}  // namespace platform::test
