/*
 * Checks how a progress bar advances each frame and what it shows. bar() builds an image, a label
 * and a bar wired to both from a short description, and the tests step the engine by quarter
 * seconds and read back the percent, the text and the fill. The main table covers the rules around
 * 100, restart, and stopping or looping at a specified value. The remaining tests cover the
 * display and a bar with nothing to draw on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/widgets/ProgressBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/app/widgets/WidgetsFixture.h"

namespace app::test {
namespace {

// A quarter-second frame keeps every advance exact: speed 40 adds 10, speed 20 adds 5.
constexpr float kQuarterSecond = 0.25f;

// The defaults describe a running bar that gains 10 a frame from 0, so a case names just what
// differs. Designated initializers must follow the order of these fields.
struct Bar {
  float start = 0.0f;
  int speed = 40;
  bool isOn = true;
  bool restart = false;
  bool enableSpecified = false;
  bool enableLoop = false;
  float specifiedValue = 0.0f;
};

class ProgressBarTest : public WidgetsTest {
 protected:
  ProgressBar& bar(const Bar& b) {
    platform::SceneObject& fill = object("Fill");
    image = &fill.addComponent<platform::Image>();
    platform::SceneObject& label = object("Label");
    text = &label.addComponent<platform::Text>();
    ProgressBar& p = object("Bar").addComponent<ProgressBar>();
    // Both references are to the objects carrying the image and the text, not to the components
    // themselves.
    p.loadingBar = platform::Ref<platform::SceneObject>(&fill);
    p.textPercent = platform::Ref<platform::SceneObject>(&label);
    p.currentPercent = b.start;
    p.speed = b.speed;
    p.isOn = b.isOn;
    p.restart = b.restart;
    p.enableSpecified = b.enableSpecified;
    p.enableLoop = b.enableLoop;
    p.specifiedValue = b.specifiedValue;
    return p;
  }

  // These follow the bar built last; another call to bar() replaces them.
  platform::Image* image = nullptr;
  platform::Text* text = nullptr;
};

TEST_F(ProgressBarTest, FrameRules) {
  struct Case {
    const char* name;
    Bar bar;
    std::vector<float> frames;  // currentPercent after each frame
  };
  // Values are read after the frame's own resets. From 80 the second frame reaches 100 and already
  // reads 0. From 95.4 a step of 5 lands on 100.4, misses the exact 100 and stays there unless
  // restart is set. With 20 specified, standing on 20 still allows one more step to 30, whereas a
  // loop returns to 0 in the very frame that reaches the value.
  const std::vector<Case> cases{
      {"advances by speed per second", {.start = 0}, {10, 20, 30}},
      {"off holds", {.start = 30, .isOn = false}, {30, 30}},
      {"exactly 100 drops to 0 without restart", {.start = 80}, {90, 0, 10}},
      {"exactly 100 drops to 0 with restart", {.start = 80, .restart = true}, {90, 0, 10}},
      {"past 100 without restart stays", {.start = 95.4f, .speed = 20}, {100.4f, 100.4f, 100.4f}},
      {"past 100 with restart starts again",
       {.start = 95.4f, .speed = 20, .restart = true},
       {0, 5, 10}},
      {"off at exactly 100 still drops", {.start = 100, .isOn = false}, {0, 0}},
      {"off past 100 with restart drops", {.start = 100.4f, .isOn = false, .restart = true}, {0}},
      {"specified stops after its first overshoot",
       {.start = 0, .enableSpecified = true, .specifiedValue = 25},
       {10, 20, 30, 30, 30}},
      {"specified reached exactly advances once more",
       {.start = 0, .enableSpecified = true, .specifiedValue = 20},
       {10, 20, 30, 30}},
      {"specified loop jumps back once reached",
       {.start = 0, .enableSpecified = true, .enableLoop = true, .specifiedValue = 25},
       {10, 20, 0, 10, 20, 0}},
      {"specified loop landing on the value",
       {.start = 0, .enableSpecified = true, .enableLoop = true, .specifiedValue = 20},
       {10, 0, 10, 0}},
      {"specified at 100 drops on landing",
       {.start = 80, .enableSpecified = true, .specifiedValue = 100},
       {90, 0, 10}},
      {"specified off holds", {.start = 10, .isOn = false, .enableSpecified = true}, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressBar& p = bar(c.bar);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      engine.step(kQuarterSecond);
      EXPECT_FLOAT_EQ(p.currentPercent, c.frames[i]);
    }
    // Earlier bars stay in the scene, and the steps of later cases would keep advancing them.
    p.isOn = false;
    p.restart = false;
    p.sceneObject().setActive(false);
  }
}

TEST_F(ProgressBarTest, ShowsTheTruncatedPercentAndFills) {
  // Off, so the value holds at 57.9 while the display is still refreshed. The text drops the
  // fraction and the fill keeps it.
  ProgressBar& p = bar({.start = 57.9f, .isOn = false});
  engine.step(kQuarterSecond);
  EXPECT_EQ(text->text, "57%");
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.579f);
  EXPECT_FLOAT_EQ(p.currentPercent, 57.9f);
}

TEST_F(ProgressBarTest, PastHundredShowsHundredWithAFullBar) {
  bar({.start = 95.4f, .speed = 20});
  engine.step(kQuarterSecond);
  EXPECT_EQ(text->text, "100%");
  // A plain division would give 1.004.
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(ProgressBarTest, PercentText) {
  struct Case {
    float percent;
    const char* text;
  };
  // Cuts toward zero instead of rounding: 99.99 gives 99, -3.7 gives -3 rather than -4, and -0.5
  // gives 0 with no minus sign.
  const std::vector<Case> cases{
      {0.0f, "0%"},     {57.9f, "57%"}, {99.99f, "99%"},
      {100.4f, "100%"}, {-0.5f, "0%"},  {-3.7f, "-3%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(ProgressBar::percentText(c.percent), c.text);
  }
}

TEST_F(ProgressBarTest, WithoutImageOrTextTheValueStillAdvances) {
  ProgressBar& p = object("Bar").addComponent<ProgressBar>();
  p.isOn = true;
  p.speed = 40;
  engine.step(kQuarterSecond);
  EXPECT_FLOAT_EQ(p.currentPercent, 10.0f);
}

}  // namespace
}  // namespace app::test
