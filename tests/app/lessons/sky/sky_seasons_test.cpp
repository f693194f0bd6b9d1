/*
 * Checks how choosing a month sets the orbit animation going and how the matching clip event stops
 * it. The fixture joins a real clip, controller and animator to the component under test. A press
 * stores the wanted month and spins its button; the clip's events then arrive as alerts, and the
 * one equal to the stored word stops both the animator and the spin. Tests read the outcome from
 * started, PauseHere, num and the animator. The last test drives the plainer stop and resume pair
 * on the same animator.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/lessons/sky/QuatreSaisons.h"
#include "app/lessons/sky/saison.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Image.h"
#include "tests/app/lessons/sky/SkyFixture.h"

namespace app::test {
namespace {

using platform::Vec3;

// A power of two, so travel() can add it up without rounding error and its times are exact
// multiples of a quarter.
constexpr float kQuarterSecond = 0.25f;

// The orbit: a looping 4 s clip whose events name the months a second apart.
class SkySeasonsTest : public SkyTest {
 protected:
  SkySeasonsTest() {
    orbit.length = 4.0f;
    orbit.loop = true;
    orbit.events = {{0.5f, "Alert", saison::kMarch},
                    {1.5f, "Alert", saison::kJune},
                    {2.5f, "Alert", saison::kSeptember},
                    {3.5f, "Alert", saison::kDecember}};
    platform::AnimatorParameter start;
    start.name = "Start";
    controller.parameters = {start};
    platform::AnimatorState idle;
    idle.name = "Idle";
    platform::AnimatorState run;
    run.name = "Orbit";
    run.clip = platform::Ref<platform::AnimationClip>(&orbit);
    controller.states = {idle, run};
    // Idle has no clip, so no month can pass before this transition is taken. No transition leads
    // back, which lets a later trip carry on from the month where the last one stopped instead of
    // from the beginning.
    platform::AnimatorTransition go;
    go.from = "Idle";
    go.to = "Orbit";
    go.conditions = {{"Start", platform::ConditionMode::If, 0.0f}};
    controller.transitions = {go};

    platform::SceneObject& earth = object("Orbit");
    animator = &earth.addComponent<platform::Animator>();
    animator->setController(platform::Ref<platform::AnimatorController>(&controller));
    seasons = &earth.addComponent<saison>();
    seasons->PauseAnimator = platform::Ref<platform::Animator>(animator);
    // This order fixes the meaning of num: 0 is June, 1 September, 2 December and 3 March. It
    // differs from the clip, where March passes first, so the two must not be lined up by
    // position.
    for (const char* month : {"June", "September", "December", "March"}) {
      platform::SceneObject& b = object(month);
      seasons->button.emplace_back(&b.addComponent<platform::Image>());
    }
    // A step of zero seconds gives the engine a pass over the new components without using up clip
    // time, so the first trip is timed from 0.
    engine.step(0.0f);
  }

  platform::SceneObject& buttonOf(int index) {
    // The index must lie within button, since operator[] does not check it; a test that shortens
    // the list must stay below the new size.
    return seasons->button[static_cast<std::size_t>(index)]->sceneObject();
  }
  bool spinning(int index) { return tweens().isTweening(buttonOf(index)); }
  platform::TweenLibrary& tweens() { return *engine.service<platform::TweenLibrary>(); }
  void press(const std::string& month) { call(*seasons, "StartAnimate", month); }
  // Steps until the trip is over or `seconds` have passed; the time it took.
  float travel(float seconds) {
    float t = 0.0f;
    // A month that never passes ends the loop through the time limit, so the returned time alone
    // does not prove arrival; callers check started as well.
    while (!seasons->started && t < seconds) {
      engine.step(kQuarterSecond);
      t += kQuarterSecond;
    }
    return t;
  }

  platform::AnimationClip orbit{"orbit"};
  platform::AnimatorController controller{"seasons"};
  platform::Animator* animator = nullptr;
  saison* seasons = nullptr;
};

TEST_F(SkySeasonsTest, StartsReadyWithNothingChosen) {
  // The flag reads as "free to start": true while no trip is under way, false from an accepted
  // press until the awaited month passes.
  EXPECT_TRUE(seasons->started);
  EXPECT_EQ(seasons->num, 0);
  EXPECT_EQ(seasons->PauseHere, "");
}

TEST_F(SkySeasonsTest, ReactionTable) {
  struct Case {
    const char* name;
    bool startedBefore;
    std::string pauseHereBefore;
    int numBefore;
    std::string call;  // "StartAnimate" or "Alert"
    std::string argument;
    bool startedAfter;
    std::string pauseHereAfter;
    int numAfter;
    float speedAfter;
    bool startAfter;
  };
  const std::string june = saison::kJune, sept = saison::kSeptember, dec = saison::kDecember,
                    march = saison::kMarch;
  // An accepted press sets the speed to 1 and a finished trip sets it to 0, so 0.5 in the speed
  // column means the call left the animator alone. For "Mars" the trip does begin and the word is
  // stored, but num stays at 2 because no month matches with that capital letter.
  const std::vector<Case> cases{
      {"june chosen", true, "", 0, "StartAnimate", june, false, june, 0, 1, true},
      {"september chosen", true, "", 0, "StartAnimate", sept, false, sept, 1, 1, true},
      {"december chosen", true, "", 0, "StartAnimate", dec, false, dec, 2, 1, true},
      {"march chosen", true, "", 0, "StartAnimate", march, false, march, 3, 1, true},
      {"unknown word keeps the button", true, "", 2, "StartAnimate", "Mars", false, "Mars", 2, 1,
       true},
      {"month pressed while travelling", false, june, 0, "StartAnimate", sept, false, june, 0, 0.5f,
       true},
      {"own month ends the trip", false, june, 0, "Alert", june, true, june, 0, 0, false},
      {"other month ignored", false, june, 0, "Alert", sept, false, june, 0, 0.5f, true},
      {"case matters", false, june, 0, "Alert", "Juin", false, june, 0, 0.5f, true},
      {"trailing space ignored", false, june, 0, "Alert", "juin ", false, june, 0, 0.5f, true},
      {"empty message before any trip", true, "", 0, "Alert", "", true, "", 0, 0.5f, true},
      {"empty word starts no trip", true, "", 1, "StartAnimate", "", true, "", 1, 0.5f, true},
      {"december without accent ignored", false, dec, 2, "Alert", "decembre", false, dec, 2, 0.5f,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // State is written directly rather than reached by earlier calls, so a row does not depend on
    // the one before it.
    seasons->started = c.startedBefore;
    seasons->PauseHere = c.pauseHereBefore;
    seasons->num = c.numBefore;
    animator->setSpeed(0.5f);  // a marker: untouched calls leave it
    // Set beforehand so that clearing it shows: it ends up false only in the row where the trip's
    // own month arrives.
    animator->setBool("Start", true);
    call(*seasons, c.call, c.argument);
    EXPECT_EQ(seasons->started, c.startedAfter);
    EXPECT_EQ(seasons->PauseHere, c.pauseHereAfter);
    EXPECT_EQ(seasons->num, c.numAfter);
    EXPECT_FLOAT_EQ(animator->speed(), c.speedAfter);
    EXPECT_EQ(animator->getBool("Start"), c.startAfter);
    // Rows that start a trip also start a spin, which would otherwise live on into the next row.
    tweens().cancelAll();
  }
}

TEST_F(SkySeasonsTest, TripToJuneIgnoresSeptemberAndStopsAtJune) {
  press(saison::kJune);
  EXPECT_TRUE(spinning(0));
  engine.step(kQuarterSecond);
  press(saison::kSeptember);  // under way: ignored
  EXPECT_EQ(seasons->PauseHere, saison::kJune);
  EXPECT_FALSE(spinning(1));

  // "mars" passes at 0.5 s without stopping; "juin" at 1.5 s ends the trip.
  const float took = travel(3.0f);
  EXPECT_TRUE(seasons->started);
  // The step before the second press already used 0.25 s of the 1.5 s, so about 1.25 s are left; a
  // tolerance of one step covers that.
  EXPECT_NEAR(took, 1.5f, kQuarterSecond);
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
  EXPECT_FALSE(animator->getBool("Start"));
  EXPECT_FALSE(spinning(0));
  EXPECT_TRUE(
      platform::approximately(buttonOf(0).transform().rotation(), platform::quatIdentity()));

  // Frozen: no more months pass.
  const float before = animator->normalizedTime();
  frames(20);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), before);

  // The next trip carries on from June to December.
  press(saison::kDecember);
  EXPECT_TRUE(spinning(2));
  // June lies at 1.5 s and December at 3.5 s, hence 2 s. Had the orbit begun again from 0, the
  // trip would take about 3.5 s and fail here.
  EXPECT_NEAR(travel(4.0f), 2.0f, kQuarterSecond);
  EXPECT_TRUE(seasons->started);
  EXPECT_EQ(seasons->num, 2);
}

TEST_F(SkySeasonsTest, SpinTurnsTheMonthButtonAndRestartsFromWhereItBegan) {
  press(saison::kDecember);  // 3.5 s away: the spin outlasts the checks
  engine.step(0.625f);       // a quarter, clockwise as seen from the front
  // A full spin lasts 2.5 s, so 0.625 s makes 90 degrees; clockwise is negative about z, and -90
  // reads back as 270.
  EXPECT_NEAR(buttonOf(2).transform().localEulerAngles().z, 270.0f, 0.5f);
  engine.step(0.625f);  // half a spin
  const Vec3 half = buttonOf(2).transform().localEulerAngles();
  EXPECT_NEAR(half.z, 180.0f, 0.5f);
  engine.step(1.25f);  // a whole turn, then it begins again
  EXPECT_TRUE(platform::approximately(buttonOf(2).transform().localRotation(),
                                      platform::quatIdentity(), 0.5f));
  // Still tweening after 2.5 s: the spin repeats until an alert ends it, rather than finishing
  // after one turn.
  EXPECT_TRUE(spinning(2));
}

TEST_F(SkySeasonsTest, SpinResetLeavesTheButtonUprightUnderATurnedParent) {
  platform::SceneObject& panel = object("Panel");
  panel.transform().setLocalEulerAngles({0, 0, 30});
  buttonOf(0).transform().setParent(&panel.transform());
  press(saison::kJune);
  engine.step(0.5f);
  call(*seasons, "Alert", std::string(saison::kJune));
  // The reset must act on the world rotation. Setting the local one to identity would leave the
  // button tilted by the panel's 30 degrees.
  EXPECT_TRUE(
      platform::approximately(buttonOf(0).transform().rotation(), platform::quatIdentity()));
  EXPECT_FALSE(spinning(0));
}

TEST_F(SkySeasonsTest, MissingButtonsOrControllerAreSkipped) {
  // Only indices 0 and 1 remain, so March's index 3 is past the end. The index is still recorded
  // and the trip still begins and ends; just the spin and the animator calls drop out.
  seasons->button.resize(2);
  seasons->PauseAnimator.reset();
  press(saison::kMarch);  // button 3 does not exist
  EXPECT_FALSE(seasons->started);
  EXPECT_EQ(seasons->num, 3);
  call(*seasons, "Alert", std::string(saison::kMarch));
  EXPECT_TRUE(seasons->started);
}

TEST_F(SkySeasonsTest, QuatreSaisonsStopsAndResumesWithAQuarterTurn) {
  platform::SceneObject& resume = object("Resume");
  QuatreSaisons& plain = object("Plain").addComponent<QuatreSaisons>();
  plain.PauseAnimator = platform::Ref<platform::Animator>(animator);
  plain.PauseBtn = platform::Ref<platform::SceneObject>(&resume);
  call(plain, "Stop");
  EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
  call(plain, "Resume");
  EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
  engine.step(0.625f);  // the library's default ease: evenly
  // The turn is 90 degrees over 2.5 s at an even rate: 0.625 s is a quarter of the time, so 22.5
  // degrees, and 1.25 s gives 45.
  EXPECT_NEAR(resume.transform().localEulerAngles().z, 22.5f, 0.5f);
  engine.step(0.625f);
  EXPECT_NEAR(resume.transform().localEulerAngles().z, 45.0f, 0.5f);
  engine.step(1.25f);
  // The steps so far add up to exactly 2.5 s; this one goes past the end, where a repeating tween
  // would have left 90 degrees again.
  engine.step(kQuarterSecond);  // once: it stays at the quarter turn
  EXPECT_NEAR(resume.transform().localEulerAngles().z, 90.0f, 0.5f);
  EXPECT_FALSE(tweens().isTweening(resume));
}

}  // namespace
}  // namespace app::test
