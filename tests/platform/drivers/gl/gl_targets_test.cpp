// Cameras drawing into render textures that materials show, render textures the device cannot
// make, and a portal whose camera's oblique near plane keeps out what stands behind the exit.
#include "app/rendering/Portal.h"
#include "tests/platform/drivers/gl/GlFixture.h"

namespace platform::test {
namespace {

constexpr Color kFarBackground{0.0f, 0.0f, 0.6f, 1.0f};

// Samples what a render texture holds: the camera that fills it stands far from the main one.
class GlTargetTest : public GlDeviceTest {
 protected:
  Camera& farCamera(RenderTexture& target) {
    Camera& far = makeCamera("Far", {100, 0, -5}, kFarBackground);
    far.setTargetTexture(Ref(target));
    return far;
  }
};

TEST_P(GlTargetTest, ACameraDrawsIntoARenderTextureThatAMaterialShowsOnAQuad) {
  RenderTexture view(16, 16, 24, RenderTextureFormat::RGBA8, "View");
  view.setFilterMode(FilterMode::Point);
  Camera& far = farCamera(view);
  // Made first and drawing at a higher depth: the target still draws before the screen.
  far.setDepth(5);
  makeDrawn("Far Quad", PrimitiveType::Quad, unlit(kColorRed), {100, 0, 0}, {2.9f, 2.9f, 1});
  makeCamera("Main", {0, 0, -5}, kColorBlack);
  Material& shows = makeMaterial(kShaderUnlit);
  shows.setRenderTexture("_MainTex", Ref(view));
  makeDrawn("Screen Quad", PrimitiveType::Quad, shows, kVec3Zero, {2, 2, 1});
  // The far scene is on the main camera's layers too, but well out of its view.
  drawFrame();
  const int cx = kScreenWidth / 2;
  const int cy = kScreenHeight / 2;
  EXPECT_TRUE(sameColor(centre(), kColorRed)) << "the middle of the far camera's picture";
  EXPECT_TRUE(sameColor(pixel(cx - 6, cy), kFarBackground)) << "its background, on the quad";
  EXPECT_TRUE(sameColor(pixel(cx + 6, cy + 6), kFarBackground));
  EXPECT_TRUE(sameColor(pixel(2, 2), kColorBlack)) << "the far camera never drew on the screen";
  EXPECT_EQ(gl->lastFrameStats().cameras, 2);
  EXPECT_EQ(gl->renderTextureCount(), 1u);
  const RecordedCameraFrame* recorded = render().recorder().frameOf(far);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->target.get(), &view);

