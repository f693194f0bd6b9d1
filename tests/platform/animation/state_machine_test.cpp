/*
 * Drives animators through small controllers built in code and checks which state they are in, how
 * far it has played and which parameters stay set. A test fills a controller with parameters,
 * states and transitions, attaches an animator, then sets parameters and steps the engine.
 * Transitions are taken inside the step, while play() takes effect at once. Steps are given in
 * seconds, whereas normalized times, exit times and the start time of play() are fractions of the
 * state's clip.
 */
#include "AnimationFixture.h"

namespace platform::test {
namespace {

class StateMachineTest : public AnimationTest {
 protected:
  // Idle -> Run when `condition` holds, on a parameter "p" of `kind`.
  AnimatorController& idleToRun(ParameterKind kind, AnimatorCondition condition) {
    AnimatorController& c = controller();
    AnimatorParameter p;
    p.name = "p";
    p.kind = kind;
    c.parameters = {p};
    c.states = {state("Idle"), state("Run")};
    // Fills in the name here, so callers can leave the condition's parameter empty, as the table
    // of cases below does.
    condition.parameter = "p";
    c.transitions = {transition("Idle", "Run", {condition})};
    return c;
  }
};

// Each case sets the parameter through its own lambda, steps one frame and compares the state with
// `moves`. An empty lambda tests the parameter's default value.
TEST_F(StateMachineTest, TransitionsOnEachKindOfCondition) {
  struct Case {
    const char* name;
    ParameterKind kind;
    ConditionMode mode;
    float threshold;
    std::function<void(Animator&)> set;
    bool moves;
  };
  // Both sides of each comparison matter: Greater and Less are strict, so 0.5 against 0.5 and 2
  // against 2 stay in Idle. The untouched float is 0, which makes NotEqual 0 fail.
  const std::vector<Case> cases = {
      {"bool true", ParameterKind::Bool, ConditionMode::If, 0,
       [](Animator& a) { a.setBool("p", true); }, true},
      {"bool left false", ParameterKind::Bool, ConditionMode::If, 0, [](Animator&) {}, false},
      {"bool false", ParameterKind::Bool, ConditionMode::IfNot, 0, [](Animator&) {}, true},
      {"bool not false", ParameterKind::Bool, ConditionMode::IfNot, 0,
       [](Animator& a) { a.setBool("p", true); }, false},
      {"trigger set", ParameterKind::Trigger, ConditionMode::If, 0,
       [](Animator& a) { a.setTrigger("p"); }, true},
      {"trigger reset", ParameterKind::Trigger, ConditionMode::If, 0,
       [](Animator& a) {
         // Both calls come before the frame, so the transition never sees the trigger set.
         a.setTrigger("p");
         a.resetTrigger("p");
       },
       false},
      {"float greater", ParameterKind::Float, ConditionMode::Greater, 0.5f,
       [](Animator& a) { a.setFloat("p", 0.6f); }, true},
      {"float at threshold is not greater", ParameterKind::Float, ConditionMode::Greater, 0.5f,
       [](Animator& a) { a.setFloat("p", 0.5f); }, false},
      {"float less", ParameterKind::Float, ConditionMode::Less, 0.5f,
       [](Animator& a) { a.setFloat("p", 0.4f); }, true},
      {"float equals", ParameterKind::Float, ConditionMode::Equals, 2.5f,
       [](Animator& a) { a.setFloat("p", 2.5f); }, true},
      {"float not equal", ParameterKind::Float, ConditionMode::NotEqual, 0.0f, [](Animator&) {},
       false},
      {"int greater", ParameterKind::Int, ConditionMode::Greater, 2,
       [](Animator& a) { a.setInteger("p", 3); }, true},
      {"int less", ParameterKind::Int, ConditionMode::Less, 2,
       [](Animator& a) { a.setInteger("p", 2); }, false},
      {"int equals", ParameterKind::Int, ConditionMode::Equals, 4,
       [](Animator& a) { a.setInteger("p", 4); }, true},
      {"int not equal", ParameterKind::Int, ConditionMode::NotEqual, 4,
       [](Animator& a) { a.setInteger("p", 5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new animator for each case, so no state or parameter value carries over from the case
    // before.
    Animator& a = animated(idleToRun(c.kind, {"", c.mode, c.threshold}));
    ASSERT_EQ(a.currentStateName(), "Idle");  // the entry state, before any frame
    c.set(a);
    engine.step(0.1f);
    EXPECT_EQ(a.currentStateName(), c.moves ? "Run" : "Idle");
  }
}

TEST_F(StateMachineTest, ATriggerIsConsumedByTheTransitionItFires) {
  AnimatorController& c = controller();
  c.parameters = {{"Reset", ParameterKind::Trigger}};
  c.states = {state("A"), state("B")};
  // Both directions wait for the same trigger. If firing did not clear it, the second transition
  // would find it still set and lead straight back to A.
  c.transitions = {transition("A", "B", {{"Reset"}}), transition("B", "A", {{"Reset"}})};
  Animator& a = animated(c);
  startFrame();

  a.setTrigger("Reset");
  engine.step(0.1f);
  EXPECT_EQ(a.currentStateName(), "B");
  EXPECT_FALSE(a.getTrigger("Reset"));
  engine.step(0.1f);  // consumed: B does not bounce back to A
  EXPECT_EQ(a.currentStateName(), "B");

  a.setTrigger("Reset");
  engine.step(0.1f);
  EXPECT_EQ(a.currentStateName(), "A");
}

TEST_F(StateMachineTest, ATriggerNoTransitionUsesStaysSetUntilOneDoes) {
  AnimatorController& c = controller();
  c.parameters = {{"Reset", ParameterKind::Trigger}, {"Start", ParameterKind::Bool}};
  c.states = {state("Idle"), state("Ready"), state("Run")};
  c.transitions = {transition("Idle", "Ready", {{"Start"}}),
                   transition("Ready", "Run", {{"Reset"}})};
  Animator& a = animated(c);
  startFrame();
  a.setTrigger("Reset");
  // Idle has no transition that asks for "Reset", so passing frames must not clear it. It is spent
  // only when Ready uses it.
  frames(3);
  EXPECT_TRUE(a.getTrigger("Reset"));
  a.setBool("Start", true);
  engine.step(0.1f);  // Idle -> Ready -> Run within the frame
  EXPECT_EQ(a.currentStateName(), "Run");
  EXPECT_FALSE(a.getTrigger("Reset"));
}

TEST_F(StateMachineTest, ExitTimeWaitsForTheSourceClipAndCarriesTheRestOfTheFrame) {
  AnimationClip& intro = clip("intro", 2.0f);
  AnimationClip& loop = clip("loop", 1.0f, true);
  AnimatorController& c = controller();
  c.states = {state("Intro", &intro), state("Loop", &loop)};
  // The exit time is a fraction of the source clip, so 1.0 means the end of the two-second intro.
  // With no conditions, reaching that point is enough.
  c.transitions = {transition("Intro", "Loop", {}, 1.0f)};
  Animator& a = animated(c);
  startFrame();

  engine.step(1.5f);
  EXPECT_EQ(a.currentStateName(), "Intro");
  // 1.5 s of a 2 s clip is 0.75, still short of the exit time.
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.75f);
  engine.step(0.75f);  // 0.5 s finish the intro, 0.25 s play in the loop
  EXPECT_EQ(a.currentStateName(), "Loop");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
}

TEST_F(StateMachineTest, ExitTimeWithAConditionWaitsForBoth) {
  AnimationClip& once = clip("once", 1.0f);
  AnimatorController& c = controller();
  c.parameters = {{"Go", ParameterKind::Bool}};
  c.states = {state("A", &once), state("B")};
  // With a one-second clip the exit time falls at 0.5 s. The steps below bring the clip to 0.25,
  // 0.75 and 0.85 s.
  c.transitions = {transition("A", "B", {{"Go"}}, 0.5f)};
  Animator& a = animated(c);
  startFrame();

  a.setBool("Go", true);
  engine.step(0.25f);
  EXPECT_EQ(a.currentStateName(), "A");  // condition holds, exit time not reached
  a.setBool("Go", false);
  engine.step(0.5f);
  EXPECT_EQ(a.currentStateName(), "A");  // exit time passed, condition gone
  // The exit time is a point to have passed, not one that must be crossed in this very frame. At
  // 0.85 s it lies behind, so the condition alone decides.
  a.setBool("Go", true);
  engine.step(0.1f);
  EXPECT_EQ(a.currentStateName(), "B");  // both hold: leaves at once
}

TEST_F(StateMachineTest, AnyStateTransitionsDoNotRestartTheirTargetUnlessAllowed) {
  AnimationClip& spin = clip("spin", 1.0f, true);
  AnimatorController& c = controller();
  c.parameters = {{"Spin", ParameterKind::Bool}};
  c.states = {state("Idle"), state("Spin", &spin)};
  // The source name stays empty because the flag below makes the transition start from whichever
  // state is current.
  AnimatorTransition any = transition("", "Spin", {{"Spin"}});
  any.fromAnyState = true;
  c.transitions = {any};
  Animator& a = animated(c);
  startFrame();
  // The bool stays true for both steps, so the any-state condition holds in each frame. Only the
  // check that Spin is already current lets its time add up to 0.25 + 0.25 = 0.5.
  a.setBool("Spin", true);
  engine.step(0.25f);
  engine.step(0.25f);
  EXPECT_EQ(a.currentStateName(), "Spin");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);  // not restarted every frame

  AnimatorController& again = controller("again");
  // Copying the whole controller leaves the self-transition flag as the difference that decides
  // the result. The same two steps now end at 0.25, because the second one starts Spin again.
  again = c;
  again.transitions[0].canTransitionToSelf = true;
  again.markChanged();
  Animator& b = animated(again);
  startFrame();
  b.setBool("Spin", true);
  engine.step(0.25f);
  engine.step(0.25f);
  EXPECT_FLOAT_EQ(b.normalizedTime(), 0.25f);  // restarted, then played this frame
}

TEST_F(StateMachineTest, TransitionsThatFeedEachOtherAreBoundedPerFrame) {
  AnimatorController& c = controller();
  // The third value is the bool's default, so both conditions hold from the start without a setter
  // call.
  c.parameters = {{"On", ParameterKind::Bool, true}};
  c.states = {state("A"), state("B")};
  // Neither transition waits for a clip or spends its parameter, so following them until none
  // applies would never end. The test leaves open which state the frame stops in and asks only
  // that there is one.
  c.transitions = {transition("A", "B", {{"On"}}), transition("B", "A", {{"On"}})};
  Animator& a = animated(c);
  startFrame();  // must return despite the cycle
  engine.step(0.1f);
  EXPECT_FALSE(a.currentStateName().empty());
}

TEST_F(StateMachineTest, ParametersStartAtTheirDefaultsAndRefuseWrongNamesAndKinds) {
  AnimatorController& c = controller();
  AnimatorParameter speed{"speed", ParameterKind::Float};
  speed.defaultFloat = 1.5f;
  AnimatorParameter count{"count", ParameterKind::Int};
  count.defaultInt = 3;
  c.parameters = {{"Start", ParameterKind::Bool, true}, speed, count};
  c.states = {state("Idle")};
  Animator& a = animated(c);
  // Read before any frame has run: the defaults are in place as soon as the animator has its
  // controller.
  EXPECT_TRUE(a.getBool("Start"));
  EXPECT_FLOAT_EQ(a.getFloat("speed"), 1.5f);
  EXPECT_EQ(a.getInteger("count"), 3);

  capture.clear();
  // A refused setter returns false, logs the reason and leaves the stored values alone, which is
  // why "Start" still reads true below. Reading an unknown bool gives false.
  EXPECT_FALSE(a.setBool("Missing", true));
  EXPECT_FALSE(a.setTrigger("Start"));  // a bool, not a trigger
  EXPECT_FALSE(a.getBool("Missing"));
  EXPECT_TRUE(a.getBool("Start"));
  EXPECT_TRUE(capture.containsSubstring("no parameter 'Missing'"));
  EXPECT_TRUE(capture.containsSubstring("parameter 'Start' is not a trigger"));
}

TEST_F(StateMachineTest, PlayJumpsToANamedStateAtAGivenTime) {
  AnimationClip& rating = clip("rating", 2.0f);
  AnimatorController& c = controller();
  // Two states share one clip, so the time belongs to the animator's current state and not to the
  // clip.
  c.states = {state("Rating1_f5", &rating), state("Rating2_f1", &rating)};
  Animator& a = animated(c);
  startFrame();
  engine.step(0.5f);

  EXPECT_TRUE(a.play("Rating2_f1"));
  EXPECT_EQ(a.currentStateName(), "Rating2_f1");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
  // The second argument is a fraction: 0.5 starts one second into the two-second clip. The
  // half-second step below adds 0.25, giving 0.75.
  EXPECT_TRUE(a.play("Rating1_f5", 0.5f));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
  engine.step(0.5f);
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.75f);

  capture.clear();
  // An unknown name must leave the current state as it was, rather than stop the animator or send
  // it to the entry state.
  EXPECT_FALSE(a.play("Rating9_f9"));
  EXPECT_EQ(a.currentStateName(), "Rating1_f5");
  EXPECT_TRUE(capture.containsSubstring("no state 'Rating9_f9'"));
}

TEST_F(StateMachineTest, ASliderParameterScrubsTheStateTime) {
  AnimationClip& moon = clip("moon", 2.0f);
  moon.positions.push_back({"", line(0, kVec3Zero, 2, {20, 0, 0})});
  AnimatorController& c = controller();
  c.parameters = {{"time", ParameterKind::Float}};
  c.states = {state("Scrub", &moon)};
  c.states[0].timeParameter = "time";
  Animator& a = animated(c);
  startFrame();
  // The parameter is read as a fraction of the clip: 0.25 of 2 s is 0.5 s, where the line from 0
  // to 20 has reached x = 5.
  a.setFloat("time", 0.25f);
  engine.step(1.0f);  // playback does not move a scrubbed state
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 5.0f);
}

TEST_F(StateMachineTest, ValidateReportsWhatTheLayoutLeavesOut) {
  AnimatorController& c = controller("lesson");
  c.parameters = {{"Start", ParameterKind::Bool}, {"Start", ParameterKind::Float}};
  c.states = {state("Idle"), state("Run")};
  // One fault per transition: a missing target, an undeclared parameter, a comparison that a bool
  // cannot take, and a transition with neither condition nor exit time. Validation has to gather
  // them all in one error text and not stop at the first.
  c.transitions = {
      transition("Idle", "Nowhere", {{"Start"}}), transition("Idle", "Run", {{"Unknown"}}),
      transition("Idle", "Run", {{"Start", ConditionMode::Greater, 1}}), transition("Run", "Idle")};
  const Status s = c.validate();
  ASSERT_FALSE(s);
  for (const char* part :
       {"'Start' is declared twice", "state that does not exist", "unknown parameter 'Unknown'",
        "its kind does not allow", "never waits"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(s.error().find(part), std::string::npos);
  }

  // The animator reports the faults once and plays what is sound.
  capture.clear();
  Animator& first = animated(c);
  // A second animator on the same controller shows that the report comes once for the controller,
  // not once for each animator.
  Animator& second = animated(c);
  startFrame();
  EXPECT_EQ(capture.count("controller 'lesson': transition 'Idle' to 'Nowhere' leads to a state "
                          "that does not exist"),
            1u);
  // This meets the condition of the transition to "Nowhere", so staying in Idle shows that a
  // transition without a target is passed over.
  first.setBool("Start", true);
  engine.step(0.1f);
  EXPECT_EQ(first.currentStateName(), "Idle");
  EXPECT_EQ(second.currentStateName(), "Idle");
}

}  // namespace
}  // namespace platform::test
