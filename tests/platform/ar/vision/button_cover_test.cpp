// Judging a page's virtual buttons in generated camera frames whose true page corners are
// known: the printed picture is Visible, a hand over it is Covered, under other light it stays
// Visible, and a button out of the frame, too small or too oblique to tell is Unknown. Then
// the same through the page tracker.
#include "platform/ar/vision/ButtonCover.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/ar/vision/PageTracker.h"
#include "platform/ar/vision/TargetLibrary.h"
#include "platform/core/Log.h"
#include "tests/support/vision/PageScenes.h"

namespace platform {
namespace {

using Homography = std::array<double, 9>;

// The big page number, the drawing, and a blank strip above the bottom edge.
const PageButton kNumber{"number", {0.69, 0.63, 0.27, 0.15}};
const PageButton kDrawing{"drawing", {0.1, 0.55, 0.4, 0.25}};
const PageButton kBlank{"blank", {0.3, 0.955, 0.4, 0.03}};

// Maps page pixels to frame pixels, row by row in nine numbers. The corners must come top-left,
// top-right, bottom-right, bottom-left to pair with the page's own. Scale means nothing in a
// homography, so dividing by the last entry fixes that entry at 1.
Homography homographyOf(const GreyImage& page, const test::PageCorners& corners) {
  const float w = static_cast<float>(page.width);
  const float h = static_cast<float>(page.height);
  const std::vector<cv::Point2f> from = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  std::vector<cv::Point2f> to;
  for (const Vec2& c : corners) to.emplace_back(c.x, c.y);
  const cv::Matx33d m(cv::getPerspectiveTransform(from, to));
  Homography out{};
  for (int i = 0; i < 9; ++i) out[static_cast<std::size_t>(i)] = m.val[i] / m(2, 2);
  return out;
}

// Where a point of the page, as fractions of it, falls in the frame.
cv::Point2d placed(const Homography& h, const GreyImage& page, double u, double v) {
  const double x = u * page.width;
  const double y = v * page.height;
  // The perspective divisor, which differs from point to point on a tilted page and reaches zero
  // on the horizon.
  const double d = h[6] * x + h[7] * y + h[8];
  return {(h[0] * x + h[1] * y + h[2]) / d, (h[3] * x + h[4] * y + h[5]) / d};
}

// A hand laid over the button: a palm with four fingers and a thumb, lit from one side, its
// palm over the button's centre and as wide as the button is seen.
void drawHand(GreyImage& frame, const Homography& h, const GreyImage& page, const PageButton& b) {
  // Wraps the frame's pixels without copying them, so the hand is painted into the caller's image.
  cv::Mat m(frame.height, frame.width, CV_8U, frame.pixels.data());
  const cv::Point2d centre = placed(h, page, b.rect[0] + b.rect[2] / 2, b.rect[1] + b.rect[3] / 2);
  const cv::Point2d left = placed(h, page, b.rect[0], b.rect[1] + b.rect[3] / 2);
  const cv::Point2d right = placed(h, page, b.rect[0] + b.rect[2], b.rect[1] + b.rect[3] / 2);
  // A button seen 100 pixels wide gives a span of 120, and the palm's half width of 0.55 spans
  // makes it 132 wide, enough to overlap both sides.
  const double span = std::hypot(right.x - left.x, right.y - left.y) * 1.2;
  cv::Mat hand(m.size(), CV_8U, cv::Scalar(0));
  const cv::Point c(cvRound(centre.x), cvRound(centre.y));
  const auto r = [&](double f) { return std::max(1, cvRound(f * span)); };
  cv::ellipse(hand, c, cv::Size(r(0.55), r(0.5)), 0, 0, 360, cv::Scalar(255), -1);
  for (int f = 0; f < 4; ++f) {
    const cv::Point tip(c.x + r(-0.42 + 0.28 * f) - r(0.0), c.y - r(0.75));
    cv::ellipse(hand, tip, cv::Size(r(0.11), r(0.4)), -8 + 5 * f, 0, 360, cv::Scalar(255), -1);
  }
  cv::ellipse(hand, cv::Point(c.x + r(0.6), c.y + r(0.05)), cv::Size(r(0.35), r(0.1)), 30, 0, 360,
              cv::Scalar(255), -1);
  // The mask lets overlapping fingers and palm be painted once, in one shading. The grey comes
  // from the position alone, so nothing printed shows through: half a span right of the centre it
  // is 165 + 12.5, give or take 3.
  for (int y = 0; y < m.rows; ++y) {
    for (int x = 0; x < m.cols; ++x) {
      if (hand.at<std::uint8_t>(y, x) == 0) continue;
      // Skin, brighter towards the light, with a little texture.
      const double shade = 165.0 + 25.0 * (x - c.x) / span + 3.0 * std::sin(0.7 * x + 0.3 * y);
      m.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(shade);
    }
  }
}

// A page, a generated frame showing it, and the homography from its true corners. Judging with
// that homography keeps errors of page recognition out of the tests that call judgeButton
// directly.
struct Scene {
  GreyImage page = test::makeTestPage(0);
  test::PageScene scene;
  Homography homography{};
  explicit Scene(std::uint64_t seed, double coverage = 0.35) {
    test::SceneLook look;
    look.coverage = coverage;
    look.tilt = 0.2;
    look.maxRotation = 0.3;
    look.lighting = 0.2;
    scene = test::makePageScene(page, look, seed);
    homography = homographyOf(page, scene.corners[0]);
  }
};

// The pattern always comes from the clean page, while frame and homography are passed separately
// so that a test can alter either one alone.
ButtonSighting judged(const Scene& s, const GreyImage& frame, const PageButton& b,
                      const Homography& h) {
  return judgeButton(makeButtonPattern(b, s.page), frame, h, s.page.width, s.page.height);
}

TEST(ButtonCover, TheButtonsPictureIsVisibleAndAHandOverItCoversIt) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const Scene s(seed);
    for (const PageButton& b : {kNumber, kDrawing}) {
      SCOPED_TRACE(b.name);
      const ButtonSighting open = judged(s, s.scene.frame, b, s.homography);
      EXPECT_EQ(open.name, b.name);
      EXPECT_EQ(open.state, ButtonState::Visible) << open.score;
      EXPECT_GT(open.score, 0.7);
      // A new copy for each button, so that a picture never holds two hands and the scene's own
      // frame stays open.
      GreyImage covered = s.scene.frame;
      drawHand(covered, s.homography, s.page, b);
      const ButtonSighting hidden = judged(s, covered, b, s.homography);
      EXPECT_EQ(hidden.state, ButtonState::Covered) << hidden.score;
      // The hand over one button leaves the other as it was.
      const PageButton& other = b.name == kNumber.name ? kDrawing : kNumber;
      EXPECT_EQ(judged(s, covered, other, s.homography).state, ButtonState::Visible);
    }
  }
}

