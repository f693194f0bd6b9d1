// A hand pressing a page's virtual button in a folder of camera frames, recognised end to end:
// the page tracker judges the button in each frame and the camera tracker presses and releases
// it, letting go before the page is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/ar/DataSet.h"
#include "platform/ar/vision/PageTracker.h"
#include "platform/ar/vision/TargetLibrary.h"
#include "platform/core/Log.h"
#include "platform/drivers/camera/CameraTracker.h"
#include "tests/support/vision/PageScenes.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

const PageButton kBreathe{"breathe", {0.69, 0.63, 0.27, 0.15}};

// A palm and four fingers of skin over the button's place in the frame.
void layHand(cv::Mat& frame, const PageCorners& corners, const GreyImage& page) {
  const float w = static_cast<float>(page.width);
  const float h = static_cast<float>(page.height);
  const std::vector<cv::Point2f> from = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  std::vector<cv::Point2f> to;
  for (const Vec2& c : corners) to.emplace_back(c.x, c.y);
  const cv::Mat m = cv::getPerspectiveTransform(from, to);
  std::vector<cv::Point2f> button = {
      {static_cast<float>(kBreathe.rect[0] + kBreathe.rect[2] / 2) * w,
       static_cast<float>(kBreathe.rect[1] + kBreathe.rect[3] / 2) * h},
      {static_cast<float>(kBreathe.rect[0]) * w, static_cast<float>(kBreathe.rect[1]) * h},
      {static_cast<float>(kBreathe.rect[0] + kBreathe.rect[2]) * w,
       static_cast<float>(kBreathe.rect[1]) * h}};
  std::vector<cv::Point2f> seen;
  cv::perspectiveTransform(button, seen, m);
  const double span = 1.3 * std::hypot(seen[2].x - seen[1].x, seen[2].y - seen[1].y);
  const cv::Point c(cvRound(seen[0].x), cvRound(seen[0].y));
  const auto r = [&](double f) { return std::max(1, cvRound(f * span)); };
  const cv::Scalar skin(175);
  cv::ellipse(frame, c, cv::Size(r(0.55), r(0.45)), 10, 0, 360, skin, -1, cv::LINE_AA);
  for (int f = 0; f < 4; ++f) {
    cv::ellipse(frame, cv::Point(c.x - r(0.4) + r(0.27) * f, c.y - r(0.7)),
                cv::Size(r(0.1), r(0.38)), 0, 0, 360, skin, -1, cv::LINE_AA);
  }
}

class PressedPageTest : public ::testing::Test {
 protected:
  PressedPageTest()
      : dir_(fs::temp_directory_path() /
             ("kitab-pressed-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~PressedPageTest() override { fs::remove_all(dir_); }

  // One frame a letter: O the page open, H a hand on its button, - no page.
  void writeFrames(const std::string& letters) {
    SceneLook look;
    look.coverage = 0.4;
    look.tilt = 0.15;
    look.maxRotation = 0.2;
    look.blur = 0.8;
    look.noise = 3.0;
    const PageScene scene = makePageScene(page_, look, 7);
    const GreyImage empty = makeEmptyScene(7);
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const GreyImage& grey = letters[i] == '-' ? empty : scene.frame;
      cv::Mat frame =
          cv::Mat(grey.height, grey.width, CV_8U, const_cast<std::uint8_t*>(grey.pixels.data()))
              .clone();
      if (letters[i] == 'H') layHand(frame, scene.corners[0], page_);
      char name[32];
      std::snprintf(name, sizeof name, "%03zu.png", i);
      ASSERT_TRUE(cv::imwrite((dir_ / name).string(), frame));
    }
  }

  // What each poll says: F found, L lost, P pressed, R released, . nothing.
  std::string run(std::size_t polls) {
    auto library =
        TargetLibrary::fromImages({{"lungs", page_, kDefaultPrintedWidth, {kBreathe}}}, log_);
    std::string failure;
    std::unique_ptr<FrameSource> frames = openFrameSource(dir_.string(), failure);
    EXPECT_NE(frames, nullptr) << failure;
    CameraTracker tracker(std::move(frames), makePageTracker(library),
                          {PageSize{"lungs", page_.width, page_.height, kDefaultPrintedWidth}}, {});
    ObjectTracker objects;
    std::string heard;
    for (std::size_t i = 0; i < polls; ++i) {
      std::vector<TrackingEvent> out;
      tracker.poll(0.0, objects, out);
      std::string said;
      for (const TrackingEvent& e : out) {
        const bool button =
            e.kind == TrackingEvent::Kind::Pressed || e.kind == TrackingEvent::Kind::Released;
        EXPECT_EQ(e.target, "lungs");
        EXPECT_EQ(e.button, button ? "breathe" : "");
        said += "FLPR"[static_cast<int>(e.kind)];
      }
      // A found each frame the page is seen goes without saying.
      if (said == "F" && !heard.empty()) said.clear();
      heard += said.empty() ? "." : said;
      heard += ' ';
    }
    return heard;
  }

  fs::path dir_;
  GreyImage page_ = makeTestPage(0);
  Log log_;
};

TEST_F(PressedPageTest, AHandOnTheButtonPressesItAndTakingItAwayReleasesIt) {
  writeFrames("OOOHHHHHOOOOO");
  EXPECT_EQ(run(13), "F . . . . FP . . . . FR . . ");
}

TEST_F(PressedPageTest, APageThatGoesWhileItsButtonIsPressedReleasesItBeforeItIsLost) {
  writeFrames("OOHHHHH----");
  EXPECT_EQ(run(11), "F . . . FP . . . . RL . ");
}

}  // namespace
}  // namespace platform::test
