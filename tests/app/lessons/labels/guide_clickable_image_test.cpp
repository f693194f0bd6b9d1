/*
 * Checks a picture that follows the pointer and must stay wholly on the screen. Beginning a drag
 * records the pointer position; each drag step moves the picture by the difference from the
 * recorded position, undoes the move if a corner ends up outside, and records the new position in
 * both cases. The tests mostly call the handlers directly with made-up events, and the last one
 * sends a finger through the input device instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/lessons/labels/ClickableImage.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

using platform::Vec2;
using platform::Vec3;

// Only the position is filled in; the other event fields keep their defaults.
platform::PointerEvent at(Vec2 position) {
  platform::PointerEvent e;
  e.position = position;
  return e;
}

// A 100 x 100 picture centred on its position, on the 1280 x 720 screen.
class ClickableImageTest : public GuideTest {
 protected:
  ClickableImageTest() {
    platform::SceneObject& canvas = object("Canvas");
    canvas.addComponent<platform::Canvas>();
    platform::SceneObject& o = object("Picture", &canvas.transform());
    rect = &o.addComponent<platform::RectTransform>();
    rect->size = Vec2(100.0f, 100.0f);
    o.addComponent<platform::Image>();
    image = &o.addComponent<ClickableImage>();
    // The depth of 4 is neither zero nor a screen coordinate, so a drag that overwrites z is
    // noticed.
    o.transform().setPosition(Vec3(200.0f, 200.0f, 4.0f));
    engine.step();
  }

  Vec3 position() const { return image->transform().position(); }
  void placeAt(Vec2 p) { image->transform().setPosition(Vec3(p.x, p.y, 4.0f)); }

  platform::RectTransform* rect = nullptr;
  ClickableImage* image = nullptr;
};

TEST_F(ClickableImageTest, ADragStepMovesThePictureByThePointersMovement) {
  EXPECT_EQ(fieldsOf("ClickableImage"), (std::vector<std::string>{"lastMousePosition"}));
  image->onBeginDrag(at(Vec2(210.0f, 190.0f)));
  EXPECT_TRUE(capture.contains("Begin Drag"));
  EXPECT_EQ(image->lastMousePosition, Vec2(210.0f, 190.0f));
  image->onDrag(at(Vec2(260.0f, 250.0f)));
  // The pointer went from (210, 190) to (260, 250), a step of (50, 60), which is added to (200,
  // 200). The picture keeps its offset from the pointer and does not jump to it.
  EXPECT_EQ(position(), Vec3(250.0f, 260.0f, 4.0f));  // depth kept
  image->onDrag(at(Vec2(250.0f, 250.0f)));
  EXPECT_EQ(position(), Vec3(240.0f, 260.0f, 4.0f));
  image->onEndDrag(at(Vec2(250.0f, 250.0f)));
  EXPECT_EQ(position(), Vec3(240.0f, 260.0f, 4.0f));
  EXPECT_EQ(image->lastMousePosition, Vec2(250.0f, 250.0f));
}

// The edges are not symmetric: a corner exactly on 0 is inside, but one exactly on the width or
// height is outside. With half a side of 50, a centre at 1200 moved by 30 puts the right edge on
// 1280 and is undone, while 29.5 reaches 1279.5 and is kept.
TEST_F(ClickableImageTest, AStepThatTakesACornerOffTheScreenIsUndone) {
  struct Case {
    const char* name;
    Vec2 from;  // the picture's centre before the step
    Vec2 by;
    bool kept;
  };
  const std::vector<Case> cases{
      {"left edge onto x = 0", {100.0f, 200.0f}, {-50.0f, 0.0f}, true},
      {"left edge past x = 0", {100.0f, 200.0f}, {-50.5f, 0.0f}, false},
      {"bottom edge onto y = 0", {200.0f, 100.0f}, {0.0f, -50.0f}, true},
      {"bottom edge past y = 0", {200.0f, 100.0f}, {0.0f, -51.0f}, false},
      {"right edge onto the width", {1200.0f, 200.0f}, {30.0f, 0.0f}, false},
      {"right edge just inside the width", {1200.0f, 200.0f}, {29.5f, 0.0f}, true},
      {"top edge onto the height", {200.0f, 600.0f}, {0.0f, 70.0f}, false},
      {"top edge just inside the height", {200.0f, 600.0f}, {0.0f, 69.5f}, true},
      {"far off the screen", {640.0f, 360.0f}, {-2000.0f, 5000.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    placeAt(c.from);
    image->onBeginDrag(at(Vec2(0.0f)));
    image->onDrag(at(c.by));
    const Vec2 expected = c.kept ? c.from + c.by : c.from;
    EXPECT_EQ(position(), Vec3(expected.x, expected.y, 4.0f));
    EXPECT_EQ(image->lastMousePosition, c.by);  // recorded either way
    // Holds in each row, because a step that is not kept puts the picture back where it was still
    // inside.
    EXPECT_EQ(image->IsRectTransformInsideSreen(*rect), true);
  }
}

TEST_F(ClickableImageTest, AfterAnUndoneStepThePictureDoesNotCatchUpWithThePointer) {
  placeAt(Vec2(60.0f, 200.0f));
  image->onBeginDrag(at(Vec2(60.0f, 200.0f)));
  image->onDrag(at(Vec2(40.0f, 200.0f)));  // undone: the left edge would be at -10
  EXPECT_EQ(position().x, 60.0f);
  // Measured from 40, the position recorded by the undone step, and not from 60 where the drag
  // began.
  image->onDrag(at(Vec2(45.0f, 200.0f)));  // the pointer's next 5 pixels move it by 5
  EXPECT_EQ(position().x, 65.0f);
}

TEST_F(ClickableImageTest, APictureNotWhollyOnTheScreenCannotBeDraggedAtAll) {
  struct Case {
    const char* name;
    Vec2 size;
    Vec2 centre;
  };
  // The wide picture spans -60 to 1340, so it overhangs on both sides; the other has its left edge
  // at -30.
  const std::vector<Case> cases{{"larger than the screen", {1400.0f, 100.0f}, {640.0f, 360.0f}},
                                {"placed partly outside", {100.0f, 100.0f}, {20.0f, 360.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rect->size = c.size;
    placeAt(c.centre);
    EXPECT_FALSE(image->IsRectTransformInsideSreen(*rect));
    image->onBeginDrag(at(Vec2(0.0f)));
    // Pointer steps smaller than the overhang: each one still ends with a corner outside.
    for (const Vec2 by : {Vec2(5.0f, 0.0f), Vec2(10.0f, 3.0f), Vec2(25.0f, 3.0f)}) {
      // The events carry positions, so the steps to the right are 5, 5 and 15 pixels. Because each
      // is undone, they never add up to clear the overhang.
      image->onDrag(at(by));
      EXPECT_EQ(position(), Vec3(c.centre.x, c.centre.y, 4.0f));
    }
  }
}

TEST_F(ClickableImageTest, ThePupilsFingerDragsAndClicksThroughTheInterface) {
  device().pressTouch(0, Vec2(200.0f, 200.0f));
  engine.step();
  // Six moves of 10 pixels take the finger 60 pixels in total, which is the upper bound checked
  // below; the part before the drag threshold does not move the picture.
  for (int i = 1; i <= 6; ++i) {
    device().moveTouch(0, Vec2(200.0f + 10.0f * static_cast<float>(i), 200.0f));
    engine.step();
  }
  device().releaseTouch(0);
  engine.step();
  EXPECT_TRUE(capture.contains("Begin Drag"));
  // Lifting the finger after a drag must not count as a click.
  EXPECT_FALSE(capture.contains("clicked"));
  // The drag starts past the threshold, from where the finger was then.
  EXPECT_GT(position().x, 200.0f);
  EXPECT_LE(position().x, 260.0f);
  EXPECT_EQ(position().y, 200.0f);

  // Taps the picture where the drag left it, since its old centre may no longer be what the finger
  // should hit.
  device().tap(0, Vec2(position().x, position().y));
  engine.step();
  engine.step();
  EXPECT_TRUE(capture.contains("clicked"));
}

}  // namespace
}  // namespace app::test