TEST(ButtonCover, OtherLightLeavesTheButtonVisible) {
  const Scene s(3);
  struct Light {
    const char* what;
    double gain, offset, slope;  // slope: grey levels across the frame
  } lights[] = {
      {"dim", 0.45, 0.0, 0.0}, {"bright", 1.3, 40.0, 0.0}, {"from one side", 0.8, 0.0, 60.0}};
  for (const Light& l : lights) {
    SCOPED_TRACE(l.what);
    GreyImage lit = s.scene.frame;
    for (int y = 0; y < lit.height; ++y) {
      for (int x = 0; x < lit.width; ++x) {
        std::uint8_t& p = lit.pixels[static_cast<std::size_t>(y * lit.width + x)];
        // Saturation clips where a plain cast would wrap round. Under "bright", a grey of 200
        // becomes 300 and is held at 255, as is everything above about 165, so the button must be
        // recognised with its light tones flattened. Under "from one side", 200 in the middle
        // column becomes 160 + 30 = 190.
        p = cv::saturate_cast<std::uint8_t>(p * l.gain + l.offset + l.slope * x / lit.width);
      }
    }
    EXPECT_EQ(judged(s, lit, kNumber, s.homography).state, ButtonState::Visible);
    EXPECT_EQ(judged(s, lit, kDrawing, s.homography).state, ButtonState::Visible);
  }
}

