/*
 * Checks how a camera picture is scaled, cropped and mirrored to fill a viewport, and that the
 * projection matrix draws 3D points where the picture shows them. A PictureFit carries the two
 * sizes and the mirror flag; its scale, uv and toViewport are tested on their own first. The
 * projection test then takes its expected positions from toViewport, so when both fail, the fit is
 * the place to start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ar/CameraView.h"

namespace platform {
namespace {

PictureFit fitOf(int pw, int ph, int vw, int vh, bool mirrored = false) {
  PictureFit f;
  f.pictureWidth = pw;
  f.pictureHeight = ph;
  f.viewWidth = vw;
  f.viewHeight = vh;
  f.mirrored = mirrored;
  return f;
}

TEST(CameraViewTest, APictureFillsTheViewportCroppedEvenly) {
  struct Case {
    const char* name;
    PictureFit fit;
    float scale;
    Rect uv;
  };
  // The larger of the two size ratios is the scale, so no part of the viewport stays bare. For
  // 640x480 in 1280x720 the ratios are 2 and 1.5; at 2 the picture is 960 high, 240 too many, and
  // 120 / 960 = 0.125 is cut at top and bottom. In 480x640 the ratio 4/3 makes it 853.3 wide, and
  // 186.7 / 853.3 = 0.21875 is cut at either side.
  const std::vector<Case> cases = {
      {"same shape", fitOf(640, 480, 1280, 960), 2.0f, {{0, 0}, {1, 1}}},
      {"wider view: top and bottom cropped",
       fitOf(640, 480, 1280, 720),
       2.0f,
       {{0, 0.125f}, {1, 0.875f}}},
      {"taller view: sides cropped",
       fitOf(640, 480, 480, 640),
       4.0f / 3.0f,
       {{0.21875f, 0}, {0.78125f, 1}}},
      {"mirrored: left and right swapped",
       fitOf(640, 480, 1280, 720, true),
       2.0f,
       {{1, 0.125f}, {0, 0.875f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.fit.scale(), c.scale);
    const Rect uv = c.fit.uv();
    EXPECT_NEAR(uv.min.x, c.uv.min.x, 1e-6f);
    EXPECT_NEAR(uv.min.y, c.uv.min.y, 1e-6f);
    EXPECT_NEAR(uv.max.x, c.uv.max.x, 1e-6f);
    EXPECT_NEAR(uv.max.y, c.uv.max.y, 1e-6f);
  }
}

TEST(CameraViewTest, PicturePixelsLandWhereTheFittedPictureShowsThem) {
  const PictureFit fit = fitOf(640, 480, 1280, 720);
  // The picture's top-left corner is 120 screen pixels above the top of the screen.
  EXPECT_EQ(fit.toViewport({0, 0}), Vec2(0, 840));
  EXPECT_EQ(fit.toViewport({320, 240}), Vec2(640, 360));
  // Picture rows grow downwards and viewport rows upwards: y = 840 - 2 * 480 = -120.
  EXPECT_EQ(fit.toViewport({640, 480}), Vec2(1280, -120));
  const PictureFit mirrored = fitOf(640, 480, 1280, 720, true);
  EXPECT_EQ(mirrored.toViewport({0, 0}), Vec2(1280, 840));
}

// Where the engine draws a camera-space point (looking along -z) with the projection, in
// viewport pixels from the bottom-left.
Vec2 drawnAt(const Mat4& projection, const PictureFit& fit, Vec3 cameraSpace) {
  const Vec4 clip = projection * Vec4(cameraSpace, 1.0f);
  // Dividing by w applies the perspective. The result runs from -1 to 1 across the viewport, so 0
  // lands at pixel 640 of 1280.
  const Vec2 ndc = Vec2(clip) / clip.w;
  return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(fit.viewWidth),
          (ndc.y + 1.0f) * 0.5f * static_cast<float>(fit.viewHeight)};
}

TEST(CameraViewTest, TheProjectionDrawsAPointWhereTheCameraPictureShowsIt) {
  CameraIntrinsics camera;
  camera.width = 640;
  camera.height = 480;
  camera.fx = 610;
  camera.fy = 605;
  camera.cx = 331;  // off centre, as a calibrated camera's is
  camera.cy = 229;
  const std::vector<Vec3> points = {
      {0, 0, -0.5f}, {0.1f, 0.05f, -0.4f}, {-0.2f, -0.1f, -0.8f}, {0.05f, -0.12f, -0.3f}};
  for (const PictureFit& fit : {fitOf(640, 480, 1280, 720), fitOf(640, 480, 600, 800),
                                fitOf(320, 240, 1280, 720), fitOf(640, 480, 1280, 720, true)}) {
    SCOPED_TRACE(std::to_string(fit.pictureWidth) + "x" + std::to_string(fit.pictureHeight) +
                 " in " + std::to_string(fit.viewWidth) + "x" + std::to_string(fit.viewHeight) +
                 (fit.mirrored ? " mirrored" : ""));
    const Mat4 projection = pictureProjection(camera, fit, 0.02f, 50.0f);
    // The intrinsics belong to a 640x480 picture; the 320x240 fit needs them brought to its own
    // size before a pixel can be computed.
    const CameraIntrinsics c = camera.scaledTo(fit.pictureWidth, fit.pictureHeight);
    for (const Vec3& p : points) {
      // The pinhole camera's picture: x right, y down, the point at depth -z.
      const Vec2 pixel(static_cast<float>(c.cx + c.fx * p.x / -p.z),
                       static_cast<float>(c.cy - c.fy * p.y / -p.z));
      // The first point lies on the camera's axis and so falls on (331, 229). In the 1280x720 fit
      // that becomes x = 662 and y = 840 - 458 = 382.
      const Vec2 want = fit.toViewport(pixel);
      const Vec2 have = drawnAt(projection, fit, p);
      EXPECT_NEAR(have.x, want.x, 1e-2f);
      EXPECT_NEAR(have.y, want.y, 1e-2f);
    }
    // Depth still runs from the near plane to the far one.
    const Vec4 nearPoint = projection * Vec4(0, 0, -0.02f, 1);
    const Vec4 farPoint = projection * Vec4(0, 0, -50.0f, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
  }
}

TEST(CameraViewTest, SizesOrPlanesThatCannotBeFittedGiveTheIdentity) {
  const CameraIntrinsics camera = CameraIntrinsics::fromFieldOfView(640, 480);
  EXPECT_EQ(pictureProjection(camera, fitOf(0, 480, 1280, 720), 0.1f, 10.0f), Mat4(1.0f));
  EXPECT_EQ(pictureProjection(camera, fitOf(640, 480, 1280, 0), 0.1f, 10.0f), Mat4(1.0f));
  EXPECT_EQ(pictureProjection(camera, fitOf(640, 480, 1280, 720), 0.0f, 10.0f), Mat4(1.0f));
  // A far plane nearer than the near plane is refused just as a near plane at zero is.
  EXPECT_EQ(pictureProjection(camera, fitOf(640, 480, 1280, 720), 1.0f, 0.5f), Mat4(1.0f));
  EXPECT_EQ(fitOf(0, 0, 10, 10).uv(), (Rect{{0, 0}, {1, 1}}));
}

}  // namespace
}  // namespace platform
