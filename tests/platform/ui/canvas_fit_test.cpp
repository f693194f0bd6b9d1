// Canvases laid out for a reference screen fit the real one: scaled uniformly, centred, and
// hit where they are drawn.
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "platform/ui/CanvasFit.h"

namespace platform::test {
namespace {

constexpr Vec2 kReference{1280, 720};
constexpr Vec2 kButtonCentre{1000, 600};  // in reference pixels
// Around the centre above, the button spans 900 to 1100 by 550 to 650. The tests below write these
// corners out as numbers, so they have to change along with the constants.
constexpr Vec2 kButtonSize{200, 100};

class CanvasFitTest : public DrawingTest {
 protected:
  SceneObject& fitted(const std::string& name, Vec2 reference = kReference,
                      Transform* parent = nullptr) {
    SceneObject& o = lesson().createObject(name, parent);
    o.addComponent<Canvas>().referenceResolution = reference;
    RectTransform& r = o.addComponent<RectTransform>();
    r.size = reference;
    // With the pivot at the lower left, the canvas's origin is the corner of the reference area,
    // and a child's local position reads directly as reference pixels.
    r.pivot = {0, 0};
    return o;
  }
  // An element placed in its canvas's own pixels.
  SceneObject& laidOut(SceneObject& parent, const std::string& name, Vec2 at = kButtonCentre) {
    SceneObject& o = lesson().createObject(name, &parent.transform());
    // Set locally, unlike in `element()`: the position has to pass through the scale and offset
    // that the fit gives the canvas.
    o.transform().setLocalPosition(Vec3(at, 0));
    o.addComponent<RectTransform>().size = kButtonSize;
    o.addComponent<Image>();
    return o;
  }
  void screen(int width, int height) { engine.application().setScreenSize(width, height); }
  // Compares corner by corner, so `worldCorners()` must start at the lower left and go round by
  // the upper left, as `box()` does.
  static void expectBox(const RectTransform& r, Vec2 min, Vec2 max) {
    const auto c = r.worldCorners();
    const std::array<Vec2, 4> wanted = box(min, max);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(c[i].x, wanted[i].x, 1e-3f) << "corner " << i;
      EXPECT_NEAR(c[i].y, wanted[i].y, 1e-3f) << "corner " << i;
    }
  }
};

TEST_F(CanvasFitTest, TheReferenceAreaFitsEveryScreenAndClicksLandOnWhatIsDrawn) {
  // The scale is the smaller of width / 1280 and height / 720, and the offset is half of what
  // stays free. For 800 x 600 that is min(0.625, 0.833) = 0.625; the area is then 450 high, which
  // leaves 75 below and above.
  struct Case {
    int width;
    int height;
    float scale;
    Vec2 offset;
  };
  const std::vector<Case> cases = {
      {1280, 720, 1.0f, {0, 0}},         {640, 360, 0.5f, {0, 0}},
      {1920, 1080, 1.5f, {0, 0}},        {800, 600, 0.625f, {0, (600 - 450) / 2.0f}},
      {720, 1280, 0.5625f, {0, 437.5f}}, {2000, 720, 1.0f, {360, 0}},
  };
  SceneObject& root = fitted("Canvas");
  SceneObject& b = laidOut(root, "button");
  int clicks = 0;
  b.addComponent<Button>().onClick.addListener([&clicks] { ++clicks; });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    screen(c.width, c.height);
    frames(1);
    const Vec2 min = c.offset + (kButtonCentre - kButtonSize * 0.5f) * c.scale;
    const Vec2 max = c.offset + (kButtonCentre + kButtonSize * 0.5f) * c.scale;
    expectBox(*b.getComponent<RectTransform>(), min, max);
    const Vec2 centre = c.offset + kButtonCentre * c.scale;
    clicks = 0;
    clickAt(centre);
    EXPECT_EQ(clicks, 1);
    // At 1280 x 720 the fit changes nothing and both points coincide, so a second click would
    // count. On the other screens the old centre lies outside the fitted button.
    if (centre != kButtonCentre) {
      clickAt(kButtonCentre);  // where the unfitted layout had it
      EXPECT_EQ(clicks, 1);
    }
  }
}