TEST(ButtonCover, WhatCannotBeToldIsUnknown) {
  const Scene s(2);
  // Homographies made from the true one: moved, shrunk or squashed in the frame.
  auto then = [&](const cv::Matx33d& after) {
    const cv::Matx33d h(s.homography.data());
    // The true homography acts first, then the change in frame pixels. The frame is not redrawn,
    // so only the claimed place of the button differs.
    const cv::Matx33d m = after * h;
    Homography out{};
    for (int i = 0; i < 9; ++i) out[static_cast<std::size_t>(i)] = m.val[i] / m(2, 2);
    return out;
  };
  const cv::Point2d at = placed(s.homography, s.page, kNumber.rect[0] + kNumber.rect[2] / 2,
                                kNumber.rect[1] + kNumber.rect[3] / 2);
  // The matrices are built around the button's centre, at. Subtracting at.x puts the centre on x =
  // 0, half out of the frame. The shrinking case moves the centre to the origin, scales by 0.06
  // and moves it back, so 100 pixels become 6 in place. Squashing maps y to 0.2y + 0.8at.y, which
  // leaves at.y where it was. In the horizon case the divisor 1 - x/at.x is zero at the centre.
  struct Case {
    const char* what;
    PageButton button;
    Homography homography;
  } cases[] = {
      {"across the left edge", kNumber, then(cv::Matx33d(1, 0, -at.x, 0, 1, 0, 0, 0, 1))},
      {"past the bottom edge", kNumber,
       then(cv::Matx33d(1, 0, 0, 0, 1, s.scene.frame.height - at.y + 5, 0, 0, 1))},
      {"too small", kNumber,
       then(cv::Matx33d(0.06, 0, at.x, 0, 0.06, at.y, 0, 0, 1) *
            cv::Matx33d(1, 0, -at.x, 0, 1, -at.y, 0, 0, 1))},
      {"seen edge on", kNumber, then(cv::Matx33d(1, 0, 0, 0, 0.2, 0.8 * at.y, 0, 0, 1))},
      {"the horizon through it", kNumber, then(cv::Matx33d(1, 0, 0, 0, 1, 0, -1.0 / at.x, 0, 1))},
      {"too plain to compare", kBlank, s.homography},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ButtonSighting seen = judged(s, s.scene.frame, c.button, c.homography);
    EXPECT_EQ(seen.state, ButtonState::Unknown) << seen.score;
    EXPECT_EQ(seen.score, 0.0);
  }
  // A plain region yields no samples at all, which is why the blank strip is Unknown even with the
  // true homography.
  EXPECT_TRUE(makeButtonPattern(kBlank, s.page).samples.empty());
  EXPECT_EQ(makeButtonPattern(kNumber, s.page).samples.size(),
            static_cast<std::size_t>(kButtonPatternSide * kButtonPatternSide));
}

// Here the homography is the tracker's own measurement; the true one only places the hand.
// Sightings are expected in the order the buttons were given to the library, with the blank one
// still listed as Unknown.
TEST(ButtonCover, ThePageTrackerJudgesEachButtonOfThePagesItReports) {
  Log log;
  const GreyImage page = test::makeTestPage(0);
  auto library = TargetLibrary::fromImages(
      {{"page", page, kDefaultPrintedWidth, {kNumber, kDrawing, kBlank}}}, log);
  ASSERT_EQ(library->count(), 1u);
  ASSERT_EQ(library->target(0).buttons.size(), 3u);
  auto tracker = makePageTracker(library, PageTrackerOptions{.stills = true});
  const Scene s(4, 0.4);
  GreyImage covered = s.scene.frame;
  drawHand(covered, s.homography, s.page, kNumber);
  const ButtonState expected[2][3] = {
      {ButtonState::Visible, ButtonState::Visible, ButtonState::Unknown},
      {ButtonState::Covered, ButtonState::Visible, ButtonState::Unknown}};
  const GreyImage* frames[2] = {&s.scene.frame, &covered};
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f == 0 ? "open" : "covered");
    const FrameReport report = tracker->process(*frames[f]);
    // The page must still be recognised with the hand on it. These assertions stop the test before
    // an empty list is indexed.
    ASSERT_EQ(report.seen.size(), 1u);
    const std::vector<ButtonSighting>& buttons = report.seen[0].buttons;
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0].name, "number");
    EXPECT_EQ(buttons[2].name, "blank");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(buttons[i].state, expected[f][i]) << i;
  }
}

}  // namespace
}  // namespace platform
