/*
 * Steps the audio mixer through frames of chosen length and checks the samples it produces, both
 * in its recording and in an output device's ring. A test starts sources on the fixture's clips,
 * advances time with `seconds(step, count)`, then measures the peak, the RMS or single samples.
 * The mixer is shared by the helper and the test bodies, so a recording is read before the next
 * one is started, and a loop that makes a source destroys it before its next case. The soft
 * limiter is also tested alone, without a mixer.
 */
#include <filesystem>
#include <limits>

#include "AudioFixture.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SampleRing.h"
#include "platform/audio/SoftLimiter.h"
#include "platform/audio/Wav.h"

namespace platform::test {
namespace {

constexpr int kRate = 44100;

class MixTest : public AudioTest {
 protected:
  // Plays `s` for half a second while recording mono at kRate and returns the recording.
  const std::vector<float>& recordHalfSecond() {
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // need a void function. The result refers to the mixer's own samples, so callers finish with
    // it before they record again.
    EXPECT_TRUE(mixer->startRecording(kRate, 1).isOk());
    seconds(0.1f, 5);
    mixer->stopRecording();
    return mixer->recordedSamples();
  }
};

TEST_F(MixTest, SineComesOutAtItsAmplitudeScaledByVolume) {
  struct Case {
    const char* name;
    int clipRate;
    float volume;
    float expected;
  };
  const std::vector<Case> cases = {
      {"same rate, full volume", kRate, 1.0f, 0.5f},
      {"same rate, half volume", kRate, 0.5f, 0.25f},
      {"resampled from a lower rate", 22050, 1.0f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource& s = source(&sineClip(0.5f, 2.0f, c.clipRate));
    s.setVolume(c.volume);
    s.play();
    const auto& mix = recordHalfSecond();
    // 0.5 s of mono is 22050 samples whatever the clip's own rate is.
    ASSERT_EQ(mix.size(), static_cast<std::size_t>(kRate / 2));
    EXPECT_NEAR(peak(mix), c.expected, c.expected * 0.01f);
    // A sine's RMS is its peak over the square root of 2, so 0.5 gives about 0.354. Together with
    // the peak this catches a wave of the right height but the wrong shape.
    EXPECT_NEAR(rms(mix), c.expected / std::sqrt(2.0f), c.expected * 0.01f);
    // Only 0.5 s of the 2 s clip has played, so a source left alive would sound in the next case
    // too.
    lesson->destroy(s.sceneObject());
    seconds(0.01f);
  }
}

TEST_F(MixTest, OnlyAudibleSourcesAreHeard) {
  struct Case {
    const char* name;
    std::function<void(AudioSource&)> prepare;
  };
  // Except in the stopped case, the source is started first, so the silence comes from the state
  // under test and not from a source that never ran.
  const std::vector<Case> cases = {
      {"muted",
       [](AudioSource& s) {
         s.play();
         s.setMute(true);
       }},
      {"volume zero",
       [](AudioSource& s) {
         s.play();
         s.setVolume(0);
       }},
      {"paused",
       [](AudioSource& s) {
         s.play();
         s.pause();
       }},
      {"stopped", [](AudioSource&) {}},
      {"disabled",
       [](AudioSource& s) {
         s.play();
         s.setEnabled(false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource& s = source(&sineClip(0.5f, 2.0f));
    c.prepare(s);
    EXPECT_EQ(peak(recordHalfSecond()), 0.0f);
    lesson->destroy(s.sceneObject());
    seconds(0.01f);
  }
}

TEST_F(MixTest, MutedSourceComesBackWhereItHasGotTo) {
  AudioSource& s = source(&sineClip(0.5f, 1.0f));
  s.play();
  s.setMute(true);
  // Half of the 1 s clip passes unheard. The position has to move on while muted, or the clip
  // would end later than the checks below expect.
  seconds(0.1f, 5);
  s.setMute(false);
  ASSERT_TRUE(mixer->startRecording(kRate, 1).isOk());
  seconds(0.1f, 6);  // the clip ends after 0.5 s more
  const auto& mix = mixer->recordedSamples();
  // The clip ends at sample 22050 of the 26460 recorded. The loud part is judged up to 10 samples
  // before that and the silence from one sample after it, which leaves the end itself some room.
  EXPECT_GT(peak(std::vector<float>(mix.begin(), mix.begin() + kRate / 2 - 10)), 0.45f);
  EXPECT_EQ(peak(mix, kRate / 2 + 1), 0.0f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(MixTest, SourcesAddAndMonoFeedsBothChannels) {
  source(&sineClip(0.25f, 2.0f)).play();
  source(&sineClip(0.25f, 2.0f)).play();
  source(&silentClip(2.0f)).play();  // a clip without samples is silence
  ASSERT_TRUE(mixer->startRecording(kRate, 2).isOk());
  seconds(0.1f, 2);
  const auto& mix = mixer->recordedSamples();
  ASSERT_EQ(mix.size(), static_cast<std::size_t>(2 * kRate / 5));
  // Two equal sines in phase add up to 0.25 + 0.25, and the third source adds nothing.
  EXPECT_NEAR(peak(mix), 0.5f, 0.005f);
  for (std::size_t f = 0; f < mix.size() / 2; f += 97) EXPECT_EQ(mix[2 * f], mix[2 * f + 1]);
}

TEST_F(MixTest, ManyLoudSourcesAreLimitedSoftlyBelowFullScale) {
  for (int i = 0; i < 8; ++i) source(&sineClip(0.5f, 2.0f)).play();  // 4 x full scale, in phase
  // A stereo clip at half the mix rate brings downmixing and resampling into the same overloaded
  // sum.
  source(&sineClip(0.3f, 2.0f, 22050, 2)).play();
  const auto& mix = recordHalfSecond();
  EXPECT_LE(peak(mix), 1.0f);
  EXPECT_GT(peak(mix), 0.99f);
  EXPECT_LT(softLimit(1.0f), 0.96f) << "full scale in is bent below it";
}

TEST_F(MixTest, AStereoClipAtTheMixRateLoopsSampleForSample) {
  // 100 frames of a ramp, left rising and right falling, looping into a stereo recording.
  std::vector<float> ramp;
  for (int f = 0; f < 100; ++f) {
    ramp.push_back(0.005f * static_cast<float>(f));
    ramp.push_back(-0.005f * static_cast<float>(f));
  }
  clips.push_back(std::make_unique<AudioClip>("ramp", kRate, 2, ramp));
  AudioSource& s = source(clips.back().get());
  s.setLoop(true);
  s.play();
  ASSERT_TRUE(mixer->startRecording(kRate, 2).isOk());
  seconds(0.01f);  // 441 frames: four wraps and a bit
  const auto& mix = mixer->recordedSamples();
  ASSERT_EQ(mix.size(), 2u * 441u);
  for (std::size_t f = 0; f < 441; ++f) {
    SCOPED_TRACE(f);
    // Frame 100 must hold the ramp's frame 0 again, and frame 440 its frame 40. The ramp stays
    // below 0.5, which the limiter passes unchanged, so samples can be compared directly.
    EXPECT_NEAR(mix[2 * f], 0.005f * static_cast<float>(f % 100), 1e-6f);
    EXPECT_NEAR(mix[2 * f + 1], -0.005f * static_cast<float>(f % 100), 1e-6f);
  }
}

TEST(SoftLimiterTest, QuietSamplesPassAndLoudOnesBendTowardsFullScale) {
  // Both knees are in the list: a sample exactly at the knee still passes unchanged.
  for (const float quiet : {0.0f, 0.25f, -0.5f, kLimiterKnee, -kLimiterKnee}) {
    EXPECT_EQ(softLimit(quiet), quiet);
  }
  float previous = kLimiterKnee;
  for (float x = 0.81f; x < 20.0f; x *= 1.1f) {
    const float y = softLimit(x);
    EXPECT_GE(y, previous) << x;  // never falls, so loud stays at least as loud as less loud
    EXPECT_LE(y, 1.0f) << x;
    EXPECT_EQ(softLimit(-x), -y);
    previous = y;
  }
  // A step of 1e-4 past the knee may be off by a tenth of that step at most, so the curve leaves
  // its straight part with a slope near 1.
  EXPECT_NEAR(softLimit(kLimiterKnee + 1e-4f), kLimiterKnee + 1e-4f, 1e-5f) << "no corner";
  EXPECT_EQ(softLimit(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(softLimit(std::numeric_limits<float>::infinity()), 1.0f);
  EXPECT_EQ(softLimit(-std::numeric_limits<float>::infinity()), -1.0f);
}

TEST_F(MixTest, LoopingSourceKeepsSoundingAcrossItsEnd) {
  // The first wrap comes at 0.25 s, in the middle of the third 0.1 s step.
  AudioSource& s = source(&sineClip(0.5f, 0.25f));
  s.setLoop(true);
  s.play();
  const auto& mix = recordHalfSecond();
  // No gap anywhere, not even where a wrap falls inside a frame.
  const std::size_t window = kRate / 100;
  // Fifty windows of 441 samples, 10 ms each, cover the recording. A silent window fails here,
  // though the peak of the whole recording would not show it.
  for (std::size_t at = 0; at + window <= mix.size(); at += window) {
    SCOPED_TRACE(at);
    const std::vector<float> part(mix.begin() + static_cast<std::ptrdiff_t>(at),
                                  mix.begin() + static_cast<std::ptrdiff_t>(at + window));
    EXPECT_GT(peak(part), 0.45f);
  }
}

TEST_F(MixTest, RecordingIsOptInAndWritesA16BitFile) {
  source(&sineClip(0.5f, 2.0f)).play();
  seconds(0.1f, 3);
  EXPECT_FALSE(mixer->isRecording());
  EXPECT_TRUE(mixer->recordedSamples().empty());
  EXPECT_FALSE(mixer->startRecording(kRate, 6).isOk());
  EXPECT_FALSE(mixer->startRecording(10, 1).isOk());

  ASSERT_TRUE(mixer->startRecording(kRate, 2).isOk());
  seconds(0.1f, 5);
  mixer->stopRecording();
  seconds(0.1f, 5);  // not recorded
  const auto path = std::filesystem::path(::testing::TempDir()) / "kitab_mix_test.wav";
  ASSERT_TRUE(mixer->writeRecording(path).isOk());
  std::unique_ptr<AudioClip> clip;
  ASSERT_TRUE(readWavFile(path, clip).isOk());
  std::filesystem::remove(path);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleRate(), kRate);
  // Five of the ten steps since the start fell inside the recording, so the file lasts 0.5 s and
  // not 1 s.
  EXPECT_NEAR(clip->length(), 0.5f, 1e-4);
  EXPECT_NEAR(peak(clip->samples()), 0.5f, 0.005f);
}

// An output device that pulls nothing: its ring holds all the mixer wrote.
class RingOutput final : public AudioOutput {
 public:
  // Takes the format as given, unchecked, so that a test can offer the mixer a rate or channel
  // count that makes no sense.
  RingOutput(int rate, int channels, std::size_t capacity)
      : rate_(rate), channels_(channels), ring_(capacity) {}
  int sampleRate() const override { return rate_; }
  int channels() const override { return channels_; }
  SampleRing& ring() override { return ring_; }

  // Takes out what the ring holds and leaves it empty. The resize trims the result to the count
  // the read returned.
  std::vector<float> drain() {
    std::vector<float> out(ring_.available());
    out.resize(ring_.read(out));
    return out;
  }

 private:
  int rate_;
  int channels_;
  SampleRing ring_;
};

TEST_F(MixTest, OutputRingGetsTheMixOfEveryFrameAdvanced) {
  struct Case {
    const char* name;
    int rate;
    int channels;
  };
  const std::vector<Case> cases = {{"mono", 44100, 1}, {"stereo at 48 kHz", 48000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource& s = source(&sineClip(0.5f, 2.0f));
    s.play();
    // About a million samples, far more than the 17440 the longer case needs, so nothing is
    // dropped for want of room.
    RingOutput out(c.rate, c.channels, 1 << 20);
    mixer->setOutput(&out);
    ASSERT_TRUE(mixer->startRecording(c.rate, c.channels).isOk());
    // Frame lengths whose sample counts do not come out whole.
    seconds(1.0f / 60, 7);
    // At 44100 Hz this step is 573.3 frames. Rounding each step alone would lose 1.5 frames over
    // the five, so the fraction has to be carried on.
    seconds(0.013f, 5);
    mixer->stopRecording();
    const std::vector<float> played = out.drain();
    const auto frames = static_cast<std::size_t>(std::llround((7.0 / 60 + 5 * 0.013) * c.rate));
    ASSERT_EQ(played.size(), frames * c.channels);
    EXPECT_EQ(played, mixer->recordedSamples());
    EXPECT_NEAR(peak(played), 0.5f, 0.005f);
    EXPECT_EQ(mixer->droppedOutputFrames(), 0u);

    // `out` dies at the end of this pass, so the mixer must let go of its pointer first. The ring
    // was just drained, so a sample found after the next step would be a new one.
    mixer->setOutput(nullptr);
    seconds(0.1f);
    EXPECT_EQ(out.ring().available(), 0u);
    lesson->destroy(s.sceneObject());
    seconds(0.01f);
  }
}

TEST_F(MixTest, SilenceIsWrittenToo) {
  RingOutput out(8000, 2, 4096);
  mixer->setOutput(&out);
  seconds(0.1f, 2);
  const std::vector<float> played = out.drain();
  // 0.2 s at 8000 Hz is 1600 frames of two samples, written although no source exists.
  EXPECT_EQ(played.size(), 2u * 1600);
  EXPECT_EQ(peak(played), 0.0f);
}

TEST_F(MixTest, AFullRingTakesWholeFramesAndTheRestIsDropped) {
  source(&sineClip(0.5f, 2.0f)).play();
  RingOutput out(8000, 2, 1001);  // room for 500 frames and one odd sample
  mixer->setOutput(&out);
  // 500 of these frames fit and 300 are counted as dropped. The odd slot stays empty, since half a
  // frame would swap left and right from then on.
  seconds(0.1f);  // 800 frames
  EXPECT_EQ(out.ring().available(), 1000u);
  EXPECT_EQ(mixer->droppedOutputFrames(), 300u);
  // The device catches up: the next frame is written whole and stays in step.
  ASSERT_EQ(out.drain().size(), 1000u);
  seconds(0.05f);  // 400 frames
  EXPECT_EQ(out.ring().available(), 800u);
  // The count is not reset between steps: it stays at 300 because the later 400 frames all fit.
  EXPECT_EQ(mixer->droppedOutputFrames(), 300u);
}

TEST_F(MixTest, AnOutputOfNoSensibleFormatGetsNothing) {
  for (const auto& [rate, channels] :
       std::vector<std::pair<int, int>>{{0, 2}, {-44100, 2}, {44100, 0}, {44100, -1}, {10, 1}}) {
    SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
    RingOutput out(rate, channels, 4096);
    mixer->setOutput(&out);
    seconds(0.1f);
    EXPECT_EQ(out.ring().available(), 0u);
    mixer->setOutput(nullptr);
  }
}

}  // namespace
}  // namespace platform::test