  // A new size is a new picture, drawn the same frame.
  view.setSize(32, 32);
  drawFrame("_resized");
  EXPECT_TRUE(sameColor(centre(), kColorRed));
  EXPECT_TRUE(sameColor(pixel(cx - 6, cy), kFarBackground));
  EXPECT_FALSE(capture.containsSubstring("GL: render texture"));
}

TEST_P(GlTargetTest, ACameraDoesNotReadTheTextureItDrawsInto) {
  RenderTexture view(16, 16, 0, RenderTextureFormat::RGBA8, "Loop");
  Camera& far = farCamera(view);
  far.setCullingMask(1u << 3);
  Material& shows = makeMaterial(kShaderUnlit);
  shows.setRenderTexture("_MainTex", Ref(view));
  MeshRenderer& loop = makeDrawn("Loop Quad", PrimitiveType::Quad, shows, {100, 0, 0}, {20, 20, 1});
  loop.sceneObject().setLayer(3);
  makeCamera("Main", {0, 0, -5}, kColorBlack).setCullingMask(1u << 0);
  Material& main = makeMaterial(kShaderUnlit);
  main.setRenderTexture("_MainTex", Ref(view));
  makeDrawn("Screen Quad", PrimitiveType::Quad, main, kVec3Zero, {2, 2, 1});
  drawFrame();
  // Inside its own picture the quad shows white; the screen then shows that picture.
  EXPECT_TRUE(sameColor(centre(), kColorWhite));
}

INSTANTIATE_TEST_SUITE_P(Apis, GlTargetTest, ::testing::Values(GlApi::Desktop, GlApi::Es), apiName);

class GlTargetLimitsTest : public GlFixture {
 protected:
  static GlDeviceOptions small() {
    GlDeviceOptions o;
    o.maxTextureSide = 8;
    return o;
  }
  GlTargetLimitsTest() : GlFixture(GlApi::Desktop, small()) {}
};

TEST_F(GlTargetLimitsTest, ARenderTextureTheDeviceCannotMakeIsLoggedOnceAndShowsWhite) {
  RenderTexture big(16, 16, 24, RenderTextureFormat::RGBA8, "Big");
  Camera& far = makeCamera("Far", {100, 0, -5}, kColorBlue);
  far.setTargetTexture(Ref(big));
  makeCamera("Main", {0, 0, -5}, kColorBlack);
  Material& shows = makeMaterial(kShaderUnlit);
  shows.setRenderTexture("_MainTex", Ref(big));
  makeDrawn("Screen Quad", PrimitiveType::Quad, shows, kVec3Zero, {2, 2, 1});
  drawFrame();
  drawFrame("_again");
  EXPECT_EQ(capture.count("GL: render texture 'Big' is 16x16, larger than the device takes (8 a "
                          "side): cameras drawing into it draw nothing and it shows white"),
            1u);
  EXPECT_TRUE(sameColor(centre(), kColorWhite));
  EXPECT_TRUE(sameColor(pixel(2, 2), kColorBlack)) << "the far camera drew nowhere";
  EXPECT_EQ(gl->lastFrameStats().skippedCameras, 1);
  EXPECT_EQ(gl->lastFrameStats().cameras, 1);

  // Made smaller, it is made and shows the far camera's picture.
  big.setSize(8, 8);
  drawFrame("_fits");
  EXPECT_TRUE(sameColor(centre(), kColorBlue));
  EXPECT_EQ(gl->lastFrameStats().skippedCameras, 0);
}

// A portal: the entry at the origin facing the main camera 5 units away, the exit far off facing
// +z, so the portal camera stands 5 units behind it. Between that camera and the exit stands a
// red wall, beyond the exit a green one; the opening shows the portal camera's picture where it
// lands on the screen.
TEST_P(GlDeviceTest, ThePortalsObliqueNearPlaneKeepsOutWhatStandsBehindTheExit) {
  Camera& main = makeCamera("Main", {0, 0, -5}, kColorBlack);
  main.sceneObject().setTag(Camera::kMainCameraTag);
  RenderTexture view(32, 24, 24, RenderTextureFormat::RGBA8, "Portal View");
  Camera& portalCamera = makeCamera("Portal Camera", {0, 50, 0}, kFarBackground);
  portalCamera.setTargetTexture(Ref(view));
  SceneObject& entry = scene().createObject("Entry");
  entry.transform().setEulerAngles({0, 180, 0});  // its forward points to the viewer
  SceneObject& exit = scene().createObject("Exit");
  exit.transform().setPosition({100, 0, 0});
  app::Portal& portal = scene().createObject("Portal").addComponent<app::Portal>();
  portal.MainCamera = Ref(main);
  portal.PortalCameras = {Ref(portalCamera)};
  portal.Source = Ref(entry);
  portal.Destination = Ref(exit);
  makeDrawn("Behind The Exit", PrimitiveType::Quad, unlit(kColorRed), {100, 0, -2}, {10, 10, 1});
  makeDrawn("Beyond The Exit", PrimitiveType::Quad, unlit(kColorGreen), {100, 0, 3}, {10, 10, 1});
  Material& opening = makeMaterial(kShaderScreenTexture);
  opening.setRenderTexture("_MainTex", Ref(view));
  makeDrawn("Opening", PrimitiveType::Quad, opening, kVec3Zero, {2, 2, 1});

  drawFrame();
  EXPECT_TRUE(sameColor(centre(), kColorGreen)) << "the wall behind the exit is clipped away";
  EXPECT_TRUE(sameColor(pixel(2, 2), kColorBlack)) << "around the opening, the main view";
  // The device drew with the projection the portal gave its camera.
  ASSERT_TRUE(portalCamera.hasCustomProjection());
  const RecordedCameraFrame* recorded = render().recorder().frameOf(portalCamera);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->projection, portalCamera.projectionMatrix());
  EXPECT_NE(recorded->projection, main.projectionMatrix());
  EXPECT_EQ(recorded->target.get(), &view);

  // Where it stands, a plain projection sees the red wall.
  portal.setEnabled(false);
  portalCamera.resetProjectionMatrix();
  drawFrame("_plain");
  EXPECT_TRUE(sameColor(centre(), kColorRed));
}

}  // namespace
}  // namespace platform::test
