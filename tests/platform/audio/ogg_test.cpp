/*
 * Decodes small Ogg fixtures and compares name, format, length, pitch and loudness with known
 * values, then feeds the decoder damaged, cut, oversized and foreign input. Pitch and loudness are
 * measured from the samples, since lossy coding rules out comparing them one by one. A refusal
 * must come with a message and leave the caller's clip pointer null. The tests on files use a
 * directory of their own, made and removed around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/Ogg.h"
#include "platform/audio/Wav.h"
#include "tests/support/OddPaths.h"

namespace platform::test {
namespace {

// Small files made with sox (see fixtures/README.md).
const std::filesystem::path kOggFixtures = KITAB_AUDIO_FIXTURES;

std::vector<std::uint8_t> fixtureBytes(const char* name) {
  std::ifstream in(kOggFixtures / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One channel of a clip, with its frequency by zero crossings and its RMS.
struct ChannelShape {
  double hertz = 0;
  double rms = 0;
};
// Walks one channel of the interleaved samples. A sine crosses zero twice per cycle, so 176
// crossings in 0.2 s give 176 / 2 / 0.2 = 440 Hz. The clip must hold at least one frame, or the
// divisions have no meaning.
ChannelShape shapeOf(const AudioClip& clip, int channel) {
  const auto& s = clip.samples();
  const auto n = static_cast<std::size_t>(clip.channels());
  std::size_t crossings = 0;
  double sum = 0;
  std::size_t frames = 0;
  for (std::size_t i = static_cast<std::size_t>(channel); i < s.size(); i += n, ++frames) {
    sum += static_cast<double>(s[i]) * s[i];
    // The first frame has no earlier sample to compare with. Zero counts as positive, so a sample
    // that lands exactly on zero does not add a crossing of its own.
    if (i >= n && (s[i - n] < 0) != (s[i] < 0)) ++crossings;
  }
  const double seconds = static_cast<double>(frames) / clip.sampleRate();
  return {static_cast<double>(crossings) / 2.0 / seconds,
          std::sqrt(sum / static_cast<double>(frames))};
}

TEST(Ogg, DecodesMonoAndStereoSines) {
  struct Case {
    const char* file;
    int channels;
    int rate;
    std::size_t frames;         // as the file says: 0.2 s, or 0.01 s at 96 kHz
    std::vector<double> hertz;  // per channel
    double within;              // a crossing more or less over the clip's length
  };
  // One crossing more or less shifts the result by 2.5 Hz over 0.2 s but by 50 Hz over 0.01 s,
  // hence the wider tolerance for the 96 kHz file.
  const std::vector<Case> cases = {
      {"sine440_mono.ogg", 1, 22050, 4410, {440}, 10},
      {"stereo.ogg", 2, 22050, 4410, {440, 880}, 10},
      {"stereo96k.ogg", 2, 96000, 960, {1000, 1000}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<AudioClip> clip;
    const Status s = decodeOgg(fixtureBytes(c.file), "tone", clip);
    // ASSERT, because the clip is dereferenced from here on.
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), c.rate);
    EXPECT_EQ(clip->frameCount(), c.frames);
    EXPECT_NEAR(clip->length(), static_cast<double>(c.frames) / c.rate, 1e-6);
    for (int ch = 0; ch < c.channels; ++ch) {
      SCOPED_TRACE(ch);
      const ChannelShape shape = shapeOf(*clip, ch);
      EXPECT_NEAR(shape.hertz, c.hertz[static_cast<std::size_t>(ch)], c.within);
      EXPECT_NEAR(shape.rms, 0.5 / std::sqrt(2.0), 0.02);  // a sine at half scale
    }
  }
}

TEST(Ogg, RefusesBrokenAndUnsupportedFiles) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;  // the fault, or the start of it
  };
  const auto good = fixtureBytes("sine440_mono.ogg");
  // Makes sure that the cuts at 20 and 100 bytes and the byte changed at 40 lie inside the file.
  ASSERT_GT(good.size(), 200u);
  const auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  };
  auto trailing = good;
  // 32 bytes, more than the 27 of an Ogg page header's fixed part, so the tail is long enough to
  // be looked at as a page.
  trailing.insert(trailing.end(),
                  {'j', 'u', 'n', 'k', 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                   12,  13,  14,  15,  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27});
  auto badHeader = good;
  badHeader[40] ^= 0xff;  // inside the first page's Vorbis identification header
  std::vector<std::uint8_t> garbage(500);
  // A fixed pattern (0, 37, 74, ...) rather than random bytes, so a failure can be repeated.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37);
  const std::vector<float> ramp = {0.0f, 0.5f, -0.5f, 0.25f};
  const std::vector<Case> cases = {
      {"empty", {}, "the file is empty"},
      {"garbage", garbage, "not an Ogg file"},
      {"a WAV file", encodeWav16(ramp, 8000, 1), "not an Ogg file"},
      {"cut inside the first page", cut(20), "truncated: the last page is cut short"},
      {"cut inside the headers", cut(100), "truncated: the last page is cut short"},
      {"cut in the audio", cut(good.size() / 2), "truncated"},
      {"last byte missing", cut(good.size() - 1), "truncated: the last page is cut short"},
      {"bytes after the stream", trailing, "damaged: bytes that are not an Ogg page"},
      {"damaged identification header", badHeader, ""},
      {"three channels", fixtureBytes("three_channels.ogg"), "unsupported channel count 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AudioClip> clip;
    const Status s = decodeOgg(c.bytes, "bad", clip);
    ASSERT_FALSE(s);
    EXPECT_FALSE(s.error().empty());
    // `rfind` from position 0 can match only at the very start, so the message is compared as a
    // prefix: "truncated" also accepts a longer sentence that begins with it.
    EXPECT_EQ(s.error().rfind(c.message, 0), 0u) << s.error();
    EXPECT_EQ(clip, nullptr);
  }
  std::vector<std::uint8_t> huge = good;
  // A valid file followed by zeros, one byte over 64 * 1024 * 1024. The message must be about the
  // size and not about the bytes after the stream.
  huge.resize(kMaxOggFileBytes + 1);
  std::unique_ptr<AudioClip> clip;
  const Status s = decodeOgg(huge, "huge", clip);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "the file is 67108865 bytes; an Ogg file holds at most 67108864");
}

TEST(Ogg, EveryCutOfAFileIsRefused) {
  const auto good = fixtureBytes("sine440_mono.ogg");
  // Steps of 7 keep the number of decodes down while the cuts still fall at varied places in the
  // pages. The complete file is never among them, as `n` stays below its size.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    SCOPED_TRACE(n);
    std::unique_ptr<AudioClip> clip;
    EXPECT_FALSE(decodeOgg(std::span(good.data(), n), "cut", clip));
    EXPECT_EQ(clip, nullptr);
  }
}

class OggFiles : public ::testing::Test {
 protected:
  // The test's name is part of the path, so tests of this fixture do not share a directory. The
  // member is initialised before the constructor body that creates it.
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) /
      ("ogg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  OggFiles() { std::filesystem::create_directories(dir); }
  ~OggFiles() override { std::filesystem::remove_all(dir); }
};

TEST_F(OggFiles, ReadsAFileNamedAfterItsStem) {
  std::unique_ptr<AudioClip> clip;
  const Status s = readOggFile(kOggFixtures / "sine440_mono.ogg", clip);
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(clip->name(), "sine440_mono");
  EXPECT_EQ(clip->channels(), 1);
}

TEST_F(OggFiles, FilesThatCannotBeReadAreRefusedWithTheirPath) {
  std::vector<OddPath> odd = makeOddPaths(dir, "odd", ".ogg");
  // The temporary stream closes at the end of this statement, so the file exists before it is
  // resized.
  std::ofstream(dir / "huge.ogg").put('x');
  std::filesystem::resize_file(dir / "huge.ogg", kMaxOggFileBytes + 1);
  odd.push_back({"a file over 64 MB", dir / "huge.ogg"});
  // One 16-bit mono sample makes 46 bytes: a 44-byte header and 2 of data. The encoded vector is a
  // temporary, but it lives until the whole statement has been written out.
  std::ofstream(dir / "renamed.ogg", std::ios::binary) << std::string(
      reinterpret_cast<const char*>(encodeWav16(std::vector<float>{0.5f}, 8000, 1).data()), 46);
  odd.push_back({"a WAV file renamed", dir / "renamed.ogg"});
  for (const OddPath& o : odd) {
    SCOPED_TRACE(o.what);
    // Starts as ok, so a call that never assigned it would fail the check below.
    Status s = Status::ok();
    std::unique_ptr<AudioClip> clip;
    expectReturnsAtOnce(o, [&] { s = readOggFile(o.path, clip); });
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().rfind(o.path.string() + ": ", 0), 0u) << "names the file: " << s.error();
    EXPECT_EQ(clip, nullptr);
  }
}

}  // namespace
}  // namespace platform::test
