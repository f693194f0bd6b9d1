#include "UiFixture.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Scrollbar.h"

namespace platform::test {
namespace {

// Writes every wheel turn it receives to a journal.
class WheelProbe : public Component, public ScrollHandler {
 public:
  Journal* journal = nullptr;
  void onScroll(const PointerEvent& e, Vec2 notches) override {
    journal->push_back(sceneObject().name() + " " + std::to_string(int(e.position.x)) + "," +
                       std::to_string(int(e.position.y)) + " by " + std::to_string(int(notches.x)) +
                       "," + std::to_string(int(notches.y)));
  }
};

class ScrollWheelTest : public UiTest {
 protected:
  // A view of `size` centred on `centre`, its content centred on it and `spare` larger.
  ScrollView& view(SceneObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                   Vec2 spare) {
    SceneObject& v = element(parent, name, centre, size);
    SceneObject& content = element(v, name + "Content", centre, size + spare);
    ScrollView& scroll = v.addComponent<ScrollView>();
    scroll.content = content.getComponent<RectTransform>();
    return scroll;
  }
  static Vec3 contentAt(const ScrollView& v) { return v.content->transform().localPosition(); }
  void wheel(Vec2 at, Vec2 notches) {
    script().moveMouse(at);
    script().scrollMouse(notches);
    frames(1);
  }
};

TEST_F(ScrollWheelTest, EachNotchMovesTheContentAsADragOfTheSensitivityWould) {
  SceneObject& root = canvas("Canvas");
  ScrollView& scroll = view(root, "view", {200, 200}, {200, 100}, {400, 200});
  Scrollbar& bar = lesson().createObject("bar").addComponent<Scrollbar>();
  bar.direction = ScrollbarDirection::TopToBottom;
  scroll.verticalScrollbar = bar;
  int changes = 0;
  bar.onValueChanged.addListener([&changes](float) { ++changes; });
  frames(1);

  struct Case {
    const char* what;
    Vec2 notches;
    Vec2 from{0.5f, 0.5f};
    Vec2 to;  // the normalised positions after the turn
    bool horizontal = true;
    bool vertical = true;
    float sensitivity = 20.0f;
  };
  const Case cases[] = {
      {"up shows what is above", {0, 1}, {0.5f, 0.5f}, {0.5f, 0.6f}},
      {"down", {0, -3}, {0.5f, 0.5f}, {0.5f, 0.2f}},
      {"right shows what is to the right", {2, 0}, {0.5f, 0.5f}, {0.6f, 0.5f}},
      {"clamped at the top", {0, 50}, {0.5f, 0.5f}, {0.5f, 1.0f}},
      {"clamped at both far ends", {50, -50}, {0.5f, 0.5f}, {1.0f, 0.0f}},
      {"already at the top", {0, 1}, {0.5f, 1.0f}, {0.5f, 1.0f}},
      {"sensitivity", {0, 2}, {0.5f, 0.5f}, {0.5f, 0.55f}, true, true, 5.0f},
      {"vertical only", {2, 1}, {0.5f, 0.5f}, {0.5f, 0.6f}, false, true},
      {"horizontal only", {2, 1}, {0.5f, 0.5f}, {0.6f, 0.5f}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scroll.horizontal = c.horizontal;
    scroll.vertical = c.vertical;
    scroll.scrollSensitivity = c.sensitivity;
    scroll.setHorizontalNormalizedPosition(c.from.x);
    scroll.setVerticalNormalizedPosition(c.from.y);
    changes = 0;
    wheel({200, 200}, c.notches);
    EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), c.to.x);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), c.to.y);
    // Content at (−h × 400, (1 − v) × 200) from where the scene put it; the bar runs downwards.
    EXPECT_FLOAT_EQ(contentAt(scroll).x, -c.to.x * 400);
    EXPECT_FLOAT_EQ(contentAt(scroll).y, (1 - c.to.y) * 200);
    EXPECT_FLOAT_EQ(bar.value(), 1 - c.to.y);
    EXPECT_EQ(changes, c.to.y != c.from.y ? 1 : 0);
  }
  frames(1);  // the wheel is still again: nothing moves
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.6f);
}

TEST_F(ScrollWheelTest, OnlyTheViewUnderTheMouseScrolls) {
  SceneObject& root = canvas("Canvas");
  ScrollView& left = view(root, "left", {150, 200}, {200, 100}, {0, 100});
  ScrollView& right = view(root, "right", {450, 200}, {200, 100}, {0, 100});
  Button& other = element(root, "other", {300, 400}).addComponent<Button>();
  frames(1);

  struct Case {
    Vec2 at;
    float left;
    float right;
  };
  const Case cases[] = {
      {{150, 200}, 0.8f, 1.0f},  // on the left view's content
      {{450, 200}, 0.8f, 0.8f},  // the right one's
      {{300, 200}, 0.8f, 0.8f},  // between them: nothing there
      {{300, 400}, 0.8f, 0.8f},  // a button takes no wheel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    wheel(c.at, {0, -1});
    EXPECT_FLOAT_EQ(left.verticalNormalizedPosition(), c.left);
    EXPECT_FLOAT_EQ(right.verticalNormalizedPosition(), c.right);
  }
  EXPECT_TRUE(other.interactable);
}

