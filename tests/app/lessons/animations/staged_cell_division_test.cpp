/*
 * Checks a five-stage lesson in which ANimationStart owns parallel lists of controllers, models
 * and buttons, and a State relay on each model passes clip alerts back to it. A press shows one
 * stage and starts its controller; "Started" then locks the lesson and pulses the button, and
 * "Ended" unlocks it and brings the buttons back. Tests drive this by name through the registry or
 * through the relay, and read the outcome from object state and captured log lines.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/lessons/animations/ANimationStart.h"
#include "app/lessons/animations/State.h"
#include "tests/app/lessons/animations/StagedFixture.h"

namespace app::test {
namespace {

using platform::Vec3;

class CellDivisionTest : public StagedTest {
 protected:
  CellDivisionTest() {
    platform::SceneObject& lesson = object("Lesson");
    stages = &lesson.addComponent<ANimationStart>();
    // Index k must mean the same stage in the three lists, since a press uses one number for all
    // of them. The relay sits on the model beside its Animator because animation events are
    // delivered to the animated object, while the lesson component lives on another one.
    for (int k = 0; k < 5; ++k) {
      const std::string n = std::to_string(k);
      controllers[k] = &animator("model" + n);
      models[k] = &controllers[k]->sceneObject();
      relays[k] = &models[k]->addComponent<State>();
      relays[k]->script = platform::Ref<ANimationStart>(stages);
      buttons[k] = &object("button" + n);
      buttons[k]->transform().setLocalScale(Vec3(0.2f));
      stages->devision_cellulaire.emplace_back(controllers[k]);
      stages->devision.emplace_back(models[k]);
      stages->Buttons.emplace_back(buttons[k]);
    }
    frames(1);
  }

  void press(int stage) { call(*stages, "StartAnimation", platform::Value(stage)); }
  bool started() { return code<bool>(*stages, "Started"); }

  ANimationStart* stages = nullptr;
  std::array<platform::Animator*, 5> controllers{};
  std::array<platform::SceneObject*, 5> models{};
  std::array<State*, 5> relays{};
  std::array<platform::SceneObject*, 5> buttons{};
};

// The controllers share one controller asset, yet only number 2 reads Start as true: parameter
// values belong to the Animator, not to the asset.
TEST_F(CellDivisionTest, AStageButtonShowsItsStageAloneAndStartsItsController) {
  press(2);
  EXPECT_TRUE(capture.contains("pressed"));
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(models[k]->activeSelf(), k == 2);
    EXPECT_EQ(buttons[k]->activeSelf(), k == 2);
    EXPECT_EQ(controllers[k]->getBool("Start"), k == 2);
    EXPECT_EQ(controllers[k]->getTrigger("Reset"), k == 2);
  }
  const auto target = code<platform::Ref<platform::Object>>(*stages, "TargetButton");
  EXPECT_EQ(target.get(), buttons[2]);
}

TEST_F(CellDivisionTest, StartedLocksTheStagesAndPulsesTheRunningButton) {
  press(1);
  // The count of 1 shows that, of the model's components, just the relay takes the alert.
  EXPECT_EQ(alert(*models[1], "Started"), 1);
  EXPECT_TRUE(started());
  EXPECT_TRUE(capture.contains("startedAlertAlert"));
  capture.clear();
  press(3);  // locked: nothing changes
  EXPECT_FALSE(capture.contains("pressed"));
  EXPECT_FALSE(models[3]->activeSelf());
  EXPECT_FALSE(controllers[3]->getBool("Start"));
  // Half a second at 60 frames a second takes the scale from 0.2 to the stage peak of 0.3, with z
  // flattened to 0.
  frames(30);  // the peak of the pulse
  const Vec3 s = buttons[1]->transform().localScale();
  EXPECT_NEAR(s.x, 0.3f, 1e-3f);
  EXPECT_NEAR(s.y, 0.3f, 1e-3f);
  EXPECT_NEAR(s.z, 0.0f, 1e-3f);
}

TEST_F(CellDivisionTest, EndedShowsEveryButtonAndRestsOnlyTheOneThatRan) {
  press(4);
  alert(*models[4], "Started");
  frames(10);
  alert(*models[4], "Ended");
  EXPECT_FALSE(started());
  EXPECT_TRUE(capture.contains("end reached"));
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(buttons[k]->activeSelf());
    EXPECT_EQ(models[k]->activeSelf(), k == 4);  // the models stay as the start left them
    // The stage that ran gets the stage rest scale; the others keep the 0.2 set by the fixture, so
    // a rest applied to the whole list would fail here.
    const float expected = k == 4 ? 0.1831333f : 0.2f;
    EXPECT_FLOAT_EQ(buttons[k]->transform().localScale().z, expected);
  }
  EXPECT_FALSE(tweening(*buttons[4]));
  EXPECT_TRUE(controllers[4]->getBool("Start"));

  press(0);  // unlocked again
  EXPECT_TRUE(models[0]->activeSelf());
  EXPECT_FALSE(models[4]->activeSelf());
  EXPECT_TRUE(controllers[0]->getBool("Start"));
}

// With no press there is no target button, so no button may be rescaled, but the hidden one must
// still come back.
TEST_F(CellDivisionTest, EndedBeforeAnyStartStillShowsTheButtonsAndLogs) {
  buttons[2]->setActive(false);
  stages->Alert("Ended");
  EXPECT_TRUE(buttons[2]->activeSelf());
  EXPECT_FALSE(started());
  EXPECT_TRUE(capture.contains("end reached"));
  for (auto* b : buttons) EXPECT_FLOAT_EQ(b->transform().localScale().x, 0.2f);
}

// Words must match exactly: a change of case or a trailing space is enough for the relay to stay
// silent.
TEST_F(CellDivisionTest, TheRelayForwardsStartedAndEndedOnly) {
  struct Case {
    const char* message;
    const char* line;  // what ANimationStart writes, or null
  };
  const Case cases[] = {{"Started", "startedAlertAlert"},
                        {"Ended", "end reached"},
                        {"pause", nullptr},
                        {"ended", nullptr},
                        {"Started ", nullptr},
                        {"STARTED", nullptr},
                        {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    capture.clear();
    relays[0]->Alert(c.message);
    if (c.line != nullptr) {
      EXPECT_TRUE(capture.contains(c.line));
    } else {
      EXPECT_TRUE(capture.lines().empty());
    }
  }
}

TEST_F(CellDivisionTest, AStageOutsideTheListsDoesNothing) {
  for (int bad : {-1, 5, 99}) {
    SCOPED_TRACE(bad);
    press(bad);
    EXPECT_FALSE(capture.contains("pressed"));
    for (auto* m : models) EXPECT_TRUE(m->activeSelf());
  }
  // Stage 4 still has a controller and a button but no model. The press must be refused as a
  // whole, before the controller is touched.
  stages->devision.resize(3);  // scene data that lists too few models
  press(4);
  EXPECT_FALSE(capture.contains("pressed"));
  EXPECT_FALSE(controllers[4]->getBool("Start"));
}

TEST_F(CellDivisionTest, AlertsFromTheStageClipReachTheLessonThroughTheRelay) {
  platform::AnimationClip clip;
  clip.length = 1.0f;
  clip.events = {{0.0f, "Alert", "Started"}, {1.0f, "Alert", "Ended"}};
  platform::AnimatorController run{"run"};
  run.parameters = controller.parameters;
  run.states = {state("Idle"), state("Play", &clip)};
  platform::AnimatorTransition go;
  go.from = "Idle";
  go.to = "Play";
  go.conditions.push_back({"Start", platform::ConditionMode::If, 0.0f});
  run.transitions.push_back(go);
  controllers[3]->setController(platform::Ref<platform::AnimatorController>(&run));
  press(3);
  frames(5);
  EXPECT_TRUE(started());
  frames(70);
  EXPECT_FALSE(started());
  EXPECT_TRUE(capture.contains("end reached"));
}

}  // namespace
}  // namespace app::test
