// The camera picture a camera tracker keeps for showing: only when asked, in colour, its
// bottom row first, numbered from 1, with the intrinsics of the camera for its size, and the
// one of the result the last poll took.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <thread>

#include "platform/ar/DataSet.h"
#include "platform/drivers/camera/CameraTracker.h"
#include "tests/platform/drivers/camera/CameraFixture.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

class CameraImageTest : public ::testing::Test {
 protected:
  CameraImageTest()
      : dir_(fs::temp_directory_path() /
             ("kitab-image-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~CameraImageTest() override { fs::remove_all(dir_); }

  // Frames of 64 x 48: red above, blue below, and the bright square the recogniser sees;
  // frame i has i + 1 green pixels at the start of its top row, to tell the frames apart.
  void writeFrames(int count) {
    for (int i = 0; i < count; ++i) {
      cv::Mat m(48, 64, CV_8UC3, cv::Scalar(0, 0, 200));        // BGR: red
      m(cv::Rect(0, 24, 64, 24)).setTo(cv::Scalar(200, 0, 0));  // blue
      m(cv::Rect(20, 10, 20, 20)).setTo(cv::Scalar(255, 255, 255));
      m(cv::Rect(0, 0, i + 1, 1)).setTo(cv::Scalar(0, 255, 0));  // green
      ASSERT_TRUE(cv::imwrite((dir_ / ("f" + std::to_string(i) + ".png")).string(), m));
    }
  }

  std::unique_ptr<CameraTracker> tracker(CameraTrackerOptions options) {
    std::string failure;
    std::unique_ptr<FrameSource> frames = openFrameSource(dir_.string(), failure);
    EXPECT_NE(frames, nullptr) << failure;
    return std::make_unique<CameraTracker>(
        std::move(frames), std::make_unique<SquareRecogniser>(),
        std::vector<PageSize>{PageSize{"square", kReferenceSide, kReferenceSide, kPrintedWidth}},
        std::move(options));
  }

  fs::path dir_;
};

// The RGBA of the picture's pixel at (x, y) from its top-left corner, as it reads.
std::array<int, 4> pixelAt(const CameraImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// How many green pixels start its top row: the frame's index + 1.
int frameMark(const CameraImage& image) {
  int n = 0;
  while (n < image.width && pixelAt(image, n, 0)[1] > 200 && pixelAt(image, n, 0)[0] < 50) ++n;
  return n;
}

TEST_F(CameraImageTest, LockstepKeepsTheColourPictureOfTheFrameItRecognised) {
  writeFrames(3);
  CameraTrackerOptions options;
  options.showImage = true;
  auto t = tracker(options);
  EXPECT_EQ(t->image(), nullptr) << "none before the first poll";
  ObjectTracker objects;
  for (int i = 0; i < 3; ++i) {
    std::vector<TrackingEvent> out;
    t->poll(0.0, objects, out);
    const CameraImage* image = t->image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
    ASSERT_EQ(image->rgba.size(), 64u * 48u * 4u);
    EXPECT_EQ(image->number, static_cast<std::uint64_t>(i + 1));
    EXPECT_EQ(frameMark(*image), i + 1);
    // Bottom row first: the picture's first bytes are its blue bottom-left corner.
    EXPECT_EQ((std::array<int, 4>{image->rgba[0], image->rgba[1], image->rgba[2], image->rgba[3]}),
              (std::array<int, 4>{0, 0, 200, 255}));
    EXPECT_EQ(pixelAt(*image, 63, 5), (std::array<int, 4>{200, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*image, 30, 20), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_FALSE(image->mirrored);
    const CameraIntrinsics expected = CameraIntrinsics::fromFieldOfView(64, 48);
    EXPECT_EQ(image->camera.width, 64);
    EXPECT_DOUBLE_EQ(image->camera.fx, expected.fx);
  }
  // The frames end: the last picture stays.
  std::vector<TrackingEvent> out;
  t->poll(0.0, objects, out);
  ASSERT_NE(t->image(), nullptr);
  EXPECT_EQ(t->image()->number, 3u);
}

TEST_F(CameraImageTest, ThreadedShowsThePictureOfTheResultThePollTook) {
  writeFrames(4);
  CameraTrackerOptions options;
  options.showImage = true;
  options.mode = CameraTrackerOptions::Mode::Threaded;
  options.camera = CameraIntrinsics{640, 480, 500.0, 500.0, 320.0, 240.0};
  auto t = tracker(options);
  ObjectTracker objects;
  std::uint64_t lastNumber = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!t->ended() && std::chrono::steady_clock::now() < deadline) {
    std::vector<TrackingEvent> out;
    t->poll(0.0, objects, out);
    const CameraImage* image = t->image();
    if (image != nullptr) {
      EXPECT_GE(image->number, lastNumber);
      lastNumber = image->number;
      // The picture is that of the frame the events were measured on.
      EXPECT_EQ(frameMark(*image), static_cast<int>(image->number));
      EXPECT_DOUBLE_EQ(image->camera.fx, 50.0) << "the calibrated camera, scaled to 64 wide";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(t->ended());
  ASSERT_NE(t->image(), nullptr);
  EXPECT_EQ(t->image()->number, 4u) << "the last picture outlasts the frames' end";
  EXPECT_EQ(frameMark(*t->image()), 4);
}

TEST_F(CameraImageTest, NoPictureUnlessAsked) {
  writeFrames(2);
  for (const auto mode :
       {CameraTrackerOptions::Mode::Lockstep, CameraTrackerOptions::Mode::Threaded}) {
    CameraTrackerOptions options;
    options.mode = mode;
    auto t = tracker(options);
    ObjectTracker objects;
    for (int i = 0; i < 20 && !t->ended(); ++i) {
      std::vector<TrackingEvent> out;
      t->poll(0.0, objects, out);
      EXPECT_EQ(t->image(), nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace
}  // namespace platform::test
