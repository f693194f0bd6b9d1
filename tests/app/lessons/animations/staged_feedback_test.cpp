/*
 * Checks the button effects shared by the lessons: an endless pulse, a repeating spin, a turn
 * applied frame by frame, and the resets that end them. The fixture installs only tweening on the
 * engine and makes one button at scale 0.2, so the expected values follow from that scale, the
 * constants and frames of 1/60 s. Pulse and spin are tweens that advance as frames run, whereas
 * frameSpin takes its time step as an argument and acts at once. The last test uses a bare context
 * to show what still works with no tween library.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/lessons/alerts/ButtonFeedback.h"
#include "platform/core/Context.h"
#include "platform/tween/InstallTweening.h"
#include "platform/tween/TweenLibrary.h"
#include "tests/support/EngineFixture.h"

namespace app::test {
namespace {

using platform::Vec3;
namespace fb = app::feedback;

class ButtonFeedbackTest : public platform::test::EngineTest {
 protected:
  ButtonFeedbackTest() {
    platform::installTweening(engine);
    scene = &open("lesson");
    button = &scene->createObject("button");
    button->transform().setLocalScale(Vec3(0.2f, 0.2f, 0.2f));
  }

  platform::TweenLibrary& tweens() { return *engine.service<platform::TweenLibrary>(); }
  // Signed, in -180..180: the engine reports angles in 0..360.
  float angleZ() const {
    // An engine angle of 334 comes back as -26, so clockwise turns can be compared as negative
    // numbers.
    const float z = button->transform().localEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
  }

  platform::Scene* scene = nullptr;
  platform::SceneObject* button = nullptr;
};

// Other suites write some of these numbers as literals, such as 0.3054179 and 0.1831333, so a
// changed constant has to be changed there too.
TEST(ButtonFeedbackConstants, AreTheLessonValues) {
  EXPECT_FLOAT_EQ(fb::kPulsePeak, 0.4f);
  EXPECT_FLOAT_EQ(fb::kStagePulsePeak, 0.3f);
  EXPECT_FLOAT_EQ(fb::kRestScale, 0.3054179f);
  EXPECT_FLOAT_EQ(fb::kStageRestScale, 0.1831333f);
  EXPECT_FLOAT_EQ(fb::kSpinDegrees, -360.0f);
  EXPECT_FLOAT_EQ(fb::kQuarterSpinDegrees, 90.0f);
  EXPECT_FLOAT_EQ(fb::kSpinSeconds, 2.5f);
}

TEST_F(ButtonFeedbackTest, PulseGoesToAFlatPeakAndBackForEver) {
  fb::pulse(*button);
  frames(30);  // half a second: the peak
  Vec3 s = button->transform().localScale();
  EXPECT_NEAR(s.x, 0.4f, 1e-3f);
  EXPECT_NEAR(s.y, 0.4f, 1e-3f);
  EXPECT_NEAR(s.z, 0.0f, 1e-3f);
  frames(30);  // back where it began
  s = button->transform().localScale();
  EXPECT_NEAR(s.x, 0.2f, 1e-3f);
  EXPECT_NEAR(s.z, 0.2f, 1e-3f);
  // Ten more seconds are ten full cycles of one second, enough to show that the tween does not end
  // by itself.
  frames(600);
  EXPECT_TRUE(tweens().isTweening(*button));
}

TEST_F(ButtonFeedbackTest, PulseEasesInAndOut) {
  fb::pulse(*button, fb::kStagePulsePeak);
  frames(6);  // a fifth of the way in time, far less in scale (cubic ease-in start)
  const float x = button->transform().localScale().x;
  EXPECT_GT(x, 0.2f);
  // The bound is where a linear tween would be: a fifth of the 0.1 rise, or 0.22. A cubic ease
  // gives 4 x 0.2^3 = 0.032 of the rise, about 0.203.
  EXPECT_LT(x, 0.2f + 0.1f * 0.2f);
  frames(9);  // half way in time: half way in scale
  EXPECT_NEAR(button->transform().localScale().x, 0.25f, 1e-3f);
}

TEST_F(ButtonFeedbackTest, RestCancelsThePulseAndSetsAnEvenScale) {
  fb::pulse(*button);
  frames(10);
  fb::rest(*button, fb::kStageRestScale);
  EXPECT_FALSE(tweens().isTweening(*button));
  // Frames run after the cancel so that a pulse still alive would overwrite the rest scale.
  frames(10);
  const Vec3 s = button->transform().localScale();
  EXPECT_FLOAT_EQ(s.x, 0.1831333f);
  EXPECT_FLOAT_EQ(s.y, 0.1831333f);
  EXPECT_FLOAT_EQ(s.z, 0.1831333f);
}

TEST_F(ButtonFeedbackTest, SpinTurnsClockwiseAndRestartsFromItsStartAngle) {
  button->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, 10.0f));
  fb::spin(*button);
  frames(15);  // a quarter of a second: a tenth of a turn, clockwise
  EXPECT_NEAR(angleZ(), 10.0f - 36.0f, 0.1f);
  // At -360 degrees in 2.5 s the spin makes -144 a second, so 15 frames give -36. The next 150
  // frames are one whole repetition and must land on the same angle, counted from the starting 10
  // degrees and not from 0.
  frames(150);  // one repetition and a quarter second more
  EXPECT_NEAR(angleZ(), 10.0f - 36.0f, 0.1f);
  EXPECT_TRUE(tweens().isTweening(*button));
}

// A full turn hides its restart, but a quarter turn shows it: the angle climbs to 90 at 36 degrees
// a second and drops to 0, then reaches 18 half a second later.
TEST_F(ButtonFeedbackTest, QuarterSpinJumpsBackAfterEachQuarterTurn) {
  fb::spin(*button, fb::kQuarterSpinDegrees);
  frames(75);  // 1.25 s: half of the quarter turn
  EXPECT_NEAR(angleZ(), 45.0f, 0.1f);
  frames(75);  // 2.5 s: the repetition starts again at 0
  EXPECT_NEAR(angleZ(), 0.0f, 0.1f);
  frames(30);
  EXPECT_NEAR(angleZ(), 18.0f, 0.1f);
}

TEST_F(ButtonFeedbackTest, SpinResetZeroesTheAnglesAndStopsTheSpin) {
  fb::spin(*button);
  frames(20);
  fb::spinReset(*button);
  EXPECT_FALSE(tweens().isTweening(*button));
  frames(20);
  const Vec3 e = button->transform().localEulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 1e-4f);
  EXPECT_NEAR(e.y, 0.0f, 1e-4f);
  EXPECT_NEAR(e.z, 0.0f, 1e-4f);
}

// Each call adds rate times step to the current angle, here -30 x 0.5 = -15, so two calls reach
// -30. When not started, the rate and step have no effect on the result.
TEST_F(ButtonFeedbackTest, FrameSpinTurnsWhileStartedAndSquaresUpOtherwise) {
  fb::frameSpin(*button, true, -30.0f, 0.5f);
  EXPECT_NEAR(angleZ(), -15.0f, 1e-3f);
  fb::frameSpin(*button, true, -30.0f, 0.5f);
  EXPECT_NEAR(angleZ(), -30.0f, 1e-3f);
  fb::frameSpin(*button, false, -30.0f, 0.5f);
  EXPECT_NEAR(angleZ(), 0.0f, 1e-4f);
}

// Buttons often sit under a turned panel: both resets square the button up on screen, in
// world angles, not against its parent.
TEST_F(ButtonFeedbackTest, ResetsSquareUpInWorldAnglesUnderATurnedParent) {
  using Step = std::function<void(platform::SceneObject&)>;
  struct Case {
    const char* name;
    Step turn;
    Step reset;
  };
  const Case cases[] = {
      {"spin reset",
       [this](platform::SceneObject& b) {
         fb::spin(b);
         frames(20);
       },
       [](platform::SceneObject& b) { fb::spinReset(b); }},
      {"frame spin at rest",
       [](platform::SceneObject& b) { fb::frameSpin(b, true, -60.0f, 0.25f); },
       [](platform::SceneObject& b) { fb::frameSpin(b, false, -60.0f, 0.1f); }},
  };
  platform::SceneObject& panel = scene->createObject("panel");
  panel.transform().setEulerAngles(Vec3(0.0f, 0.0f, 40.0f));
  button->transform().setParent(&panel.transform());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because the previous reset left the button at another local angle.
    button->transform().setLocalEulerAngles(Vec3(0.0f, 0.0f, 25.0f));
    c.turn(*button);
    c.reset(*button);
    frames(5);
    const platform::Quat world = button->transform().rotation();
    // A quaternion and its negative are the same rotation, so the absolute w is compared; 1 means
    // no turn in the world. Under a panel at 40 degrees that needs a local angle of -40, which the
    // engine reports as 320.
    EXPECT_NEAR(std::abs(world.w), 1.0f, 1e-5f);
    // The panel's turn undone against the parent.
    EXPECT_NEAR(button->transform().localEulerAngles().z, 320.0f, 1e-2f);
  }
}

// The bare context has no tween library, so pulse and spin must return quietly. Rest and spinReset
// also write the transform directly, and that part has to work regardless.
TEST(ButtonFeedbackWithoutEngine, TweensDoNothingButRestStillScales) {
  platform::Context context;
  platform::Scene scene(context, "loose");
  platform::SceneObject& button = scene.createObject("button");
  fb::pulse(button);
  fb::spin(button);
  fb::rest(button, 0.5f);
  EXPECT_FLOAT_EQ(button.transform().localScale().x, 0.5f);
  fb::spinReset(button);
  EXPECT_NEAR(button.transform().localEulerAngles().z, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace app::test
