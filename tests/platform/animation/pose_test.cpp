/*
 * Checks how an animator writes a clip's sampled values onto its own object and the objects below
 * it, and how it holds, resumes, resets and reverses them. The fixture builds a one-second clip of
 * straight lines, so an expected value follows directly from the elapsed seconds. The tests step
 * the engine by hand, then read back the transforms, the active flag and the glow value. An
 * opening step of zero seconds starts the animator without moving the clip.
 */
#include "AnimationFixture.h"

namespace platform::test {
namespace {

class PoseTest : public AnimationTest {
 protected:
  // A model with a child "Arm"; the clip moves the model, turns and scales the arm, hides
  // it half way and drives the arm's "Lava".
  PoseTest() {
    AnimationClip& c = clip("move", 1.0f);
    c.positions.push_back({"", line(0, kVec3Zero, 1, {10, 0, 0})});
    c.eulerRotations.push_back({"Arm", line(0, kVec3Zero, 1, {0, 720, 0})});
    c.scales.push_back({"Arm", line(0, kVec3One, 1, {3, 3, 3})});
    Curve<bool> shown;
    shown.keys = {{0.0f, true}, {0.5f, false}};
    c.activeFlags.push_back({"Arm", shown});
    Curve<float> lava;
    lava.keys = {{0.0f, 0.0f}, {1.0f, 4.0f}};
    c.floatProperties.push_back({"Arm", "Lava", lava});
    AnimatorController& ctl = controller();
    ctl.parameters = {{"Go", ParameterKind::Trigger}};
    ctl.states = {state("Move", &c), state("Rest")};
    ctl.transitions = {transition("Move", "Rest", {{"Go"}})};
    animator = &animated(ctl);
    model = &animator->sceneObject();
    arm = &scene->createObject("Arm", &model->transform());
    arm->transform().setLocalPosition({0, 2, 0});
    // The scale of 2 here and the model's x of -1 below differ from the clip's values at time zero
    // (1 and 0), so a restored default pose cannot be mistaken for the clip's first frame.
    arm->transform().setLocalScale({2, 2, 2});
    arm->addComponent<Component>();  // not a property target: the next one is used
    glow = &arm->addComponent<Glow>();
    model->transform().setLocalPosition({-1, 0, 0});
  }

  Animator* animator = nullptr;
  SceneObject* model = nullptr;
  SceneObject* arm = nullptr;
  Glow* glow = nullptr;
};

TEST_F(PoseTest, TracksPoseTheObjectAndItsDescendants) {
  engine.step(0.0f);
  engine.step(0.25f);
  // A quarter of the way through: x is 10 * 0.25 = 2.5, the turn 720 * 0.25 = 180 degrees, the
  // scale 1 + 2 * 0.25 = 1.5 and the lava 4 * 0.25 = 1.
  EXPECT_FLOAT_EQ(model->transform().localPosition().x, 2.5f);
  EXPECT_TRUE(approximately(arm->transform().localRotation(), fromEuler({0, 180, 0})));
  EXPECT_TRUE(approximately(arm->transform().localScale(), Vec3(1.5f)));
  EXPECT_FLOAT_EQ(glow->lava, 1.0f);
  EXPECT_TRUE(arm->activeSelf());
  engine.step(0.5f);
  EXPECT_FALSE(arm->activeSelf());  // the step curve switched it off at 0.5
  EXPECT_FLOAT_EQ(model->transform().localPosition().x, 7.5f);
}

TEST_F(PoseTest, ADisabledAnimatorHoldsItsPoseAndTimeThenContinues) {
  engine.step(0.0f);
  engine.step(0.5f);
  animator->setEnabled(false);
  model->transform().setLocalPosition({5, 0, 0});
  // These steps add up to 1.25 s, more than the whole clip, yet the time stays at 0.5. Once
  // enabled, the clip goes on from there to 0.75.
  for (int i = 0; i < 5; ++i) engine.step(0.25f);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(model->transform().localPosition().x, 5.0f);
  animator->setEnabled(true);
  engine.step(0.25f);
  EXPECT_FLOAT_EQ(model->transform().localPosition().x, 7.5f);
}

TEST_F(PoseTest, RebindRestoresTheDefaultPoseStateAndParameters) {
  engine.step(0.0f);
  engine.step(0.75f);
  animator->setTrigger("Go");
  ASSERT_FALSE(arm->activeSelf());

  // Disabled before the rebind, so the step below cannot pose the model again and hide the
  // restored values.
  animator->setEnabled(false);
  animator->rebind();
  EXPECT_EQ(animator->currentStateName(), "Move");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
  EXPECT_FALSE(animator->getTrigger("Go"));
  EXPECT_TRUE(approximately(model->transform().localPosition(), Vec3(-1, 0, 0)));
  EXPECT_TRUE(approximately(arm->transform().localScale(), Vec3(2.0f)));
  EXPECT_TRUE(approximately(arm->transform().localRotation(), quatIdentity()));
  EXPECT_TRUE(arm->activeSelf());
  engine.step(0.25f);  // disabled: the default pose holds
  EXPECT_TRUE(approximately(model->transform().localPosition(), Vec3(-1, 0, 0)));

  animator->setEnabled(true);
  // Were "Go" still set, the animator would leave for Rest here. Instead the clip plays from its
  // start: 10 * 0.5 = 5.
  engine.step(0.5f);
  EXPECT_FLOAT_EQ(model->transform().localPosition().x, 5.0f);
}

TEST_F(PoseTest, AMissingTrackTargetIsReportedAndTheRestStillPlays) {
  // The new object has no children, so the named tracks find no target there, while the empty path
  // means the animator's own object and still moves it.
  clips.front().positions.push_back({"Leg", line(0, kVec3Zero, 1, kVec3One)});
  Scene& other = *scene;
  SceneObject& lone = other.createObject("lone");
  Animator& a = lone.addComponent<Animator>();
  AnimatorController& ctl = controller("lone");
  ctl.states = {state("Move", &clips.front())};
  a.setController(Ref<AnimatorController>(ctl));
  capture.clear();
  engine.step(0.5f);
  EXPECT_TRUE(capture.containsSubstring("animates 'Leg', which is not there"));
  EXPECT_FLOAT_EQ(lone.transform().localPosition().x, 5.0f);
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

TEST_F(PoseTest, ReversingAClipThatRestsAtItsEndTurnsBackAtOnce) {
  engine.step(0.0f);
  engine.step(5.0f);  // long past the end of a clip that does not loop
  // The time has to rest at 1 and not run on to 5, or the reversed step could not reach 0.75 at
  // once. Running back past the start stops at 0, where x is the clip's 0 and not the default
  // pose's -1.
  animator->setSpeed(-1.0f);
  engine.step(0.25f);
  EXPECT_FLOAT_EQ(model->transform().localPosition().x, 7.5f);
  engine.step(2.0f);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
  EXPECT_FLOAT_EQ(model->transform().localPosition().x, 0.0f);
}

}  // namespace
}  // namespace platform::test
