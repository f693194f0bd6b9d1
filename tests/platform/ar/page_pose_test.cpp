/*
 * Tests how a page's pose is recovered from the homography that maps its reference picture to the
 * camera frame. Known poses are turned into homographies by projecting the four page corners
 * through a pinhole camera and solving for the matrix; poseFromHomography must then give the pose
 * back. The helpers before the first test form that chain, and all of them share the page size,
 * printed width and camera defined at the top. Other tests feed in disturbed corners, rescaled
 * matrices, and input for which there must be no pose. The last one converts frame corners to
 * image corners.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ar/PagePose.h"
#include "platform/core/math/Quaternion.h"

namespace platform {
namespace {

// An A4 page's reference image and its print.
constexpr int kRefWidth = 800;
// 1131 / 800 is close to the square root of 2, the ratio of A4's sides.
constexpr int kRefHeight = 1131;
// The width of the print in metres. One reference pixel is 0.21 / 800 = 0.0002625 m, which makes
// the page 0.297 m high.
constexpr double kPrinted = 0.21;

using Homography = std::array<double, 9>;

// The two focal lengths differ and the centre is not at (320, 240), so mixing up the axes or
// assuming a centred camera shows up as a wrong pose.
const CameraIntrinsics kCamera{640, 480, 520.0, 515.0, 318.5, 243.0};

// The page's rotation when it faces the camera squarely, upright: its width along the
// camera's x, its top edge up, its printed face towards the camera.
Quat facing() {
  // The page lies in its own x-z plane with +y out of the printed face and +z towards the top
  // edge. Turning by -90 degrees about x takes +y to -z, back to the camera, and +z to +y,
  // upwards.
  return angleAxis(-90.0f, kVec3Right);
}

// A reference pixel (x right, y down from the top-left) as a point of the page's own frame.
glm::dvec3 pagePoint(double u, double v) {
  // Metres per reference pixel. The origin is the middle of the page, so pixel (0, 0) becomes x =
  // -0.105 and z = 0.148.
  const double s = kPrinted / kRefWidth;
  return {(u - 0.5 * kRefWidth) * s, 0.0, (0.5 * kRefHeight - v) * s};
}

// Where a point of the page lands in the frame (x right, y down), the pinhole seen from the
// engine's frame: the camera looks along +z with +y up, so image rows grow as y falls.
glm::dvec2 project(const TargetPose& pose, const CameraIntrinsics& k, glm::dvec3 onPage) {
  // The constructor takes w first. The pose is stored in floats and widened here so that the
  // projection is computed in doubles.
  const glm::dquat r(pose.rotation.w, pose.rotation.x, pose.rotation.y, pose.rotation.z);
  const glm::dvec3 p = glm::dvec3(pose.position) + r * onPage;
  // A page centre at (0, 0, 0.4) lands on (318.5, 243). Points with negative z are projected as
  // well, not rejected; the tests for pages behind the camera depend on that.
  return {k.fx * p.x / p.z + k.cx, k.fy * -p.y / p.z + k.cy};
}

// The homography through four correspondences (h33 = 1), by Gaussian elimination.
Homography solveHomography(const std::array<glm::dvec2, 4>& from,
                           const std::array<glm::dvec2, 4>& to) {
  // Eight equations for the eight unknown entries, with the right-hand side in the ninth column.
  // No three of the from points may lie on a line, or the system has no single solution.
  double a[8][9] = {};
  for (int i = 0; i < 4; ++i) {
    const double x = from[i].x, y = from[i].y, u = to[i].x, v = to[i].y;
    // From u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1), multiplied out so that the unknowns stand
    // on the left and u alone on the right.
    const double rowU[9] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
    const double rowV[9] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
    for (int j = 0; j < 9; ++j) {
      a[2 * i][j] = rowU[j];
      a[2 * i + 1][j] = rowV[j];
    }
  }
  for (int c = 0; c < 8; ++c) {
    // The row swap is needed even for good input: the reference corner (0, 0) puts a zero in the
    // very first pivot position, and the division below would fail.
    int pivot = c;
    for (int r = c + 1; r < 8; ++r) {
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    }
    for (int j = 0; j < 9; ++j) std::swap(a[c][j], a[pivot][j]);
    // The column is cleared above the pivot as well as below it, so that no back substitution is
    // needed and each unknown is one division at the end.
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      // Columns before c are already zero in the pivot row, so they can be skipped.
      for (int j = c; j < 9; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Homography h{};
  for (int i = 0; i < 8; ++i) h[static_cast<std::size_t>(i)] = a[i][8] / a[i][i];
  h[8] = 1.0;
  return h;
}

// Top-left, top-right, bottom-right, bottom-left. frameCorners keeps this order, and
// solveHomography pairs the points by index.
const std::array<glm::dvec2, 4> kRefCorners = {glm::dvec2(0, 0), glm::dvec2(kRefWidth, 0),
                                               glm::dvec2(kRefWidth, kRefHeight),
                                               glm::dvec2(0, kRefHeight)};

std::array<glm::dvec2, 4> frameCorners(const TargetPose& pose) {
  std::array<glm::dvec2, 4> out;
  for (std::size_t i = 0; i < 4; ++i) {
    out[i] = project(pose, kCamera, pagePoint(kRefCorners[i].x, kRefCorners[i].y));
  }
  return out;
}

Homography homographyOf(const TargetPose& pose) {
  return solveHomography(kRefCorners, frameCorners(pose));
}

TEST(PagePose, RecoversThePoseAPageWasSeenFrom) {
  struct Case {
    const char* name;
    Vec3 position;
    Quat rotation;
  };
  const Vec3 ahead(0.0f, 0.0f, 0.4f);
  // The extra rotation stands on the right, so it acts about the page's own axes: Right tilts the
  // top edge, Forward turns the page about its height, and Up turns it within its plane.
  const std::vector<Case> cases = {
      {"frontal", ahead, facing()},
      {"top edge away 30", ahead, facing() * angleAxis(30.0f, kVec3Right)},
      {"top edge away 60", ahead, facing() * angleAxis(60.0f, kVec3Right)},
      {"top edge near 30", ahead, facing() * angleAxis(-30.0f, kVec3Right)},
      {"turned about its height 30", ahead, facing() * angleAxis(30.0f, kVec3Forward)},
      {"turned about its height 60", ahead, facing() * angleAxis(-60.0f, kVec3Forward)},
      {"turned in its plane 30", ahead, facing() * angleAxis(30.0f, kVec3Up)},
      {"turned in its plane 60", ahead, facing() * angleAxis(-60.0f, kVec3Up)},
      {"upside down", ahead, facing() * angleAxis(180.0f, kVec3Up)},
      {"near", {0.0f, 0.0f, 0.18f}, facing()},
      {"far", {0.0f, 0.0f, 2.5f}, facing() * angleAxis(20.0f, kVec3Right)},
      {"off centre", {0.15f, -0.1f, 0.6f}, facing() * angleAxis(15.0f, kVec3Forward)},
      {"lying on a table",
       {0.02f, -0.25f, 0.45f},
       facing() * angleAxis(55.0f, kVec3Right) * angleAxis(25.0f, kVec3Up)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetPose want{c.position, c.rotation};
    const std::optional<TargetPose> have =
        poseFromHomography(homographyOf(want), kCamera, kRefWidth, kRefHeight, kPrinted);
    ASSERT_TRUE(have.has_value());
    const float distance = glm::length(c.position);
    // The tolerance grows with the distance: 0.4 mm at 0.4 m, 2.5 mm at 2.5 m.
    EXPECT_LT(glm::length(have->position - want.position), 0.001f * distance);
    EXPECT_LT(angleBetween(have->rotation, want.rotation), 0.5f);
    const std::array<glm::dvec2, 4> corners = frameCorners(want);
    for (std::size_t i = 0; i < 4; ++i) {
      const glm::dvec2 p = project(*have, kCamera, pagePoint(kRefCorners[i].x, kRefCorners[i].y));
      // Position and rotation are also judged together, by whether the recovered pose puts the
      // corners back within half a pixel.
      EXPECT_LT(glm::length(p - corners[i]), 0.5) << "corner " << i;
    }
  }
}

TEST(PagePose, CornersMeasuredWithErrorsStillGiveARotationThatFitsThem) {
  // A measured homography is no rigid motion: its columns are neither of one length nor
  // square, and the nearest rotation must still fit what was measured.
  const TargetPose want{{0.04f, 0.03f, 0.35f}, facing() * angleAxis(35.0f, kVec3Right)};
  std::array<glm::dvec2, 4> corners = frameCorners(want);
  // Each corner is moved by a little under one pixel, in different directions, so no rigid motion
  // explains them all.
  const std::array<glm::dvec2, 4> errors = {glm::dvec2(0.8, -0.5), glm::dvec2(-0.6, 0.7),
                                            glm::dvec2(0.4, 0.9), glm::dvec2(-0.9, -0.3)};
  for (std::size_t i = 0; i < 4; ++i) corners[i] += errors[i];
  const std::optional<TargetPose> have = poseFromHomography(
      solveHomography(kRefCorners, corners), kCamera, kRefWidth, kRefHeight, kPrinted);
  ASSERT_TRUE(have.has_value());
  EXPECT_LT(angleBetween(have->rotation, want.rotation), 1.0f);
  EXPECT_LT(glm::length(have->position - want.position), 0.005f);
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::dvec2 p = project(*have, kCamera, pagePoint(kRefCorners[i].x, kRefCorners[i].y));
    EXPECT_LT(glm::length(p - corners[i]), 2.0) << "corner " << i;
  }
}

TEST(PagePose, ContentOnThePageStandsTowardsTheCamera) {
  const std::optional<TargetPose> pose = poseFromHomography(
      homographyOf({{0.0f, 0.0f, 0.5f}, facing() * angleAxis(40.0f, kVec3Right)}), kCamera,
      kRefWidth, kRefHeight, kPrinted);
  ASSERT_TRUE(pose.has_value());
  // With the 40 degree tilt, up becomes about (0, 0.64, -0.77) and top about (0, 0.77, 0.64).
  const Vec3 up = rotate(pose->rotation, kVec3Up);
  const Vec3 top = rotate(pose->rotation, kVec3Forward);
  EXPECT_LT(up.z, 0.0f);   // out of the face, back towards the camera
  EXPECT_GT(top.y, 0.0f);  // the top edge tilted away still points up
  EXPECT_GT(top.z, 0.0f);
}

TEST(PagePose, AHomographyScaledOrNegatedGivesTheSamePose) {
  const TargetPose want{{0.05f, 0.02f, 0.5f}, facing() * angleAxis(25.0f, kVec3Forward)};
  const Homography h = homographyOf(want);
  // A homography is defined only up to a non-zero factor, sign included. Neither the size of the
  // entries nor their sign may therefore decide the distance or whether the page is in front.
  for (const double factor : {1e-6, -1.0, -250.0, 1e6}) {
    SCOPED_TRACE(factor);
    Homography scaled = h;
    for (double& v : scaled) v *= factor;
    const std::optional<TargetPose> have =
        poseFromHomography(scaled, kCamera, kRefWidth, kRefHeight, kPrinted);
    ASSERT_TRUE(have.has_value());
    EXPECT_LT(glm::length(have->position - want.position), 0.0005f);
    EXPECT_LT(angleBetween(have->rotation, want.rotation), 0.5f);
  }
}

TEST(PagePose, NothingForWhatCannotBeAPageInFrontOfTheCamera) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Homography good = homographyOf({{0.0f, 0.0f, 0.4f}, facing()});
  Homography withNan = good;
  withNan[4] = nan;
  Homography withInf = good;
  withInf[2] = inf;
  struct Case {
    const char* name;
    Homography h;
  };
  // In the last case the half height of 0.148 m, tilted by 80 degrees, reaches 0.146 m along the
  // view. With the centre at 0.05 m the top edge is at 0.196 m and the bottom edge at -0.096 m,
  // behind the camera.
  const std::vector<Case> cases = {
      {"zero", Homography{}},
      {"a nan", withNan},
      {"an infinity", withInf},
      {"everything to one point", {0, 0, 100, 0, 0, 50, 0, 0, 1}},
      {"everything onto a line", {1, 1, 0, 1, 1, 0, 0, 0, 1}},
      {"one axis collapsed", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"behind the camera, facing it",
       homographyOf({{0.0f, 0.0f, -0.4f}, angleAxis(90.0f, kVec3Right)})},
      {"its back to the camera",
       homographyOf({{0.0f, 0.0f, 0.4f}, facing() * angleAxis(180.0f, kVec3Forward)})},
      {"across the camera's plane",
       homographyOf({{0.0f, 0.0f, 0.05f}, facing() * angleAxis(80.0f, kVec3Right)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(poseFromHomography(c.h, kCamera, kRefWidth, kRefHeight, kPrinted).has_value());
  }
}

TEST(PagePose, NothingForACameraOrPageThatCannotMeasure) {
  // This homography has a pose with the real camera and page, so each refusal below comes from the
  // one argument that was changed.
  const Homography good = homographyOf({{0.0f, 0.0f, 0.4f}, facing()});
  CameraIntrinsics noFocal = kCamera;
  noFocal.fx = 0.0;
  CameraIntrinsics nanCentre = kCamera;
  nanCentre.cy = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(poseFromHomography(good, noFocal, kRefWidth, kRefHeight, kPrinted));
  EXPECT_FALSE(poseFromHomography(good, nanCentre, kRefWidth, kRefHeight, kPrinted));
  EXPECT_FALSE(poseFromHomography(good, kCamera, 0, kRefHeight, kPrinted));
  EXPECT_FALSE(poseFromHomography(good, kCamera, kRefWidth, -1, kPrinted));
  EXPECT_FALSE(poseFromHomography(good, kCamera, kRefWidth, kRefHeight, 0.0));
  EXPECT_FALSE(poseFromHomography(good, kCamera, kRefWidth, kRefHeight,
                                  std::numeric_limits<double>::infinity()));
}

TEST(PagePose, ThePrintedWidthSetsTheDistance) {
  // The same picture of a page printed twice as wide is the page twice as far.
  const TargetPose want{{0.03f, 0.0f, 0.5f}, facing() * angleAxis(20.0f, kVec3Right)};
  // A picture fixes the position only in proportion to the page's size: the homography of a page
  // at 0.5 m, read with a width of 0.42 m, puts it at 1 m with the same rotation.
  const std::optional<TargetPose> twice =
      poseFromHomography(homographyOf(want), kCamera, kRefWidth, kRefHeight, 2.0 * kPrinted);
  ASSERT_TRUE(twice.has_value());
  EXPECT_LT(glm::length(twice->position - 2.0f * want.position), 0.001f);
  EXPECT_LT(angleBetween(twice->rotation, want.rotation), 0.5f);
}

TEST(PagePose, FrameCornersBecomeImageCornersFromTheBottomLeft) {
  // Top-left, top-right, bottom-right, bottom-left, y down, of a 480-high frame.
  const std::array<Vec2, 4> frame = {Vec2(100, 50), Vec2(300, 60), Vec2(310, 400), Vec2(90, 390)};
  const ImageCorners corners = toImageCorners(frame, 480);
  // The order changes along with the direction of y: bottom-left, top-left, top-right,
  // bottom-right. The frame's last corner (90, 390) comes first, as (90, 480 - 390) = (90, 90).
  const ImageCorners want = {Vec2(90, 90), Vec2(100, 430), Vec2(300, 420), Vec2(310, 80)};
  EXPECT_EQ(corners, want);
}

}  // namespace
}  // namespace platform
