// The speakers through SDL's real audio drivers: the disk driver writes what the device was
// given to a raw float file, so the test hears exactly what would have played.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/drivers/sdl/SdlAudioOutput.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

bool sdlHasAudioDriver(const char* name) {
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    if (std::strcmp(SDL_GetAudioDriver(i), name) == 0) return true;
  }
  return false;
}

// Waits for SDL's audio thread; a guard against a hang, not a measure of speed.
bool waitForDevice(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Writes all of `samples` in pieces of one 60 Hz frame, as the mixer does.
void writeInFrames(SampleRing& ring, const std::vector<float>& samples) {
  constexpr std::size_t kPiece = 800 * 2;
  for (std::size_t at = 0; at < samples.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, samples.size() - at);
    ASSERT_EQ(ring.write({samples.data() + at, n}), n) << "the ring was full at sample " << at;
  }
}

// The disk driver, writing to a file of its own and taking 1 ms per buffer, not real time.
class SdlDiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sdlHasAudioDriver("disk")) GTEST_SKIP() << "this SDL has no disk audio driver";
    std::string pattern = (fs::temp_directory_path() / "kitab-sdl-audio-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / "played.raw";
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "disk");
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  std::unique_ptr<SdlAudioOutput> openOutput(const SdlAudioOptions& options = {}) {
    std::string failure;
    auto output = SdlAudioOutput::open(failure, options);
    EXPECT_NE(output, nullptr) << failure;
    return output;
  }

  // Stereo frames of the file, read once the device is closed.
  std::vector<float> played() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    EXPECT_EQ(bytes.size() % (2 * sizeof(float)), 0u) << "the file ends inside a frame";
    return samples;
  }

  fs::path folder_;
  fs::path file_;
};

TEST_F(SdlDiskAudioTest, ASignalPlaysWholeAndInOrderAfterTheLeadingSilence) {
  constexpr std::size_t kFrames = 24000;  // half a second
  std::vector<float> signal(kFrames * 2, 0.0f);
  for (std::size_t i = 0; i < kFrames; ++i) {
    // A cosine, so the first sample is not silent and marks where the signal starts.
    signal[2 * i] =
        0.5f *
        static_cast<float>(std::cos(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000));
  }
  SdlAudioOptions options;
  options.ringSeconds = 1.0;
  options.prefillFrames = kFrames;  // nothing plays until the whole signal is in
  auto output = openOutput(options);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->sampleRate(), 48000);
  EXPECT_EQ(output->channels(), 2);
  EXPECT_TRUE(output->playing());
  writeInFrames(output->ring(), signal);
  ASSERT_TRUE(waitForDevice([&] { return output->framesPlayed() >= kFrames; }));
  EXPECT_EQ(output->framesPlayed(), kFrames);
  output.reset();

  const std::vector<float> file = played();
  std::size_t start = 0;
  while (start < file.size() && file[start] == 0.0f) ++start;
  ASSERT_LT(start, file.size()) << "nothing but silence was played";
  ASSERT_EQ(start % 2, 0u) << "the signal starts in the right channel";
  ASSERT_GE(file.size() - start, signal.size());
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < signal.size(); ++i) wrong += file[start + i] != signal[i];
  EXPECT_EQ(wrong, 0u) << "samples that differ from the signal, of " << signal.size();
  std::size_t loudAfter = 0;
  for (std::size_t i = start + signal.size(); i < file.size(); ++i) loudAfter += file[i] != 0.0f;
  EXPECT_EQ(loudAfter, 0u) << "only silence follows the signal";
}

