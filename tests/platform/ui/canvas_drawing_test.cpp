// The canvases as the devices receive them: quads and glyph runs, in the order they are drawn,
// where they are drawn, and nothing that should not show.
#include <functional>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasDrawing.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace platform::test {
namespace {

class CanvasDrawingTest : public DrawingTest {
 protected:
  // An element whose image has this colour; ordered draws are told apart by it.
  SceneObject& tinted(SceneObject& parent, const std::string& name, float red,
                      Vec2 centre = {200, 100}, Vec2 size = {100, 50}) {
    SceneObject& o = element(parent, name, centre, size);
    o.getComponent<Image>()->color = Color{red, 1, 1, 1};
    return o;
  }
  // Quads are read in recorded order, so one comparison of this list checks both the order and the
  // number of draws.
  static std::vector<float> reds(const RecordedCameraFrame& f) {
    std::vector<float> out;
    for (const DrawQuadCommand& q : f.quads) out.push_back(q.color.r);
    return out;
  }
};

// Overlay canvases by sorting order, equal orders and elements in hierarchy order, depth first.
TEST_F(CanvasDrawingTest, CanvasesBySortingOrderAndElementsInHierarchyOrder) {
  // Made first but expected last: sorting order 5 outweighs the order of creation. "first" and
  // "second" tie at 0 and fall back on the hierarchy.
  SceneObject& top = canvas("top", 5);
  tinted(top, "t", 0.9f);
  SceneObject& first = canvas("first", 0);
  SceneObject& parent = tinted(first, "parent", 0.1f);
  tinted(parent, "child", 0.2f);
  tinted(first, "sibling", 0.3f);
  SceneObject& second = canvas("second", 0);
  tinted(second, "s", 0.5f);
  // A nested canvas draws with its own order, after what its parent draws later.
  SceneObject& nested = lesson().createObject("nested", &parent.transform());
  // Order 3 puts its image between the canvases at 0 and the one at 5, although it sits below
  // "parent" in the tree.
  nested.addComponent<Canvas>().sortingOrder = 3;
  tinted(nested, "n", 0.7f);
  const RecordedCameraFrame& f = overlay();
  EXPECT_EQ(reds(f), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f}));
  EXPECT_TRUE(f.overlay);
  // An overlay frame belongs to no camera and is known by its fixed name instead.
  EXPECT_FALSE(f.camera);
  EXPECT_EQ(f.cameraName, kOverlayFrameName);
}