// The turn goes up from the control under the mouse to the nearest enabled handler, which
// keeps it even where it has nothing to scroll.
TEST_F(ScrollWheelTest, TheNearestEnabledHandlerUpFromTheControlTakesTheTurn) {
  SceneObject& root = canvas("Canvas");
  ScrollView& outer = view(root, "outer", {300, 300}, {400, 400}, {0, 400});
  SceneObject& outerContent = outer.content->sceneObject();
  ScrollView& inner = view(outerContent, "inner", {300, 300}, {200, 100}, {0, 100});
  element(inner.content->sceneObject(), "label", {300, 300}, {50, 20});
  ScrollView& fitting = view(outerContent, "fitting", {300, 450}, {200, 50}, {0, 0});
  frames(1);

  wheel({300, 300}, {0, -1});  // on the label: its view scrolls, the outer one does not
  EXPECT_FLOAT_EQ(inner.verticalNormalizedPosition(), 0.8f);
  EXPECT_FLOAT_EQ(outer.verticalNormalizedPosition(), 1.0f);

  wheel({300, 450}, {0, -1});  // a view whose content fits still takes the turn
  EXPECT_FLOAT_EQ(fitting.verticalNormalizedPosition(), 1.0f);
  EXPECT_FLOAT_EQ(outer.verticalNormalizedPosition(), 1.0f);

  inner.setEnabled(false);
  wheel({300, 300}, {0, -1});  // a disabled view passes the turn on
  EXPECT_FLOAT_EQ(inner.verticalNormalizedPosition(), 0.8f);
  EXPECT_FLOAT_EQ(outer.verticalNormalizedPosition(), 0.95f);

  outer.setEnabled(false);
  wheel({300, 300}, {0, -1});
  EXPECT_FLOAT_EQ(outer.verticalNormalizedPosition(), 0.95f);

  outer.setEnabled(true);
  root.addComponent<CanvasGroup>().acceptsInput = false;
  wheel({300, 300}, {0, -1});
  EXPECT_FLOAT_EQ(outer.verticalNormalizedPosition(), 0.95f);
}

TEST_F(ScrollWheelTest, AHandlerWithoutAGraphicCatchesTheWheelWhereverTheMouseIs) {
  SceneObject& root = canvas("Canvas");
  SceneObject& panel = lesson().createObject("panel", &root.transform());
  panel.addComponent<RectTransform>().size = {200, 200};
  panel.addComponent<WheelProbe>().journal = &journal;
  element(panel, "picture", {0, 0});
  frames(1);

  // The mouse never moved: a turning wheel shows it is there, at the origin.
  script().scrollMouse({0, 2});
  script().scrollMouse({1, 1});  // turns in one frame add up
  frames(1);
  wheel({0, -80}, {0, -1});  // on the panel, off the picture
  EXPECT_EQ(journal, (Journal{"panel 0,0 by 1,3", "panel 0,-80 by 0,-1"}));
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

TEST_F(ScrollWheelTest, ADragOnACanvasFittedToTheScreenMovesTheContentWithTheFinger) {
  // Laid out for 1280x720 and shown at half that size: a screen pixel is two of the canvas's.
  SceneObject& root = canvas("Canvas");
  root.getComponent<Canvas>()->referenceResolution = {1280, 720};
  RectTransform& area = root.addComponent<RectTransform>();
  area.size = {1280, 720};
  area.pivot = {0, 0};
  ScrollView& scroll = view(root, "view", {400, 400}, {400, 200}, {0, 400});
  scroll.horizontal = false;
  engine.application().setScreenSize(640, 360);
  frames(1);
  scroll.setVerticalNormalizedPosition(0.5f);
  // Pressed in the view's middle, then moved up in steps of 10 screen pixels.
  script().pressTouch(0, {200, 200});
  frames(1);
  float contentY = scroll.content->transform().position().y;
  for (int step = 1; step <= 4; ++step) {
    script().moveTouch(0, {200.0f, 200.0f + 10.0f * static_cast<float>(step)});
    frames(1);
    const float y = scroll.content->transform().position().y;
    if (step > 2) {
      EXPECT_NEAR(y - contentY, 10.0f, 1e-3f) << "step " << step;
    }
    contentY = y;
  }
  script().releaseTouch(0);
  frames(1);
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

TEST_F(ScrollWheelTest, WhatAViewScrollsOutOfSightCannotBePressed) {
  SceneObject& root = canvas("Canvas");
  // A view 200 high around y = 400; its content reaches from y = 200 to y = 600.
  ScrollView& scroll = view(root, "view", {400, 400}, {200, 200}, {0, 200});
  int inside = 0;
  int outside = 0;
  button(scroll.content->sceneObject(), "shown", {400, 420}, inside);
  button(scroll.content->sceneObject(), "hidden", {400, 560}, outside);
  frames(1);
  clickAt({400, 420});
  clickAt({400, 560});
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 0) << "pressed where the view draws nothing of it";
  // A disabled view still clips what it draws, so it still clips what can be pressed.
  scroll.setEnabled(false);
  frames(1);
  clickAt({400, 560});
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace platform::test