TEST_F(CanvasFitTest, OnlyOutermostScreenCanvasesWithAReferenceAreMoved) {
  struct Case {
    const char* name;
    Vec2 reference;
    bool screenOverlay;
  };
  // A reference with a zero or negative side counts as none, and a world-space canvas is left
  // alone even with a valid one.
  const std::vector<Case> cases = {
      {"laid out in screen pixels", {0, 0}, true},
      {"one side missing", {1280, 0}, true},
      {"a negative side", {-1280, 720}, true},
      {"world space", kReference, false},
  };
  // A fit to this screen would scale by 0.625, so a canvas moved by mistake cannot pass unnoticed.
  screen(800, 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = fitted("Canvas", c.reference);
    o.getComponent<Canvas>()->screenOverlay = c.screenOverlay;
    o.transform().setLocalPosition({10, 20, 3});
    frames(1);
    EXPECT_EQ(o.transform().localPosition(), Vec3(10, 20, 3));
    EXPECT_EQ(o.transform().localScale(), kVec3One);
    o.setActive(false);
  }
  // A canvas inside a fitted one keeps its own placement and follows its parent.
  SceneObject& outer = fitted("Outer");
  SceneObject& inner = fitted("Inner", kReference, &outer.transform());
  inner.transform().setLocalPosition({100, 0, 0});
  SceneObject& e = laidOut(inner, "e", {0, 0});
  frames(1);
  EXPECT_EQ(inner.transform().localPosition(), Vec3(100, 0, 0));
  EXPECT_EQ(inner.transform().localScale(), kVec3One);
  // Only the outer canvas is fitted. The inner one's shift of 100 centres the element at (100, 0)
  // in reference pixels, so it spans 0 to 200 by -50 to 50 before the scale of 0.625 and the
  // offset of 75.
  expectBox(*e.getComponent<RectTransform>(), Vec2(0, 75) + Vec2(0, -50) * 0.625f,
            Vec2(0, 75) + Vec2(200, 50) * 0.625f);
}

TEST_F(CanvasFitTest, ACanvasUnderAPlainObjectFitsTheScreenAllTheSame) {
  screen(800, 600);
  SceneObject& rig = lesson().createObject("rig");
  rig.transform().setLocalPosition({50, -30, 2});
  // Uneven on purpose: the fit has to cancel the parent's scale on each axis, and its shift too,
  // to reach the same corners as a canvas without a parent.
  rig.transform().setLocalScale({2, 4, 1});
  SceneObject& root = fitted("Canvas", kReference, &rig.transform());
  root.transform().setLocalPosition({0, 0, 5});
  SceneObject& e = laidOut(root, "e");
  frames(1);
  expectBox(*e.getComponent<RectTransform>(), Vec2(0, 75) + Vec2(900, 550) * 0.625f,
            Vec2(0, 75) + Vec2(1100, 650) * 0.625f);
  // The rig's depth of 2 plus the canvas's own 5; the fit works on x and y only.
  EXPECT_FLOAT_EQ(root.transform().position().z, 7);  // its depth kept
}

TEST_F(CanvasFitTest, AScreenChangeRefitsAtTheNextFrame) {
  screen(640, 360);
  SceneObject& root = fitted("Canvas");
  root.transform().setLocalPosition({0, 0, 4});
  SceneObject& b = laidOut(root, "e");
  int clicks = 0;
  b.addComponent<Button>().onClick.addListener([&clicks] { ++clicks; });
  const RectTransform& e = *b.getComponent<RectTransform>();
  frames(1);
  expectBox(e, Vec2(900, 550) * 0.5f, Vec2(1100, 650) * 0.5f);
  screen(800, 600);
  expectBox(e, Vec2(900, 550) * 0.5f, Vec2(1100, 650) * 0.5f);  // not before the frame
  // A press in that very frame already meets the new placement.
  clickAt(Vec2(0, 75) + kButtonCentre * 0.625f);
  // The press is at (625, 450), while the old button ended at (550, 325). It can only count if the
  // canvas is refitted before the pointer input is handled.
  EXPECT_EQ(clicks, 1);
  expectBox(e, Vec2(0, 75) + Vec2(900, 550) * 0.625f, Vec2(0, 75) + Vec2(1100, 650) * 0.625f);
  EXPECT_FLOAT_EQ(root.transform().localPosition().z, 4);
}

// Made after pointer input, in the same frame it is first drawn.
TEST_F(CanvasFitTest, ACanvasMadeLateInTheFrameDrawsFitted) {
  screen(1920, 1080);
  bool made = false;
  engine.addFrameHook(FramePhase::LateUpdate, [&] {
    // The hook runs in every frame, so the flag keeps it to a single canvas.
    if (made) return;
    made = true;
    laidOut(fitted("Late"), "e");
  });
  // One step has to make, fit and draw the canvas; at a scale of 1.5 the left edge of 900 is drawn
  // at 1350.
  const RecordedCameraFrame& f = overlay();
  ASSERT_EQ(f.quads.size(), 1u);
  expectCorners(f.quads[0].place, box(Vec2(900, 550) * 1.5f, Vec2(1100, 650) * 1.5f));
}

TEST_F(CanvasFitTest, AScreenWithNoAreaLeavesThePlacementAlone) {
  SceneObject& root = fitted("Canvas");
  screen(640, 360);
  frames(1);
  // The 640 x 360 fit before this leaves a scale of 0.5, which has to survive each size with a
  // zero or negative side.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 360}, {640, 0}, {-5, -5}}) {
    screen(w, h);
    frames(1);
    EXPECT_EQ(root.transform().localScale(), Vec3(0.5f, 0.5f, 1)) << w << "x" << h;
  }
  // For such a screen the calculation itself yields the default fitting.
  EXPECT_EQ(fittingFor(kReference, {0, 360}), CanvasFitting{});
}

}  // namespace
}  // namespace platform::test
