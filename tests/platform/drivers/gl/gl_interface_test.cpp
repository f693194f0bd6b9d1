// The interface drawn by the GL device from the engine's canvases: a world-space canvas in a
// camera's view, with a scroll view clipping its content in the canvas's own plane.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RecordingDevice.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InstallInterface.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/drivers/gl/GlFixture.h"

namespace platform::test {
namespace {

// Builds a small tree of coloured rectangles under a canvas, draws one frame through the GL
// device, then checks both the quads recorded for the camera and the pixels on screen. The
// constructor installs the interface on the engine before a test adds any canvas, image or scroll
// view.
class GlInterfaceTest : public GlDeviceTest {
 protected:
  GlInterfaceTest() { installInterface(engine); }
  // The position is local to the parent; with a null parent the element is a scene root, so it is
  // then a world position.
  SceneObject& element(SceneObject* parent, const std::string& name, Vec3 position, Vec2 size,
                       Color color) {
    SceneObject& o = scene().createObject(name, parent != nullptr ? &parent->transform() : nullptr);
    o.transform().setLocalPosition(position);
    o.addComponent<RectTransform>().size = size;
    o.addComponent<Image>().color = color;
    return o;
  }
};

TEST_P(GlInterfaceTest, AWorldCanvasDrawsInTheCameraViewClippedByItsScrollView) {
  Camera& camera = makeCamera("Camera", {0, 0, -5}, kColorBlack);
  SceneObject& canvas = element(nullptr, "Canvas", kVec3Zero, {2, 2}, kColorRed);
  canvas.addComponent<Canvas>().screenOverlay = false;
  // Spans y 0 to 1, the canvas's upper half. The alpha is near zero, so its blue leaves the
  // checked colours alone while the image still counts as a quad.
  SceneObject& view = element(&canvas, "View", {0, 0.5f, 0}, {2, 1}, {0, 0, 1, 0.0001f});
  view.addComponent<ScrollView>();
  // The offset cancels the view's 0.5, so the content spans y -1 to 1, exactly over the canvas;
  // unclipped, it would hide all the red.
  element(&view, "Content", {0, -0.5f, 0}, {2, 2}, kColorGreen);
  drawFrame("_world_canvas");
  const RecordedCameraFrame* recorded = render().recorder().frameOf(camera);
  ASSERT_NE(recorded, nullptr);
  // One quad each for canvas, view and content: clipping trims the content without dropping its
  // quad.
  EXPECT_EQ(recorded->quads.size(), 3u);
  const int cx = kScreenWidth / 2;
  const int cy = kScreenHeight / 2;
  // Four pixels either side of the centre straddle y = 0, the viewport's lower edge.
  EXPECT_TRUE(sameColor(pixel(cx, cy + 4), kColorGreen)) << "inside the viewport";
  EXPECT_TRUE(sameColor(pixel(cx, cy - 4), kColorRed)) << "clipped away: the canvas shows";
  EXPECT_TRUE(sameColor(pixel(1, 1), kColorBlack));
}

INSTANTIATE_TEST_SUITE_P(Apis, GlInterfaceTest, ::testing::Values(GlApi::Desktop, GlApi::Es),
                         apiName);

}  // namespace
}  // namespace platform::test
