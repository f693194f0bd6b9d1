#include "AssetsFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/VideoClip.h"
#include "platform/audio/Wav.h"

namespace platform::test {
namespace {

TEST_F(AssetsTest, WavFileGivesAClipWithTheLengthOfItsSamples) {
  const std::vector<float> samples(8000 * 2, 0.25f);  // one second of stereo at 8 kHz
  std::filesystem::create_directories(root / "sounds");
  ASSERT_TRUE(writeWav16(root / "sounds/click.wav", samples, 8000, 2));
  AudioClip* clip = loadClean<AudioClip>("sounds/click.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "click");
  // Length counts frames, not single values: 16000 values over 2 channels are 8000 frames, which
  // at 8000 a second last 1.0 s. Leaving out the channels would give 2.0.
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleRate(), 8000);
}

TEST_F(AssetsTest, AWavClipIsReadOnceAndOnlyFromInsideTheContentFolder) {
  std::filesystem::create_directories(root / "sounds");
  ASSERT_TRUE(writeWav16(root / "sounds/click.wav", std::vector<float>(4000, 0.5f), 8000, 1));
  AudioClip* first = loadClean<AudioClip>("sounds/click.wav");
  AudioClip* again = loadClean<AudioClip>("sounds/click.wav");
  ASSERT_NE(first, nullptr);
  // Equal pointers show that the second load handed back the first clip instead of reading the
  // file again.
  EXPECT_EQ(first, again);
  EXPECT_EQ(assets.count(), 1u);
  EXPECT_NEAR(first->length(), 0.5f, 1e-4);

  struct Case {
    const char* path;
    const char* message;
  };
  // The third path begins inside the content folder: its first ".." returns to the root and the
  // second climbs above it. Looking only at the start of a path would let it through.
  const std::vector<Case> cases = {
      {"", "an empty content path"},
      {"../outside.wav", "leaves the content folder"},
      {"sounds/../../outside.wav", "leaves the content folder"},
      {"/etc/passwd", "is absolute"},
      {"sounds/missing.wav", "there is no asset 'sounds/missing.wav'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new collector for each case keeps the count of one fault from including earlier cases.
    DataFaults faults("scenes/lesson.json");
    EXPECT_EQ(load<AudioClip>(c.path, faults), nullptr);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.all()[0].message.find(c.message), std::string::npos)
        << faults.all()[0].message;
  }
  // The one asset is still click.wav; the refused paths added none.
  EXPECT_EQ(assets.count(), 1u);
}

TEST_F(AssetsTest, AFileThatIsNoWavIsAFaultOfTheSceneThatAsksForIt) {
  assets.setStandIns(false);  // as a check of the content has it
  write("sounds/fake.wav", "this is plain text, not a RIFF file");
  // The fault belongs to whoever holds the reference: its file and path are the scene's, and the
  // sound is named only in the message.
  DataFaults faults("scenes/lesson.json");
  EXPECT_EQ(assets.load("sounds/fake.wav", faults, "/objects/0/components/0/fields/clip/asset"),
            nullptr);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults.all()[0].file, "scenes/lesson.json");
  EXPECT_EQ(faults.all()[0].path, "/objects/0/components/0/fields/clip/asset");
  EXPECT_NE(faults.all()[0].message.find("sounds/fake.wav"), std::string::npos);
  EXPECT_EQ(assets.count(), 0u);
}

TEST_F(AssetsTest, ADamagedSoundStandsInAsSilenceWithAWarningNamingIt) {
  write("sounds/fake.wav", "this is plain text, not a RIFF file");
  write("sounds/empty.ogg", "");
  for (const char* path : {"sounds/fake.wav", "sounds/empty.ogg"}) {
    SCOPED_TRACE(path);
    DataFaults faults("scenes/lesson.json");
    auto* clip = dynamic_cast<AudioClip*>(assets.load(path, faults, "/clip"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->length(), 0.0f);
    EXPECT_FALSE(clip->hasSamples());
    EXPECT_TRUE(faults.empty());
    ASSERT_EQ(faults.warnings().size(), 1u);
    EXPECT_NE(faults.warnings()[0].message.find(path), std::string::npos);
    EXPECT_NE(faults.warnings()[0].message.find("stand-in"), std::string::npos);
  }
  // A sound that is not there at all is still a fault: the scene names something wrong.
  DataFaults faults("scenes/lesson.json");
  EXPECT_EQ(assets.load("sounds/none.wav", faults, "/clip"), nullptr);
  EXPECT_EQ(faults.size(), 1u);
}

TEST_F(AssetsTest, OggFilesAreClipsAsWavFilesAre) {
  assets.setStandIns(false);  // the damaged ones below are faults, as a check has them
  std::filesystem::create_directories(root / "sounds");
  // The recording is copied in because loads accept only paths inside the content folder.
  std::filesystem::copy_file(std::filesystem::path(KITAB_AUDIO_FIXTURES) / "stereo.ogg",
                             root / "sounds/music.ogg");
  AudioClip* clip = loadClean<AudioClip>("sounds/music.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "music");
  EXPECT_NEAR(clip->length(), 0.2f, 1e-6);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleRate(), 22050);

  // A WAV file under an .ogg name is a fault naming the file, as is an empty one.
  ASSERT_TRUE(writeWav16(root / "sounds/renamed.ogg", std::vector<float>(80, 0.5f), 8000, 1));
  write("sounds/empty.ogg", "");
  // The renamed file holds valid WAV data and still fails, so the extension decides how a sound is
  // read, not its content.
  for (const char* path : {"sounds/renamed.ogg", "sounds/empty.ogg"}) {
    SCOPED_TRACE(path);
    DataFaults faults("scenes/lesson.json");
    EXPECT_EQ(assets.load(path, faults, "/objects/0/components/0/fields/clip/asset"), nullptr);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.all()[0].path, "/objects/0/components/0/fields/clip/asset");
    EXPECT_NE(faults.all()[0].message.find(path), std::string::npos) << faults.all()[0].message;
  }
  EXPECT_EQ(assets.count(), 1u);
}

TEST_F(AssetsTest, ClipsWrittenAsLengths) {
  // This file gives no name, so the clip takes the file's stem, "narration"; the video's own
  // "name" wins over its stem, "intro".
  write("sounds/narration.json", R"({"type": "AudioClip", "fields": {"length": 3.5}})");
  write("videos/intro.json", R"({"type": "VideoClip", "name": "Intro", "fields": {"length": 12}})");
  AudioClip* sound = loadClean<AudioClip>("sounds/narration.json");
  VideoClip* video = loadClean<VideoClip>("videos/intro.json");
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(sound->name(), "narration");
  EXPECT_FLOAT_EQ(sound->length(), 3.5f);
  // A clip written as a length has a duration but nothing to play, so a length above 0 does not
  // imply samples.
  EXPECT_FALSE(sound->hasSamples());
  EXPECT_EQ(video->name(), "Intro");
  EXPECT_FLOAT_EQ(video->length(), 12.0f);
}

TEST_F(AssetsTest, ClipLengthFaults) {
  struct Case {
    const char* type;
    const char* fields;
    const char* path;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"AudioClip", "{}", "/fields/length", "is missing"},
      {"AudioClip", R"({"length": 0})", "/fields/length", "positive number of seconds"},
      {"VideoClip", R"({"length": -2})", "/fields/length", "positive number of seconds"},
      {"VideoClip", R"({"length": "long"})", "/fields/length", "expects a number"},
      {"VideoClip", R"({"length": 1, "file": "a.mp4"})", "/fields/file", "is not a member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    expectFault("clips/bad.json",
                std::string(R"({"type": ")") + c.type + R"(", "fields": )" + c.fields + "}",
                {"clips/bad.json", c.path, c.message});
  }
}

}  // namespace
}  // namespace platform::test