TEST_F(SdlDiskAudioTest, ADryRingPlaysSilenceAndSoundResumesOnlyAfterThePrefill) {
  // Every sample distinct, so the file shows which piece played where.
  auto piece = [](std::size_t frames, float first) {
    std::vector<float> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      samples[2 * i] = first + static_cast<float>(i) * 1e-5f;
      samples[2 * i + 1] = -samples[2 * i];
    }
    return samples;
  };
  const std::vector<float> first = piece(2000, 0.1f);
  const std::vector<float> late = piece(1000, 0.3f);
  const std::vector<float> rest = piece(1000, 0.5f);

  auto output = openOutput();  // pre-fill 1600 frames, buffers of 1024
  ASSERT_NE(output, nullptr);
  SampleRing& ring = output->ring();
  ASSERT_EQ(ring.write(first), first.size());
  ASSERT_TRUE(waitForDevice([&] { return output->framesPlayed() == 2000; }));
  ASSERT_TRUE(waitForDevice([&] { return output->underruns() == 1; }));

  const std::uint64_t silentBefore = output->silentFrames();
  ASSERT_TRUE(waitForDevice([&] { return output->silentFrames() >= silentBefore + 4096; }))
      << "a dry ring plays silence";
  // Less than the pre-fill: the device goes on waiting.
  ASSERT_EQ(ring.write(late), late.size());
  const std::uint64_t silentWaiting = output->silentFrames();
  ASSERT_TRUE(waitForDevice([&] { return output->silentFrames() >= silentWaiting + 4096; }));
  EXPECT_EQ(output->framesPlayed(), 2000u);
  EXPECT_EQ(ring.available(), late.size());

  ASSERT_EQ(ring.write(rest), rest.size());
  ASSERT_TRUE(waitForDevice([&] { return output->framesPlayed() == 4000; }));
  ASSERT_TRUE(waitForDevice([&] { return output->underruns() == 2; }));
  output.reset();

  // The file holds two unbroken runs of sound: the first piece, then the late one and the
  // rest together.
  const std::vector<float> file = played();
  std::vector<std::vector<float>> runs;
  bool inRun = false;
  for (std::size_t i = 0; i + 1 < file.size(); i += 2) {
    const bool loud = file[i] != 0.0f || file[i + 1] != 0.0f;
    if (loud && !inRun) runs.emplace_back();
    if (loud) runs.back().insert(runs.back().end(), {file[i], file[i + 1]});
    inRun = loud;
  }
  std::vector<float> resumed = late;
  resumed.insert(resumed.end(), rest.begin(), rest.end());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], first);
  EXPECT_EQ(runs[1], resumed);
}

TEST_F(SdlDiskAudioTest, ARemovedDeviceClosesOnceAndTheMixGoesOnWithoutBlocking) {
  auto output = openOutput();
  ASSERT_NE(output, nullptr);
  const std::uint32_t id = output->deviceId();
  ASSERT_NE(id, 0u);

  EXPECT_FALSE(output->deviceRemoved(id + 1)) << "another device";
  EXPECT_TRUE(output->playing());
  EXPECT_EQ(output->removalNotice(), "");

  EXPECT_TRUE(output->deviceRemoved(id));
  EXPECT_FALSE(output->playing());
  EXPECT_EQ(output->deviceId(), 0u);
  EXPECT_FALSE(output->removalNotice().empty());
  EXPECT_EQ(output->removalNotice().find('\n'), std::string::npos) << "one line";
  EXPECT_FALSE(output->deviceRemoved(id)) << "already closed: nothing more to log";

  // Two seconds of frames into a quarter-second ring nobody reads: the mixer drops the rest.
  AudioMixer mixer;
  mixer.setOutput(output.get());
  for (int frame = 0; frame < 120; ++frame) mixer.advance(1.0f / 60);
  EXPECT_EQ(output->ring().space(), 0u);
  EXPECT_NEAR(static_cast<double>(mixer.droppedOutputFrames()), 96000.0 - 12000.0, 1.0);
  mixer.setOutput(nullptr);
}

TEST_F(SdlDiskAudioTest, ADeviceThatCannotOpenIsAReasonAndLeavesSDLClosed) {
  setenv("SDL_DISKAUDIOFILE", (folder_ / "no-such-folder" / "played.raw").c_str(), 1);
  std::string failure;
  EXPECT_EQ(SdlAudioOutput::open(failure), nullptr);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(failure.find('\n'), std::string::npos);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST(SdlAudioOutputTest, OpeningFailsWithAReasonInsteadOfACrash) {
  struct Case {
    const char* what;
    const char* driver;
    SdlAudioOptions options;
  };
  const Case cases[] = {
      {"an unknown driver", "no-such-driver", {}},
      {"no ring", nullptr, {.ringSeconds = 0}},
      {"a ring of no number", nullptr, {.ringSeconds = std::nan("")}},
      {"a ring of minutes", nullptr, {.ringSeconds = 600}},
      {"no device buffer", nullptr, {.bufferFrames = 0}},
      {"a device buffer past SDL's", nullptr, {.bufferFrames = 70000}},
      {"a negative pre-fill", nullptr, {.prefillFrames = -1}},
      {"a pre-fill the ring cannot hold", nullptr, {.ringSeconds = 0.05, .prefillFrames = 3000}},
      {"a device buffer the ring cannot hold",
       nullptr,
       {.ringSeconds = 0.05, .bufferFrames = 4096}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.driver != nullptr) SDL_SetHint(SDL_HINT_AUDIODRIVER, c.driver);
    std::string failure;
    EXPECT_EQ(SdlAudioOutput::open(failure, c.options), nullptr);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(failure.find('\n'), std::string::npos);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "nothing of SDL is left open";
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

}  // namespace
}  // namespace platform::test
