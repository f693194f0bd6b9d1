/*
 * Makes short clips with the ffmpeg command line, opens them with VideoFile and checks the stream
 * info, pictures, sound and error texts that come back. The fixture keeps one folder for the whole
 * suite, so a clip made by one test is reused by the next that asks for the same name. Pictures
 * are pulled one at a time until the reader reports the end or a fault, while sound is decoded in
 * one call into a float vector. Damaged inputs are written into the same folder as raw bytes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/video/VideoFile.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// True only if the shell could run ffmpeg and it exited with 0; its output is thrown away.
bool haveFfmpegCli() {
  return std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

// Clips made with the ffmpeg command line into a folder of this process, VP9 pictures and
// Opus sound in WebM: what Debian's ffmpeg both encodes and decodes.
class VideoFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("kitab-video-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // With an error code passed in, a failed removal is ignored rather than thrown during
    // teardown.
    fs::remove_all(dir_, ec);
  }
  void SetUp() override {
    if (!haveFfmpegCli()) GTEST_SKIP() << "the ffmpeg command line is not installed";
  }

  // `name` in the folder, made once with `inputs` (ffmpeg arguments before the output).
  static fs::path clip(const std::string& name, const std::string& inputs) {
    const fs::path out = dir_ / name;
    // The name alone decides whether a clip is made, so different inputs need different names or
    // the earlier clip comes back.
    if (!fs::exists(out)) {
      const std::string cmd = "ffmpeg -nostdin -v error -y " + inputs + " '" + out.string() + "'";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    return out;
  }
  // A red second at 10 frames a second with a 440 Hz tone.
  static fs::path redWithTone() {
    return clip("red-tone.webm",
                "-f lavfi -i color=c=red:s=64x48:r=10:d=1 "
                "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
                "-c:v libvpx-vp9 -c:a libopus -shortest");
  }
  // Blue above red, silent.
  static fs::path blueOverRed() {
    return clip("blue-over-red.webm",
                "-f lavfi -i color=c=red:s=64x48:r=10:d=1,"
                "drawbox=x=0:y=0:w=64:h=24:color=blue:t=fill -c:v libvpx-vp9 -an");
  }
  static fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path out = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(out, std::ios::binary) << bytes;
    return out;
  }
  static std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static inline fs::path dir_;
};

// Every picture of an open file, failing the test on a fault.
std::vector<VideoFrame> allFrames(VideoFile& video) {
  std::vector<VideoFrame> frames;
  for (;;) {
    VideoFrame frame;
    bool ended = false;
    const Status s = video.nextFrame(frame, ended);
    EXPECT_TRUE(s) << s.error();
    // The end is checked before the push, so the frame object passed to the ending call is not
    // counted as a picture.
    if (!s || ended) break;
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::array<int, 4> pixelAt(const VideoFrame& f, int x, int y) {
  // Rows are packed with four bytes a pixel: (32, 24) in a picture 64 wide starts at (24 * 64 +
  // 32) * 4 = 6272.
  const std::size_t at = (static_cast<std::size_t>(y) * f.width + x) * 4;
  return {f.rgba[at], f.rgba[at + 1], f.rgba[at + 2], f.rgba[at + 3]};
}

TEST_F(VideoFileTest, ReadsInfoFramesAndTimes) {
  VideoFile video;
  const Status s = video.open(redWithTone());
  ASSERT_TRUE(s) << s.error();
  EXPECT_NEAR(video.info().duration, 1.0, 0.05);
  EXPECT_DOUBLE_EQ(video.info().frameRate, 10.0);
  EXPECT_EQ(video.info().width, 64);
  EXPECT_EQ(video.info().height, 48);
  EXPECT_TRUE(video.info().hasAudio);

  const auto frames = allFrames(video);
  ASSERT_EQ(frames.size(), 10u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_NEAR(frames[i].time, 0.1 * static_cast<double>(i), 1e-3) << "frame " << i;
    ASSERT_EQ(frames[i].width, 64);
    ASSERT_EQ(frames[i].height, 48);
    ASSERT_EQ(frames[i].rgba.size(), 64u * 48u * 4u);
  }
  // Lossy coding shifts colours a little, so the red is checked against bounds rather than exact
  // values.
  const auto px = pixelAt(frames[5], 32, 24);
  EXPECT_GT(px[0], 230);
  EXPECT_LT(px[1], 25);
  EXPECT_LT(px[2], 25);
  EXPECT_EQ(px[3], 255);

  // Once ended it stays ended.
  VideoFrame after;
  bool ended = false;
  EXPECT_TRUE(video.nextFrame(after, ended));
  EXPECT_TRUE(ended);
}

TEST_F(VideoFileTest, BottomRowComesFirst) {
  VideoFile video;
  const Status s = video.open(blueOverRed());
  ASSERT_TRUE(s) << s.error();
  EXPECT_FALSE(video.info().hasAudio);
  const auto frames = allFrames(video);
  ASSERT_FALSE(frames.empty());
  // ffmpeg counts y from the top, so the box covers the upper 24 rows in blue. Row 2 being red and
  // row 45 blue shows that the stored rows run from the bottom up.
  const auto bottom = pixelAt(frames[0], 32, 2);
  const auto top = pixelAt(frames[0], 32, 45);
  EXPECT_GT(bottom[0], 200);
  EXPECT_LT(bottom[2], 50);
  EXPECT_LT(top[0], 50);
  EXPECT_GT(top[2], 200);

  // Starts with one sample so that the check for empty proves the call cleared it; a clip with no
  // sound is a success, not a fault.
  std::vector<float> sound{1.0f};
  const Status a = video.decodeAudio(sound);
  EXPECT_TRUE(a) << a.error();
  EXPECT_TRUE(sound.empty());
}

TEST_F(VideoFileTest, DecodesTheSoundToTheMixFormat) {
  VideoFile video;
  ASSERT_TRUE(video.open(redWithTone()));
  std::vector<float> sound;
  const Status s = video.decodeAudio(sound);
  ASSERT_TRUE(s) << s.error();
  // About a second of 48 kHz stereo.
  EXPECT_NEAR(static_cast<double>(sound.size()), 48000.0 * 2, 48000.0 * 2 * 0.05);
  // Sums squares for the root mean square below, which would be 0 for silence of the right length.
  double energy = 0;
  for (float v : sound) {
    ASSERT_TRUE(std::isfinite(v));
    energy += static_cast<double>(v) * v;
  }
  EXPECT_GT(std::sqrt(energy / static_cast<double>(sound.size())), 0.05);
}

TEST_F(VideoFileTest, BrokenFilesAreOneLineFaults) {
  const fs::path good = redWithTone();
  const std::string bytes = bytesOf(good);
  // A fixed seed gives the same noise on each run.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xff);
  const fs::path soundOnly =
      clip("tone.webm", "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -c:a libopus");
  struct Case {
    fs::path file;
    const char* fault;
  };
  const Case cases[] = {
      {dir_ / "missing.webm", "is missing"},
      {write("empty.webm", ""), "is empty"},
      {write("noise.webm", noise), "is not a video file that can be decoded"},
      {write("notes.webm", "These are not pictures.\n"), "is not a video file that can be decoded"},
      {soundOnly, "has no video stream"},
      {dir_, "is not a regular file"},
  };
  for (const Case& c : cases) {
    VideoFile video;
    const Status s = video.open(c.file);
    ASSERT_FALSE(s) << c.file;
    EXPECT_FALSE(video.isOpen());
    EXPECT_EQ(s.error(), c.file.string() + ": " + c.fault);
    EXPECT_EQ(s.error().find('\n'), std::string::npos);
  }
}

TEST_F(VideoFileTest, TruncatedFileEndsWithAFault) {
  const std::string bytes = bytesOf(redWithTone());
  const fs::path cut = write("cut.webm", bytes.substr(0, bytes.size() / 2));
  VideoFile video;
  Status s = video.open(cut);
  // Stays 0 if open itself fails, so the later check for more than 0 also requires the cut file to
  // open.
  std::size_t frames = 0;
  if (s) {
    for (;;) {
      VideoFrame frame;
      bool ended = false;
      s = video.nextFrame(frame, ended);
      if (!s || ended) break;
      ++frames;
    }
  }
  ASSERT_FALSE(s) << "read " << frames << " frames";
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(s.error().rfind(cut.string() + ": is truncated", 0), 0u) << s.error();
  EXPECT_GT(frames, 0u);  // what came before the cut was handed out

  // Sound is asked of the same object after its pictures ended in a fault, and must report the cut
  // too without handing out partial samples.
  std::vector<float> sound;
  const Status a = video.decodeAudio(sound);
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error().rfind(cut.string() + ": is truncated", 0), 0u) << a.error();
  EXPECT_TRUE(sound.empty());
}

}  // namespace
}  // namespace platform::test