// Each case hides something about the second of two labelled images on one canvas.
TEST_F(CanvasDrawingTest, WhatIsHiddenIsNotDrawn) {
  using Hide = std::function<void(SceneObject & canvas, SceneObject & element)>;
  // `overlayFrame` separates two outcomes that both draw nothing: an inactive or disabled canvas
  // leaves no overlay frame at all, while a canvas faded to zero by its group still leaves one
  // with no quads.
  struct Case {
    const char* name;
    Hide hide;
    bool overlayFrame;
    std::size_t quads;
    bool hiddenText;  // its label still drawn
  };
  // Label and image on one object are hidden separately. Disabling the image, making it
  // transparent or filling it to nothing removes its quad but keeps the label; clearing the text
  // removes the label but keeps both quads.
  const std::vector<Case> cases = {
      {"inactive object", [](SceneObject&, SceneObject& e) { e.setActive(false); }, true, 1, false},
      {"inactive canvas", [](SceneObject& c, SceneObject&) { c.setActive(false); }, false, 0,
       false},
      {"disabled canvas",
       [](SceneObject& c, SceneObject&) { c.getComponent<Canvas>()->setEnabled(false); }, false, 0,
       false},
      {"disabled image",
       [](SceneObject&, SceneObject& e) { e.getComponent<Image>()->setEnabled(false); }, true, 1,
       true},
      {"transparent image",
       [](SceneObject&, SceneObject& e) { e.getComponent<Image>()->color.a = 0; }, true, 1, true},
      {"filled to nothing",
       [](SceneObject&, SceneObject& e) { e.getComponent<Image>()->setFillAmount(0); }, true, 1,
       true},
      {"empty text", [](SceneObject&, SceneObject& e) { e.getComponent<Text>()->text.clear(); },
       true, 2, false},
      {"group at zero",
       [](SceneObject& c, SceneObject&) { c.addComponent<CanvasGroup>().setAlpha(0); }, true, 0,
       false},
      {"destroyed", [this](SceneObject&, SceneObject& e) { lesson().destroy(e); }, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& root = canvas(c.name);
    element(root, "shown", {100, 100}).addComponent<Text>().text = "shown";
    SceneObject& hidden = element(root, "hidden", {300, 100});
    hidden.addComponent<Text>().text = "hidden";
    // Both images must be drawn before the hiding starts, or a lower count afterwards would prove
    // nothing.
    ASSERT_EQ(overlay().quads.size(), 2u);
    c.hide(root, hidden);
    engine.step();
    // Reads the recorder directly because `overlay()` expects a frame to be there, and some cases
    // must end without one.
    const RecordedCameraFrame* f = recorder().overlay();
    ASSERT_EQ(f != nullptr, c.overlayFrame);
    if (f != nullptr) {
      EXPECT_EQ(f->quads.size(), c.quads);
      EXPECT_EQ(f->glyphRunOf("hidden") != nullptr, c.hiddenText);
    }
    // All cases share the lesson scene, so the canvas has to be gone before the next case counts
    // its quads.
    lesson().destroyImmediate(root);
  }
}

TEST_F(CanvasDrawingTest, ColoursMultiplyTintPictureAndGroups) {
  SceneObject& root = canvas("c");
  root.addComponent<CanvasGroup>().setAlpha(0.5f);
  SceneObject& panel = lesson().createObject("panel", &root.transform());
  panel.addComponent<CanvasGroup>().setAlpha(0.5f);
  CanvasGroup& off = panel.addComponent<CanvasGroup>();
  off.setAlpha(0.1f);
  off.setEnabled(false);  // a disabled group changes nothing
  SceneObject& picture = element(panel, "picture", {100, 100});
  Image& image = *picture.getComponent<Image>();
  // This sprite is made from a colour and a size, so its quad carries no texture and the full uv
  // range; its colour is multiplied into the tint.
  Sprite sprite("s", Color{0.5f, 1, 1, 1}, {32, 32});
  image.sprite = Ref(sprite);
  image.color = Color{1, 0.5f, 1, 0.8f};
  image.setFillAmount(0.25f);
  Text& label = picture.addComponent<Text>();
  label.text = "légende";
  label.fontSize = 30;
  label.color = Color{0, 0, 1, 1};
  const RecordedCameraFrame& f = overlay();
  ASSERT_EQ(f.quads.size(), 1u);
  const DrawQuadCommand& q = f.quads[0];
  EXPECT_FALSE(q.texture);
  EXPECT_EQ(q.uv, (Rect{{0, 0}, {1, 1}}));
  EXPECT_FLOAT_EQ(q.color.r, 0.5f);
  EXPECT_FLOAT_EQ(q.color.g, 0.5f);
  // The picture's own alpha 0.8 is multiplied by both enabled groups, 0.5 x 0.5, which makes 0.2.
  // The disabled group's 0.1 has no part in it.
  EXPECT_FLOAT_EQ(q.color.a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(q.fill.amount, 0.25f);
  ASSERT_EQ(f.glyphRuns().size(), 1u);
  const DrawGlyphRunCommand& run = f.glyphRuns()[0];
  EXPECT_EQ(run.text, "légende");
  EXPECT_EQ(run.fontSize, 30);
  EXPECT_TRUE(run.font.empty());
  EXPECT_FLOAT_EQ(run.color.b, 1.0f);
  // The label starts from its own alpha of 1 and takes only the groups' 0.25, not the picture's
  // 0.8.
  EXPECT_FLOAT_EQ(run.color.a, 0.25f);
  // The label keeps the whole 100 x 50 rectangle of its element; the picture's quarter fill does
  // not shrink it.
  expectCorners(run.place, box({50, 75}, {150, 125}));
}

TEST_F(CanvasDrawingTest, ElementsLandWhereTheirTransformsPutThem) {
  SceneObject& root = canvas("c");
  element(root, "plain", {200, 100});
  SceneObject& scaled = lesson().createObject("scaled", &root.transform());
  scaled.transform().setLocalScale(Vec3(2, 2, 1));
  SceneObject& inScaled = element(scaled, "in", {0, 0}, {10, 10});
  // Given in the parent's space, so the scale of 2 applies to both place and size: (50, 50) lands
  // at (100, 100), and 10 x 10 becomes 20 x 20, from 90 to 110.
  inScaled.transform().setLocalPosition(Vec3(50, 50, 0));
  SceneObject& turned = element(root, "turned", {400, 400}, {100, 20});
  turned.transform().setLocalRotation(angleAxis(90.0f, kVec3Forward));
  SceneObject& pivoted = element(root, "pivoted", {10, 10}, {20, 20});
  // With the pivot in the lower left corner the rectangle grows from its position, 10 to 30, where
  // a centred one would span 0 to 20.
  pivoted.getComponent<RectTransform>()->pivot = Vec2(0, 0);
  const RecordedCameraFrame& f = overlay();
  ASSERT_EQ(f.quads.size(), 4u);
  expectCorners(f.quads[0].place, box({150, 75}, {250, 125}));
  expectCorners(f.quads[1].place, box({90, 90}, {110, 110}));
  // The corners follow the turn, whichever way it goes: the rectangle now stands upright.
  const Rect turnedBounds = f.quads[2].place.bounds();
  EXPECT_NEAR(turnedBounds.size().x, 20, 1e-3f);
  EXPECT_NEAR(turnedBounds.size().y, 100, 1e-3f);
  expectCorners(f.quads[3].place, box({10, 10}, {30, 30}));
  EXPECT_FALSE(f.quads[0].place.clipped);
  // Corners on an overlay canvas are already in screen pixels, so no further transform goes with
  // them.
  EXPECT_EQ(f.quads[0].place.canvasToWorld, Mat4(1.0f));
}

TEST_F(CanvasDrawingTest, SlidersAndScrollbarsDrawTheirParts) {
  SceneObject& root = canvas("c");
  // A bar 200 x 20 from (100, 90) to (300, 110).
  SceneObject& bar = element(root, "bar", {200, 100}, {200, 20});
  Slider& slider = bar.addComponent<Slider>();
  slider.setMaxValue(4);
  // A value of 1 out of 4 fills a quarter of the 200 wide bar, from 100 to 150. The handle is 20
  // wide and centred on the end of the fill, hence 140 to 160.
  slider.setValue(1);
  const RecordedCameraFrame& f = overlay();
  ASSERT_EQ(f.quads.size(), 3u);  // track, fill, handle
  expectCorners(f.quads[1].place, box({100, 90}, {150, 110}));
  EXPECT_EQ(f.quads[1].color, kSliderFillColor);
  expectCorners(f.quads[2].place, box({140, 90}, {160, 110}));
  EXPECT_EQ(f.quads[2].color, kHandleColor);
  slider.setValue(0);
  EXPECT_EQ(overlay().quads.size(), 2u);  // nothing to fill
  slider.vertical = true;
  // The same range now runs along y: 2 out of 4 is half of the 20 high bar, from 90 to 100.
  slider.setValue(2);
  // Along y the bar is 20 high: the fill reaches halfway up, the handle is 200 tall.
  expectCorners(overlay().quads[1].place, box({100, 90}, {300, 100}));
  // The slider has to go first, so that the scroll bar's track and handle are the only two quads
  // and the handle is number 1.
  lesson().destroyImmediate(bar);

  // A scroll bar 20 x 500 from (950, 110) to (970, 610); the handle is 20 x 20.
  SceneObject& track = element(root, "track", {960, 360}, {20, 500});
  Scrollbar& scroll = track.addComponent<Scrollbar>();
  // The handle travels 500 - 20 = 480 along the track, and y grows upwards. Top to bottom, value 0
  // therefore puts its lower edge at 610 - 20 = 590; bottom to top, value 0.5 puts it at 110 + 240
  // = 350.
  struct Case {
    ScrollbarDirection direction;
    float value;
    Vec2 handleMin;
  };
  const std::vector<Case> cases = {
      {ScrollbarDirection::TopToBottom, 0, {950, 590}},
      {ScrollbarDirection::TopToBottom, 1, {950, 110}},
      {ScrollbarDirection::BottomToTop, 0.5f, {950, 350}},
  };
  for (const Case& c : cases) {
    scroll.direction = c.direction;
    scroll.setValue(c.value);
    const RecordedCameraFrame& g = overlay();
    ASSERT_EQ(g.quads.size(), 2u);
    expectCorners(g.quads[1].place, box(c.handleMin, c.handleMin + Vec2(20, 20)));
  }
  track.getComponent<RectTransform>()->size = Vec2(500, 20);  // across: 710..1210
  // Value 0 is at the end where the direction starts: the left edge, 710, or for right to left
  // 1210 - 20 = 1190.
  for (const auto& [direction, x] : std::vector<std::pair<ScrollbarDirection, float>>{
           {ScrollbarDirection::LeftToRight, 710}, {ScrollbarDirection::RightToLeft, 1190}}) {
    scroll.direction = direction;
    scroll.setValue(0);
    expectCorners(overlay().quads[1].place, box({x, 350}, {x + 20, 370}));
  }
}

TEST_F(CanvasDrawingTest, ScrollViewsClipTheirContentToTheViewport) {
  SceneObject& root = canvas("c");
  SceneObject& viewport = element(root, "viewport", {200, 200}, {100, 100});  // 150..250
  ScrollView& view = viewport.addComponent<ScrollView>();
  SceneObject& content = element(viewport, "content", {200, 200}, {100, 300});
  view.content = Ref(*content.getComponent<RectTransform>());
  SceneObject& inner = element(content, "inner", {200, 200}, {300, 50});  // wider than the view
  ScrollView& innerView = inner.addComponent<ScrollView>();
  element(inner, "item", {200, 200}, {10, 10});
  element(root, "after", {500, 500});
  engine.step();
  view.setVerticalNormalizedPosition(1);
  const RecordedCameraFrame& f = overlay();
  // In hierarchy order these are viewport, content, inner, item and after; the indices below rely
  // on it.
  ASSERT_EQ(f.quads.size(), 5u);
  EXPECT_FALSE(f.quads[0].place.clipped);  // the viewport itself
  ASSERT_TRUE(f.quads[1].place.clipped);
  EXPECT_EQ(f.quads[1].place.clip, (Rect{{150, 150}, {250, 250}}));
  // A scroll view clips what is below it and not itself, so the inner viewport's own image is cut
  // by the outer view alone.
  EXPECT_EQ(f.quads[2].place.clip, (Rect{{150, 150}, {250, 250}}));
  // Nested views clip to the part of their viewport that the outer one shows.
  EXPECT_EQ(f.quads[3].place.clip, (Rect{{150, 175}, {250, 225}}));
  EXPECT_FALSE(f.quads[4].place.clipped);
  // Scrolling turned off (as the menu does while a book opens) still clips; a view that goes
  // away does not.
  view.setEnabled(false);
  EXPECT_TRUE(overlay().quads[1].place.clipped);
  innerView.setEnabled(false);
  EXPECT_EQ(overlay().quads[3].place.clip, (Rect{{150, 175}, {250, 225}}));
  // Only the component is destroyed. The viewport and content objects live on, so quad 1 is still
  // the content, now without a clip.
  lesson().destroy(view);
  lesson().destroy(innerView);
  engine.step();
  EXPECT_FALSE(overlay().quads[1].place.clipped);
}

// World-space canvases go to the cameras that see their layer, in the canvas's own plane.
TEST_F(CanvasDrawingTest, WorldSpaceCanvasesDrawWithTheCamerasThatSeeThem) {
  SceneObject& eyes = lesson().createObject("eyes");
  Camera& sees = eyes.addComponent<Camera>();
  SceneObject& blindObject = lesson().createObject("blind");
  Camera& blind = blindObject.addComponent<Camera>();
  // A mask with just bit 3 set leaves out the layer the board is on, since nothing here moves the
  // board to layer 3.
  blind.setCullingMask(1u << 3);
  SceneObject& board = canvas("board");
  board.getComponent<Canvas>()->screenOverlay = false;
  board.transform().setPosition(Vec3(0, 0, 10));
  board.transform().setLocalScale(Vec3(0.01f, 0.01f, 0.01f));
  SceneObject& sign = element(board, "sign", {0, 0}, {100, 50});
  // `element()` places in world space, which would leave the sign at z 0, in front of the board.
  // Resetting the local position brings it into the board's plane at z 10.
  sign.transform().setLocalPosition(kVec3Zero);
  sign.addComponent<Text>().text = "Panneau";
  engine.step();
  // The only canvas is in world space, so nothing calls for an overlay frame.
  EXPECT_EQ(recorder().overlay(), nullptr);
  const RecordedCameraFrame* seen = recorder().frameOf(sees);
  ASSERT_NE(seen, nullptr);
  ASSERT_EQ(seen->quads.size(), 1u);
  ASSERT_NE(seen->glyphRunOf("Panneau"), nullptr);
  // Corners of a world canvas stay in its own units; `canvasToWorld` carries the scale and the
  // place. The corner at x -50 becomes -50 x 0.01 = -0.5 in the world, at depth 10.
  expectCorners(seen->quads[0].place, box({-50, -25}, {50, 25}));
  const Vec3 corner = multiplyPoint3x4(seen->quads[0].place.canvasToWorld,
                                       Vec3(seen->quads[0].place.corners[0], 0));
  EXPECT_NEAR(corner.x, -0.5f, 1e-4f);
  EXPECT_NEAR(corner.z, 10.0f, 1e-4f);
  // The camera that misses the board still gets a frame of its own, just one without quads.
  ASSERT_NE(recorder().frameOf(blind), nullptr);
  EXPECT_TRUE(recorder().frameOf(blind)->quads.empty());
}

}  // namespace
}  // namespace platform::test
