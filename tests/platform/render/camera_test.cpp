/*
 * Checks a camera's screen geometry, projection, attached command lists and main-camera lookup by
 * calling the camera directly; the engine is not stepped here, so nothing is drawn. Cameras come
 * from makeCamera in the fixture's open scene, and the screen or pixel size is fixed before a
 * check whose numbers depend on it. Explicit settings override values derived from the screen or
 * lens until they are reset, so several tests set a value, read it back, then undo it.
 */
#include <cmath>
#include <vector>

#include "platform/core/registry/TypeBuilder.h"
#include "tests/platform/render/RenderFixture.h"

namespace platform::test {
namespace {

class CameraTest : public RenderTest {};

TEST_F(CameraTest, PixelSizeAndAspectFollowTheScreenUnlessSet) {
  Camera& camera = makeCamera("cam");
  engine.application().setScreenSize(800, 400);
  EXPECT_EQ(camera.pixelWidth(), 800);
  EXPECT_EQ(camera.pixelHeight(), 400);
  EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);

  // An explicit pixel size replaces the 800x400 screen, giving 300/300 = 1; the explicit aspect
  // set next wins over that ratio in turn.
  camera.setPixelSize(300, 300);
  EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
  camera.setAspect(1.5f);
  EXPECT_FLOAT_EQ(camera.aspect(), 1.5f);
  // Both overrides have to go: with only the aspect reset, the 300x300 size would still give 1
  // instead of 800/400 = 2.
  camera.resetAspect();
  camera.resetPixelSize();
  EXPECT_EQ(camera.pixelWidth(), 800);
  EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
}

TEST_F(CameraTest, RectStaysOnTheScreenAndShapesTheAspect) {
  Camera& camera = makeCamera("cam");
  engine.application().setScreenSize(800, 400);
  EXPECT_EQ(camera.rect(), (Rect{{0, 0}, {1, 1}}));
  // A Rect holds its min and max corners as fractions of the screen. Here x runs from 0.5 to 1, so
  // the camera covers 400x400 pixels.
  camera.setRect(Rect{{0.5f, 0.0f}, {1.0f, 1.0f}});
  EXPECT_FLOAT_EQ(camera.aspect(), 1.0f) << "half the width of a 2:1 screen";
  // Corners are clamped to 0..1 one by one: min x -1 becomes 0 and max y 3 becomes 1, while the
  // values in range stay.
  camera.setRect(Rect{{-1.0f, 0.5f}, {0.5f, 3.0f}});
  EXPECT_EQ(camera.rect(), (Rect{{0.0f, 0.5f}, {0.5f, 1.0f}}));
  const float nan = std::nanf("");
  // NaN compares false with any bound, so a plain clamp could let it through. The whole rect is
  // refused and the previous one stays in force.
  camera.setRect(Rect{{nan, 0.0f}, {1.0f, 1.0f}});
  EXPECT_EQ(camera.rect(), (Rect{{0.0f, 0.5f}, {0.5f, 1.0f}})) << "bad numbers are ignored";

  const Registry& r = engine.registry();
  // Data gives x, y, width and height, not two corners: x 0.25 plus width 0.5 makes max x 0.75.
  ASSERT_TRUE(r.setFieldFromData(camera, "rect", Value(Vec4(0.25f, 0.0f, 0.5f, 1.0f))).isOk());
  EXPECT_EQ(camera.rect(), (Rect{{0.25f, 0.0f}, {0.75f, 1.0f}}));
  ASSERT_TRUE(r.setFieldFromData(camera, "clearFlags", Value("Depth")).isOk());
  EXPECT_EQ(camera.clearFlags(), CameraClearFlags::Depth);
  ASSERT_TRUE(r.setFieldFromData(camera, "backgroundColor", Value(kColorRed)).isOk());
  EXPECT_EQ(camera.backgroundColor(), kColorRed);
}

TEST_F(CameraTest, WorldToScreenAndRayRoundTrip) {
  struct Case {
    const char* name;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    Vec3 world;
  };
  const std::vector<Case> cases = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}},
      {"off axis", {0, 0, 0}, {0, 0, 0}, {1.5f, -0.75f, 4}},
      {"moved and turned", {2, 1, -3}, {10, 45, 0}, {3, 2, 2}},
      {"rolled", {0, 0, 0}, {0, 0, 30}, {-1, 1, 8}},
  };
  Camera& camera = makeCamera("cam");
  camera.setPixelSize(640, 480);
  // One camera is moved for each case, so matrices left over from the previous pose would fail the
  // next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera.transform().setPosition(c.cameraPosition);
    camera.transform().setEulerAngles(c.cameraEuler);
    const Vec3 screen = camera.worldToScreenPoint(c.world);
    // Screen z is the distance along the camera's forward axis, not the straight-line distance:
    // the off-axis point gives 4, although it lies about 4.34 away.
    EXPECT_NEAR(screen.z, glm::dot(c.world - c.cameraPosition, camera.transform().forward()),
                1e-4f);
    // Only x and y go into the ray; the depth is dropped, so the distance to walk is measured from
    // the known world point.
    const Ray ray = camera.screenPointToRay(Vec2(screen));
    // Walking along the ray from the near plane reaches the point again.
    const Vec3 back = ray.origin + ray.direction * glm::length(c.world - ray.origin);
    EXPECT_TRUE(approximately(back, c.world, 1e-3f)) << back.x << " " << back.y << " " << back.z;
  }
}

