/*
 * Lets a clip drive number and flag fields of a component on a child object and checks the values
 * after chosen times. The fixture builds the whole setup but runs no frame, so a test can still
 * change fields or add tracks before its first step. The tests cover following the curves,
 * restoring the earlier values, warning of tracks that cannot be bound, and a component that goes
 * away during play.
 */
#include "AnimationFixture.h"

namespace platform::test {
namespace {

// A component with one field of each kind a clip can drive, and two it cannot.
class Dial : public Component {
 public:
  // The names given here are the ones the tracks use to find the type and its fields, so changing
  // one breaks the bindings in the fixture.
  static void describe(TypeBuilder<Dial>& t) {
    t.name("Dial");
    t.field("level", &Dial::level);
    t.field("notches", &Dial::notches);
    t.field("lit", &Dial::lit);
    t.field("label", &Dial::label);
    t.field("wear", &Dial::wear, FieldAccess::Code);
  }
  // The starting values of level and notches differ from the clip's first keys, so a field that
  // was restored or never driven can be told from one at time 0.
  float level = -1.0f;
  int notches = 7;
  bool lit = false;
  std::string label;
  float wear = 0.0f;
};

Curve<float> keys(std::vector<Keyframe<float>> k) {
  Curve<float> c;
  c.keys = std::move(k);
  return c;
}

class FieldTrackTest : public AnimationTest {
 protected:
  FieldTrackTest() {
    engine.registry().add<Dial>();
    AnimationClip& c = clip("turn", 2.0f);
    // Over the clip's 2 s, level rises by 2 a second, notches by 1.5 and the curve behind lit by
    // 0.5.
    c.componentFields.push_back({"Knob", "Dial", "level", keys({{0, 0}, {2, 4}})});
    c.componentFields.push_back({"Knob", "Dial", "notches", keys({{0, 0}, {2, 3}})});
    c.componentFields.push_back({"Knob", "Dial", "lit", keys({{0, 0}, {2, 1}})});
    AnimatorController& ctl = controller();
    ctl.parameters = {{"Back", ParameterKind::Trigger}};
    ctl.states = {state("Turn", &c), state("Rest")};
    ctl.transitions = {transition("Turn", "Rest", {{"Back"}})};
    animator = &animated(ctl);
    // A child of the animated object, because the path "Knob" in the tracks is looked up from
    // there.
    knob = &scene->createObject("Knob", &animator->sceneObject().transform());
    knob->addComponent<Component>();  // not a Dial: the Dial after it is the one driven
    dial = &knob->addComponent<Dial>();
  }

  Animator* animator = nullptr;
  SceneObject* knob = nullptr;
  Dial* dial = nullptr;
};

TEST_F(FieldTrackTest, FloatIntAndBoolFieldsFollowTheirCurves) {
  struct Case {
    float at;  // seconds into the clip
    float level;
    int notches;  // nearest whole number of 1.5 * at
    bool lit;     // from 0.5 (at = 1) up
  };
  // Notches at 0.25 s is 0.375, rounded to 0; at 0.5 s it is 0.75, rounded to 1; at 1 s it is 1.5,
  // rounded up to 2.
  const std::vector<Case> cases = {
      {0.0f, 0.0f, 0, false},  {0.25f, 0.5f, 0, false}, {0.5f, 1.0f, 1, false},
      {0.75f, 1.5f, 1, false}, {1.0f, 2.0f, 2, true},   {2.0f, 4.0f, 3, true},
  };
  engine.step(0.0f);
  float now = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // Only the time since the last case is stepped, so the cases must stay in ascending order.
    engine.step(c.at - now);
    now = c.at;
    EXPECT_FLOAT_EQ(dial->level, c.level);
    EXPECT_EQ(dial->notches, c.notches);
    EXPECT_EQ(dial->lit, c.lit);
  }
}

TEST_F(FieldTrackTest, RebindGivesTheFieldsTheirValuesFromBeforeTheClip) {
  // Set before the first frame to something other than the class's own 7, to show that rebind
  // restores what the clip found there and not a default.
  dial->notches = 9;
  engine.step(0.0f);
  engine.step(1.5f);
  // Confirms that the clip had changed the flag (0.75 at 1.5 s), without which the check after
  // rebind would prove nothing.
  ASSERT_TRUE(dial->lit);
  animator->setEnabled(false);
  animator->rebind();
  EXPECT_FLOAT_EQ(dial->level, -1.0f);
  EXPECT_EQ(dial->notches, 9);
  EXPECT_FALSE(dial->lit);
}

TEST_F(FieldTrackTest, WhatATrackCannotDriveIsWarnedOfAndTheRestPlays) {
  // The fixture's clip, already in use by the controller. Tracks added now still count, since no
  // frame has run.
  AnimationClip& c = clips.front();
  c.componentFields.push_back({"Knob", "Dial", "label", keys({{0, 1}})});   // a string
  c.componentFields.push_back({"Knob", "Dial", "wear", keys({{0, 1}})});    // the code's own
  c.componentFields.push_back({"Knob", "Gauge", "level", keys({{0, 1}})});  // no such type
  c.componentFields.push_back({"", "Dial", "level", keys({{0, 1}})});       // none on the model
  c.componentFields.push_back({"Lever", "Dial", "level", keys({{0, 1}})});  // no such child
  capture.clear();
  engine.step(0.0f);
  engine.step(1.0f);
  EXPECT_FLOAT_EQ(dial->level, 2.0f);
  EXPECT_TRUE(dial->label.empty());
  EXPECT_FLOAT_EQ(dial->wear, 0.0f);
  for (const char* field : {"Dial.label of 'Knob'", "Dial.wear of 'Knob'", "Gauge.level of 'Knob'",

                            "Dial.level of the animated object", "Dial.level of 'Lever'"}) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(capture.containsSubstring(std::string("animates the field ") + field +
                                          ", which is not there or is not a number or flag"));
  }
}

TEST_F(FieldTrackTest, ADestroyedComponentStopsBeingDriven) {
  engine.step(0.0f);
  engine.step(0.5f);
  knob->scene().destroy(*dial);
  engine.step(0.5f);  // destroyed at the end of this frame
  engine.step(0.5f);  // nothing left to write to
  // The play head went on through all 1.5 s of the 2 s clip. Only the animator is asked, because
  // dial no longer points at a living component.
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.75f);
}

}  // namespace
}  // namespace platform::test
