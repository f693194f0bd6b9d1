// The AR view end to end without a GPU: a page recognised in a camera frame whose true corners
// are known, its pose placing a target in front of the AR camera, and the camera's projection
// from the picture's intrinsics: the page's corners, drawn as the engine sees them, must land
// on the page's corners in the picture as the screen shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/ar/CameraBackground.h"
#include "platform/ar/CameraView.h"
#include "platform/ar/PagePose.h"
#include "platform/ar/vision/PageTracker.h"
#include "platform/ar/vision/TargetLibrary.h"
#include "platform/render/Camera.h"
#include "tests/platform/ar/PictureSource.h"
#include "tests/platform/ar/TrackingFixture.h"
#include "tests/support/vision/PageScenes.h"

namespace platform::test {
namespace {

class ArViewTest : public TrackingTest {
 protected:
  ArViewTest() { tracker().setSource(&source); }
  ~ArViewTest() override { tracker().setSource(nullptr); }

  PictureSource source;
  Log log;
};

// A page of `page` lying `pose` from a pinhole camera of `camera`, among clutter: drawn through
// the camera's own geometry, so that a measured pose can truly reproduce it. Its corners in the
// frame, top-left first (x right, y down).
PageScene pageSeenThrough(const GreyImage& page, const CameraIntrinsics& camera,
                          const TargetPose& pose, double printedWidth, std::uint64_t seed) {
  PageScene out;
  out.frame = makeEmptyScene(seed, camera.width, camera.height);
  const double w = 0.5 * printedWidth;
  const double h = w * page.height / page.width;
  const Vec3 local[4] = {{static_cast<float>(-w), 0, static_cast<float>(h)},
                         {static_cast<float>(w), 0, static_cast<float>(h)},
                         {static_cast<float>(w), 0, static_cast<float>(-h)},
                         {static_cast<float>(-w), 0, static_cast<float>(-h)}};
  PageCorners corners{};
  std::vector<cv::Point2f> to;
  for (int k = 0; k < 4; ++k) {
    const Vec3 p = pose.position + pose.rotation * local[k];
    corners[static_cast<std::size_t>(k)] =
        Vec2(static_cast<float>(camera.cx + camera.fx * p.x / p.z),
             static_cast<float>(camera.cy - camera.fy * p.y / p.z));
    to.emplace_back(corners[static_cast<std::size_t>(k)].x, corners[static_cast<std::size_t>(k)].y);
  }
  out.corners.push_back(corners);
  const std::vector<cv::Point2f> from = {
      {0, 0},
      {static_cast<float>(page.width), 0},
      {static_cast<float>(page.width), static_cast<float>(page.height)},
      {0, static_cast<float>(page.height)}};
  const cv::Mat h3 = cv::getPerspectiveTransform(from, to);
  const cv::Mat source(page.height, page.width, CV_8UC1,
                       const_cast<std::uint8_t*>(page.pixels.data()));
  cv::Mat frame(camera.height, camera.width, CV_8UC1, out.frame.pixels.data());
  cv::warpPerspective(source, frame, h3, frame.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
  return out;
}

TEST_F(ArViewTest, ThePagesCornersAreDrawnWhereTheCameraPictureShowsThem) {
  const GreyImage page = makeTestPage(0);
  const auto library = TargetLibrary::fromImages({{"page", page, 0.21}}, log);
  auto recogniser = makePageTracker(library);
  const CameraIntrinsics intrinsics = CameraIntrinsics::fromFieldOfView(640, 480);

  Scene& scene = open("lesson");
  SceneObject& rig = scene.createObject("ARRig");
  SceneObject& eye = scene.createObject("ARCamera", &rig.transform());
  eye.transform().setPosition({0, 1, -10});
  eye.transform().setEulerAngles({10, -20, 0});  // wherever the rig has it
  Camera& camera = eye.addComponent<Camera>();
  camera.setNearClipPlane(0.02f);
  eye.addComponent<CameraBackground>();
  ImageTarget& target = scene.createObject("Page", &rig.transform()).addComponent<ImageTarget>();
  target.setTargetName("page");
  frames(1);

  // Pages lying at a slant, turned, off centre, as a book on a table is seen.
  const TargetPose poses[] = {
      {{0.0f, 0.0f, 0.45f}, fromEuler({-70, 0, 0})},
      {{0.05f, -0.03f, 0.5f}, fromEuler({-55, 15, 5})},
      {{-0.06f, 0.02f, 0.42f}, fromEuler({-80, -25, 0})},
      {{0.02f, 0.04f, 0.6f}, fromEuler({-65, 0, 0}) * fromEuler({0, 160, 0})},  // upside down
  };
  const double pageHeight = 0.5 * page.height / page.width;  // in page widths
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{640, 480}, std::pair{720, 1280}}) {
    engine.application().setScreenSize(w, h);
    std::uint64_t seed = 0;
    for (const TargetPose& placed : poses) {
      ++seed;
      SCOPED_TRACE("screen " + std::to_string(w) + "x" + std::to_string(h) + ", page " +
                   std::to_string(seed));
      const PageScene shot = pageSeenThrough(page, intrinsics, placed, 0.21, seed);
      recogniser->reset();
      const FrameReport report = recogniser->process(shot.frame);
      ASSERT_EQ(report.seen.size(), 1u);
      const auto pose =
          poseFromHomography(report.seen[0].homography, intrinsics, page.width, page.height, 0.21);
      ASSERT_TRUE(pose);
      source.show(640, 480, seed);
      source.picture.camera = intrinsics;
      source.events.emplace_back(TrackingEvent::Kind::Found, "page", std::string(), pose);
      frames(1);

      PictureFit fit;
      fit.pictureWidth = 640;
      fit.pictureHeight = 480;
      fit.viewWidth = w;
      fit.viewHeight = h;
      // The page's own corners (x across, z towards the top edge), top-left first as the
      // frame's corners are.
      const Vec3 local[4] = {{-0.5f, 0, static_cast<float>(pageHeight)},
                             {0.5f, 0, static_cast<float>(pageHeight)},
                             {0.5f, 0, static_cast<float>(-pageHeight)},
                             {-0.5f, 0, static_cast<float>(-pageHeight)}};
      for (std::size_t k = 0; k < 4; ++k) {
        const Vec3 drawn = camera.worldToScreenPoint(target.transform().transformPoint(local[k]));
        const Vec2 truth = fit.toViewport(shot.corners[0][k]);
        EXPECT_LT(std::hypot(drawn.x - truth.x, drawn.y - truth.y), 2.0f)
            << "corner " << k << " drawn at " << drawn.x << "," << drawn.y << ", truly at "
            << truth.x << "," << truth.y;
      }
    }
  }
}

}  // namespace
}  // namespace platform::test
