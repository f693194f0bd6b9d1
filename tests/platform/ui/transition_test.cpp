// Controls show their state through the colour they tint their graphic with: normal,
// highlighted under the mouse, pressed, disabled, fading between them in game time.
#include <functional>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "platform/ui/CanvasDrawing.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform::test {
namespace {

constexpr Color kHighlighted{0.9f, 0.9f, 0.9f, 1};
constexpr Color kPressed{0.5f, 0.5f, 0.5f, 1};
constexpr Color kDisabled{0.2f, 0.2f, 0.2f, 0.5f};

class TransitionTest : public DrawingTest {
 protected:
  // Colours told apart from each other, set as scene data sets them; the fade as given.
  void colours(Control& c, float fade) {
    const Value block(Value::Record{{"highlightedColor", Value(kHighlighted)},
                                    {"pressedColor", Value(kPressed)},
                                    {"disabledColor", Value(kDisabled)},
                                    {"fadeDuration", Value(fade)}});
    ASSERT_TRUE(engine.registry().setFieldFromData(c, "colors", block));
  }
  static void expectColour(Color got, Color wanted) {
    EXPECT_NEAR(got.r, wanted.r, 1e-4f);
    EXPECT_NEAR(got.g, wanted.g, 1e-4f);
    EXPECT_NEAR(got.b, wanted.b, 1e-4f);
    EXPECT_NEAR(got.a, wanted.a, 1e-4f);
  }
  Color firstQuadColour() {
    const RecordedCameraFrame& f = overlay();
    return f.quads.empty() ? kColorClear : f.quads[0].color;
  }
};

TEST_F(TransitionTest, AButtonTintsItsOwnGraphicForEachState) {
  SceneObject& root = canvas("c");
  int clicks = 0;
  Button& b = button(root, "b", {100, 100}, clicks);
  b.getComponent<Image>()->color = Color{1, 0.5f, 1, 1};
  colours(b, 0);
  CanvasGroup& group = root.addComponent<CanvasGroup>();
  using Step = std::function<void()>;
  struct Case {
    const char* name;
    Step step;
    Color tint;
  };
  const std::vector<Case> cases = {
      {"normal", [] {}, kColorWhite},
      {"the mouse comes over it",
       [&] {
         script().moveMouse({100, 100});
       },
       kHighlighted},
      {"pressed", [&] { script().pressMouse(0); }, kPressed},
      {"still pressed off it",
       [&] {
         script().moveMouse({400, 400});
       },
       kPressed},
      {"released off it", [&] { script().releaseMouse(0); }, kColorWhite},
      {"back over it",
       [&] {
         script().moveMouse({110, 100});
       },
       kHighlighted},
      {"not interactable", [&] { b.interactable = false; }, kDisabled},
      {"interactable again", [&] { b.interactable = true; }, kHighlighted},
      {"a group refuses input", [&] { group.acceptsInput = false; }, kDisabled},
      {"the group lets it be", [&] { group.acceptsInput = true; }, kHighlighted},
      {"the mouse leaves",
       [&] {
         script().moveMouse({400, 400});
       },
       kColorWhite},
      {"a finger presses it",
       [&] {
         script().pressTouch(0, {100, 100});
       },
       kPressed},
      {"the finger lifts", [&] { script().releaseTouch(0); }, kColorWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.step();
    const Color drawn = firstQuadColour();
    expectColour(drawn, Color{c.tint.r, 0.5f * c.tint.g, c.tint.b, c.tint.a});
    // The graphic's own colour is left for scene data and fades.
    EXPECT_EQ(b.getComponent<Image>()->color, (Color{1, 0.5f, 1, 1}));
  }
  EXPECT_EQ(clicks, 1);  // the finger's tap; the mouse was released off the button
}

TEST_F(TransitionTest, TheTintFadesOverTheFadeDurationInGameTime) {
  Button& b = element(canvas("c"), "b", {100, 100}).addComponent<Button>();
  ASSERT_TRUE(engine.registry().setFieldFromData(
      b, "colors",
      Value(Value::Record{{"highlightedColor", Value(Color{0.6f, 0.6f, 0.6f, 1})},
                          {"colorMultiplier", Value(1.5f)},
                          {"fadeDuration", Value(0.2f)}})));
  EXPECT_FLOAT_EQ(b.colors.pressedColor.r, 0.78f) << "members left out keep their defaults";
  const auto redAfter = [this](float seconds) {
    engine.step(seconds);
    return recorder().overlay()->quads[0].color.r;
  };
  // New colours fade in like a new state.
  EXPECT_FLOAT_EQ(redAfter(0.1f), 1.25f);
  EXPECT_FLOAT_EQ(redAfter(0.1f), 1.5f) << "the normal colour times the multiplier";
  script().moveMouse({100, 100});
  // From 1.5 (white times 1.5) towards 0.9 (0.6 times 1.5), a quarter of the way per 0.05 s.
  EXPECT_NEAR(b.tint().r, 1.5f, 1e-5f);
  EXPECT_NEAR(redAfter(0.05f), 1.35f, 1e-4f);
  EXPECT_NEAR(redAfter(0.1f), 1.05f, 1e-4f);
  EXPECT_NEAR(redAfter(0.1f), 0.9f, 1e-4f);
  EXPECT_NEAR(redAfter(1.0f), 0.9f, 1e-4f);
  // Leaving halfway through a fade back starts from where it got to.
  script().moveMouse({500, 500});
  EXPECT_NEAR(redAfter(0.1f), 1.2f, 1e-4f);
  script().moveMouse({100, 100});
  EXPECT_NEAR(redAfter(0.1f), 1.05f, 1e-4f);
  // Disabling the button shows its normal colour at once.
  b.setEnabled(false);
  EXPECT_NEAR(redAfter(0.01f), 1.5f, 1e-4f);
}

TEST_F(TransitionTest, TheTargetGraphicTakesTheTintInsteadOfTheButtonsOwn) {
  SceneObject& root = canvas("c");
  SceneObject& o = element(root, "b", {100, 100});
  Button& b = o.addComponent<Button>();
  colours(b, 0);
  SceneObject& label = element(o, "label", {100, 100});
  label.getComponent<Image>()->setEnabled(false);
  Text& caption = label.addComponent<Text>();
  caption.text = "Jouer";
  ASSERT_TRUE(engine.registry().setFieldFromData(b, "targetGraphic", Value(Ref<Object>(caption))));
  b.interactable = false;
  const RecordedCameraFrame& f = overlay();
  ASSERT_EQ(f.quads.size(), 1u);
  expectColour(f.quads[0].color, kColorWhite);
  ASSERT_EQ(f.glyphRuns().size(), 1u);
  expectColour(f.glyphRuns()[0].color, kDisabled);

  // Back to its own graphic: the label lets go of the tint.
  b.targetGraphic.reset();
  const RecordedCameraFrame& g = overlay();
  expectColour(g.quads[0].color, kDisabled);
  expectColour(g.glyphRuns()[0].color, kColorWhite);

  // No transition: nothing is tinted, whatever the state.
  ASSERT_TRUE(engine.registry().setFieldFromData(b, "transition", Value(std::string("None"))));
  expectColour(firstQuadColour(), kColorWhite);
  EXPECT_FALSE(
      engine.registry().setFieldFromData(b, "transition", Value(std::string("SpriteSwap"))));

  // A button with no graphic anywhere tints nothing and draws nothing of its own.
  SceneObject& bare = lesson().createObject("bare", &root.transform());
  bare.addComponent<RectTransform>();
  bare.addComponent<Button>().interactable = false;
  EXPECT_EQ(overlay().quads.size(), 1u);
}

TEST_F(TransitionTest, SlidersAndScrollBarsTintTheHandleTheyAreDrawnWith) {
  SceneObject& root = canvas("c");
  SceneObject& bar = element(root, "bar", {200, 100}, {200, 20});
  Slider& slider = bar.addComponent<Slider>();
  colours(slider, 0);
  slider.setValue(0.5f);
  SceneObject& track = element(root, "track", {600, 300}, {20, 400});
  Scrollbar& scroll = track.addComponent<Scrollbar>();
  colours(scroll, 0);
  const auto handles = [this] {
    const RecordedCameraFrame& f = overlay();
    // track, fill, handle; bar, handle
    return std::vector<Color>{f.quads[0].color, f.quads[2].color, f.quads[4].color};
  };
  std::vector<Color> c = handles();
  expectColour(c[1], kHandleColor);
  slider.interactable = false;
  scroll.interactable = false;
  c = handles();
  expectColour(c[0], kColorWhite);  // the slider's own image keeps its colour
  expectColour(c[1], kDisabled);
  expectColour(c[2], kDisabled);
  slider.interactable = true;
  script().pressTouch(0, {200, 100});
  c = handles();
  expectColour(c[1], kPressed);
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);  // pressing still sets the value
}

}  // namespace
}  // namespace platform::test