TEST_F(CameraTest, ScreenCentreAndCornersFollowTheLens) {
  Camera& camera = makeCamera("cam");
  camera.setPixelSize(200, 100);
  camera.setFieldOfView(90.0f);
  const Vec3 centre = camera.worldToScreenPoint({0, 0, 10});
  EXPECT_TRUE(approximately(centre, Vec3(100, 50, 10), 1e-4f));
  // With 90 degrees vertically, y = z lies on the top edge; x = 2z (aspect 2) on the right edge.
  const Vec3 corner = camera.worldToScreenPoint({20, 10, 10});
  EXPECT_TRUE(approximately(corner, Vec3(200, 100, 10), 1e-4f));
  const Vec3 behind = camera.worldToScreenPoint({0, 0, -4});
  // Depth keeps its sign behind the camera, which is what tells such a point from one in front.
  EXPECT_NEAR(behind.z, -4.0f, 1e-5f);
}

TEST_F(CameraTest, ObliqueProjectionClipsInFrontOfThePlaneAndKeepsBehindIt) {
  Camera& camera = makeCamera("cam");
  camera.setPixelSize(400, 400);
  // A plane 5 units ahead, facing away from the camera: camera space looks along -z.
  const Vec4 plane(0, 0, -1, -5);
  // For a camera-space point the plane evaluates to -z - 5: 0.1 at 5.1 units ahead and -0.1 at
  // 4.9. The positive side is the one kept.
  const Mat4 oblique = camera.calculateObliqueMatrix(plane);
  // Takes a point `distance` ahead in world space to its depth after the divide by w, where -1 is
  // the near plane and 1 the far plane.
  auto clipZ = [&](float distance) {
    const Vec4 clip = oblique * (camera.worldToCameraMatrix() * Vec4(0.3f, -0.2f, distance, 1));
    return clip.z / clip.w;
  };
  EXPECT_LT(clipZ(4.9f), -1.0f) << "between camera and plane: clipped by the near plane";
  EXPECT_GT(clipZ(5.1f), -1.0f) << "beyond the plane: drawn";
  EXPECT_LT(clipZ(5.1f), 1.0f);

  const Mat4 normal = camera.projectionMatrix();
  // Rows 0, 1 and 3 produce x, y and w, so leaving them alone keeps the picture in place; only the
  // depth row may differ. glm indexes column first.
  for (int row : {0, 1, 3}) {
    SCOPED_TRACE(row);
    for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(oblique[col][row], normal[col][row]);
  }
  // A point on the far plane (on the plane's side) still maps to depth 1.
  const Vec4 far = oblique * Vec4(0, 0, -camera.farClipPlane(), 1);
  EXPECT_NEAR(far.z / far.w, 1.0f, 1e-3f);
}

TEST_F(CameraTest, CustomProjectionIsUsedUntilReset) {
  Camera& camera = makeCamera("cam");
  const Mat4 computed = camera.projectionMatrix();
  const Mat4 custom = perspective(20.0f, 1.0f, 1.0f, 10.0f);
  camera.setProjectionMatrix(custom);
  EXPECT_TRUE(camera.hasCustomProjection());
  EXPECT_EQ(camera.projectionMatrix(), custom);
  camera.resetProjectionMatrix();
  EXPECT_EQ(camera.projectionMatrix(), computed);
}

TEST_F(CameraTest, CommandListsAttachOncePerStageAndDetach) {
  Camera& camera = makeCamera("cam");
  RenderCommandList a("A");
  RenderCommandList b("B");
  camera.addCommandList(RenderStage::AfterDeferredLighting, Ref(a));
  camera.addCommandList(RenderStage::AfterDeferredLighting, Ref(b));
  // Adding a list again at a stage that already holds it changes nothing, but another stage counts
  // separately: two here plus one below makes three.
  camera.addCommandList(RenderStage::AfterDeferredLighting, Ref(a));
  camera.addCommandList(RenderStage::BeforeForwardTransparent, Ref(a));

  const auto after = camera.commandLists(RenderStage::AfterDeferredLighting);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].get(), &a);
  EXPECT_EQ(after[1].get(), &b);
  EXPECT_EQ(camera.commandListCount(), 3);

  EXPECT_TRUE(camera.removeCommandList(RenderStage::AfterDeferredLighting, Ref(a)));
  EXPECT_FALSE(camera.removeCommandList(RenderStage::AfterDeferredLighting, Ref(a)));
  EXPECT_EQ(camera.commandLists(RenderStage::AfterDeferredLighting).size(), 1u);
  EXPECT_EQ(camera.commandLists(RenderStage::BeforeForwardTransparent).size(), 1u);
}

TEST_F(CameraTest, DestroyedCommandListDropsOut) {
  Camera& camera = makeCamera("cam");
  auto list = std::make_unique<RenderCommandList>("gone");
  // The camera refers to the list without owning it, so destroying the list must also take it out
  // of the count.
  camera.addCommandList(RenderStage::BeforeForwardTransparent, Ref(*list));
  list.reset();
  EXPECT_TRUE(camera.commandLists(RenderStage::BeforeForwardTransparent).empty());
  EXPECT_EQ(camera.commandListCount(), 0);
}

// An untagged camera and a disabled tagged one are both passed over, though created earlier.
// Deactivating the object hides its camera just as disabling the component does, leaving only
// `other` in the list of cameras.
TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  Camera& other = makeCamera("other");
  Camera& disabled = makeCamera("disabled");
  disabled.sceneObject().setTag(Camera::kMainCameraTag);
  disabled.setEnabled(false);
  EXPECT_EQ(Camera::main(engine), nullptr);
  Camera& main = makeCamera("main");
  main.sceneObject().setTag(Camera::kMainCameraTag);
  EXPECT_EQ(Camera::main(engine), &main);
  main.sceneObject().setActive(false);
  EXPECT_EQ(Camera::main(engine), nullptr);
  EXPECT_EQ(Camera::allCameras(engine), std::vector<Camera*>{&other});
}

}  // namespace
}  // namespace platform::test
