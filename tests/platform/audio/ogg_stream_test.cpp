// Streamed Ogg clips: held compressed and read a window at a time, they give exactly the
// samples a whole decode holds, wherever they are read from, and mix as the whole clip does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "AudioFixture.h"
#include "platform/audio/Ogg.h"

namespace platform::test {
namespace {

const std::filesystem::path kFixtures = KITAB_AUDIO_FIXTURES;

// A file that cannot be opened gives an empty string, and the failure then shows up in the
// decoder's status.
std::string bytesOf(const char* name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes the fixture in one go, as the reference for the streamed form. The clip may come back
// null when decoding fails, so a caller checks it before use.
std::unique_ptr<AudioClip> whole(const char* name) {
  const std::string bytes = bytesOf(name);
  std::unique_ptr<AudioClip> clip;
  EXPECT_TRUE(
      decodeOgg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), name,
                clip)
          .isOk());
  return clip;
}

// `above` is the length in seconds past which a clip is streamed. The default of 0 makes even a
// short fixture stream.
std::unique_ptr<AudioClip> streamed(const char* name, double above = 0.0) {
  std::unique_ptr<AudioClip> clip;
  EXPECT_TRUE(decodeOggStreaming(bytesOf(name), name, above, clip).isOk());
  return clip;
}

TEST(OggStreamTest, AStreamedClipReadsWhatTheWholeDecodeHoldsFromAnywhere) {
  for (const char* name : {"sweep_mono.ogg", "sweep_stereo.ogg"}) {
    SCOPED_TRACE(name);
    const auto all = whole(name);
    const auto part = streamed(name);
    ASSERT_TRUE(all && part);
    ASSERT_TRUE(part->streamed());
    ASSERT_GT(all->frameCount(), kStreamWindowFrames) << "long enough to need more windows";
    EXPECT_EQ(part->frameCount(), all->frameCount());
    EXPECT_EQ(part->channels(), all->channels());
    EXPECT_FLOAT_EQ(part->length(), all->length());
    const auto width = static_cast<std::size_t>(all->channels());
    const std::size_t last = all->frameCount() - 1;
    // Forwards, across the first window's end, to the end, then back again.
    for (const std::size_t first : {std::size_t{0}, std::size_t{1000}, kStreamWindowFrames - 2,
                                    kStreamWindowFrames + 5, last - 10, std::size_t{500}, last}) {
      SCOPED_TRACE(first);
      std::size_t got = 0;
      const float* read = part->window(first, 8, got);
      ASSERT_NE(read, nullptr);
      // A window may give more than was asked for, and fewer only at the clip's end: 8 frames from
      // `last - 10`, but 1 from `last`.
      ASSERT_GE(got, std::min<std::size_t>(8, last + 1 - first));
      for (std::size_t i = 0; i < std::min<std::size_t>(8, last + 1 - first) * width; ++i) {
        EXPECT_NEAR(read[i], all->samples()[first * width + i], 1e-6f);
      }
    }
    // Starts at 1 so that the zero checked below must have been written by the call.
    std::size_t got = 1;
    EXPECT_EQ(part->window(last + 1, 4, got), nullptr);
    EXPECT_EQ(got, 0u);
  }
}

TEST(OggStreamTest, ShortSoundsAreDecodedWholeAndDamagedOnesRefusedEvenWhenLong) {
  const auto shortOne = streamed("sine440_mono.ogg", kStreamAboveSeconds);
  ASSERT_TRUE(shortOne);
  EXPECT_FALSE(shortOne->streamed());
  EXPECT_FALSE(shortOne->samples().empty());

  std::string cut = bytesOf("sweep_mono.ogg");
  cut.resize(cut.size() / 2);
  std::unique_ptr<AudioClip> clip;
  // The threshold of 0 asks for streaming, so the damage has to be found now and not later during
  // playback.
  EXPECT_FALSE(decodeOggStreaming(cut, "cut", 0.0, clip).isOk());
  EXPECT_EQ(clip, nullptr);
}

class StreamedMixTest : public AudioTest {};

TEST_F(StreamedMixTest, AStreamedClipMixesAsTheWholeClipDoes) {
  struct Case {
    const char* name;
    int rate;
    int channels;
    bool loop;
  };
  for (const Case& c :
       {Case{"sweep_mono.ogg", 48000, 2, false}, Case{"sweep_stereo.ogg", 48000, 2, true},
        Case{"sweep_stereo.ogg", 44100, 1, true}}) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.rate));
    std::vector<float> heard[2];
    // Both clips outlive the sources that point to them, since each source is destroyed within its
    // own pass.
    std::unique_ptr<AudioClip> decoded[2] = {whole(c.name), streamed(c.name)};
    for (int k = 0; k < 2; ++k) {
      AudioSource& s = source(decoded[k].get());
      s.setLoop(c.loop);
      s.setVolume(0.8f);
      s.play();
      ASSERT_TRUE(mixer->startRecording(c.rate, c.channels).isOk());
      seconds(0.25f, 18);  // 4.5 s: past the end, and round again when looping
      mixer->stopRecording();
      // Copied, because the second pass records into the same mixer.
      heard[k] = mixer->recordedSamples();
      lesson->destroy(s.sceneObject());
      seconds(0.01f);
    }
    ASSERT_EQ(heard[0].size(), heard[1].size());
    // Two silent recordings would also be equal, so the comparison below needs this check to mean
    // something.
    EXPECT_GT(peak(heard[1]), 0.2f) << "heard, not silence";
    // One worst difference is kept instead of a check per sample, as 4.5 s of 48 kHz stereo is
    // 432000 samples.
    double worst = 0;
    for (std::size_t i = 0; i < heard[0].size(); ++i) {
      worst = std::max(worst, static_cast<double>(std::fabs(heard[0][i] - heard[1][i])));
    }
    EXPECT_LT(worst, 1e-5);
  }
}

}  // namespace
}  // namespace platform::test
