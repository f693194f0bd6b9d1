/*
 * Checks how a camera shows the tracker's picture behind the scene and takes over that picture's
 * projection. The fixture puts a test source into the tracker, and each test builds a camera with
 * a background component, changes the source and runs frames. The picture travels from the source
 * through the tracker to the camera's texture, UVs, projection and mirror flag. When it goes away,
 * the camera must return to its own lens.
 */
#include <algorithm>

#include "PictureSource.h"
#include "TrackingFixture.h"
#include "platform/ar/CameraBackground.h"
#include "platform/ar/CameraView.h"
#include "platform/render/Camera.h"

namespace platform::test {
namespace {

class CameraBackgroundTest : public TrackingTest {
 protected:
  CameraBackgroundTest() {
    engine.application().setScreenSize(1280, 720);
    tracker().setSource(&source);
  }
  // The source is a member of this class and is destroyed before the base fixture with its engine,
  // so the tracker has to let go of the pointer here.
  ~CameraBackgroundTest() override { tracker().setSource(nullptr); }

  Camera& arCamera() {
    SceneObject& o = lesson().createObject("ARCamera");
    Camera& camera = o.addComponent<Camera>();
    // The clip planes come back in the expected projection below, so the 0.02 and 50 there must
    // match these.
    camera.setNearClipPlane(0.02f);
    camera.setFarClipPlane(50.0f);
    o.addComponent<CameraBackground>();
    return camera;
  }

  PictureSource source;
};

TEST_F(CameraBackgroundTest, WithoutAPictureTheCameraDrawsAsItsLensSays) {
  Camera& camera = arCamera();
  frames(2);
  EXPECT_FALSE(camera.backgroundTexture());
  EXPECT_FALSE(camera.hasCustomProjection());
}

TEST_F(CameraBackgroundTest, ThePictureFillsTheViewWithTheCamerasOwnProjection) {
  Camera& camera = arCamera();
  auto& background = *camera.getComponent<CameraBackground>();
  source.show(640, 480, 1);
  frames(1);
  ASSERT_TRUE(camera.backgroundTexture());
  const Texture2D& texture = *camera.backgroundTexture();
  EXPECT_EQ(texture.width(), 640);
  EXPECT_EQ(texture.height(), 480);
  EXPECT_TRUE(std::equal(source.picture.rgba.begin(), source.picture.rgba.end(),
                         texture.pixelBytes().begin()));
  EXPECT_EQ(texture.wrapMode(), WrapMode::Clamp);
  // The expected UVs and projection come from the same fit code, so this checks that the right
  // sizes reach it, not the formula itself. The 4:3 picture and the 16:9 view differ in shape on
  // purpose.
  PictureFit fit;
  fit.pictureWidth = 640;
  fit.pictureHeight = 480;
  fit.viewWidth = 1280;
  fit.viewHeight = 720;
  EXPECT_EQ(camera.backgroundUv(), fit.uv());
  EXPECT_EQ(camera.projectionMatrix(), pictureProjection(source.picture.camera, fit, 0.02f, 50.0f));
  EXPECT_FALSE(camera.mirrored());
  EXPECT_TRUE(background.showing());

  // The same picture is not handed to the device again; a new one is.
  const int uploads = texture.uploadCount();
  frames(2);
  EXPECT_EQ(texture.uploadCount(), uploads);
  source.show(640, 480, 2);
  frames(1);
  EXPECT_EQ(texture.uploadCount(), uploads + 1);
  // The test bytes are shifted by the picture number: byte 0 was 1 in the first picture and is 2
  // now, so old contents would be noticed.
  EXPECT_EQ(texture.pixelBytes()[0], source.picture.rgba[0]);

  // A new window size refits the picture.
  engine.application().setScreenSize(600, 800);
  frames(1);
  fit.viewWidth = 600;
  fit.viewHeight = 800;
  EXPECT_EQ(camera.backgroundUv(), fit.uv());
}

TEST_F(CameraBackgroundTest, AMirroredPictureMirrorsTheViewAndItsFaces) {
  Camera& camera = arCamera();
  source.show(640, 480, 1, true);
  frames(1);
  EXPECT_TRUE(camera.mirrored());
  // Swapped left and right edges draw the picture flipped. The negative x scale below flips the
  // scene to match, which also reverses the winding of its triangles.
  EXPECT_GT(camera.backgroundUv().min.x, camera.backgroundUv().max.x);
  EXPECT_LT(camera.projectionMatrix()[0][0], 0.0f);
}

TEST_F(CameraBackgroundTest, WhenThePictureGoesOrTheComponentStopsTheLensComesBack) {
  Camera& camera = arCamera();
  source.show(320, 240, 1);
  frames(1);
  ASSERT_TRUE(camera.backgroundTexture());
  source.showing = false;
  frames(1);
  EXPECT_FALSE(camera.backgroundTexture());
  EXPECT_FALSE(camera.hasCustomProjection());

  // The same picture comes back under the same number, so the component cannot skip it as already
  // shown.
  source.showing = true;
  frames(1);
  ASSERT_TRUE(camera.backgroundTexture());
  camera.getComponent<CameraBackground>()->setEnabled(false);
  // No frame runs in between: disabling has to restore the camera at once.
  EXPECT_FALSE(camera.backgroundTexture());
  EXPECT_FALSE(camera.hasCustomProjection());
  EXPECT_FALSE(camera.mirrored());
}

TEST_F(CameraBackgroundTest, APictureWhoseBytesDoNotMatchItsSizeIsNotShown) {
  Camera& camera = arCamera();
  source.show(64, 48, 1);
  // 64 x 48 pixels of four bytes need 12288 bytes, so reading 100 bytes at that size would run
  // past the end.
  source.picture.rgba.resize(100);
  frames(1);
  EXPECT_FALSE(camera.backgroundTexture());
}

}  // namespace
}  // namespace platform::test
