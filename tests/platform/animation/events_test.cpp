/*
 * Plays clips that carry events, steps the engine by chosen frame lengths and checks which
 * messages the listeners record, how often and in what order. Most tests fill a clip, pass it to
 * playing(), which builds the controller, the animated object and its Listener, and then step.
 * Handlers hung on the Listener let some tests change the animator, or destroy it, in the middle
 * of a frame. The last test goes round the animator and delivers a message directly.
 */
#include "AnimationFixture.h"

namespace platform::test {
namespace {

using Messages = std::vector<std::string>;

class EventsTest : public AnimationTest {
 protected:
  // One state playing `c`, with a Listener on the animated object.
  Animator& playing(AnimationClip& c) {
    // The local name hides the fixture's method, so the call needs this->.
    AnimatorController& controller = this->controller();
    controller.states = {state("Play", &c)};
    Animator& a = animated(controller);
    // Points at the Listener of the latest call, so a test that calls playing() again reads only
    // the newest object's messages.
    listener = &a.sceneObject().addComponent<Listener>();
    return a;
  }
  static void alert(AnimationClip& c, float time, std::string message) {
    c.events.push_back({time, "Alert", std::move(message)});
  }
  Listener* listener = nullptr;
};

TEST_F(EventsTest, EventsFireOnceEachInTimeOrder) {
  AnimationClip& c = clip("stage", 1.0f);
  // Added out of time order on purpose: the order heard must come from the times. The 15 frames
  // run to 1.5 s, past the end, to show that the last event is not repeated.
  alert(c, 0.5f, "middle");
  alert(c, 1.0f, "Ended");
  alert(c, 0.0f, "Started");
  alert(c, 0.25f, "quarter");
  playing(c);
  for (int i = 0; i < 15; ++i) engine.step(0.1f);
  EXPECT_EQ(listener->heard, (Messages{"Started", "quarter", "middle", "Ended"}));
}

TEST_F(EventsTest, LoopsAndLongFramesFireAnEventAsOftenAsItIsPassed) {
  struct Case {
    const char* name;
    std::vector<float> frames;
    std::size_t expected;
  };
  // Twelve frames of 0.25 s make 3 s and pass 0.5, 1.5 and 2.5. One frame of 3.6 s also passes
  // 3.5, which makes four. An event exactly at the end of a frame belongs to that frame.
  const std::vector<Case> cases = {
      {"twelve short frames over three loops", std::vector<float>(12, 0.25f), 3},
      {"one frame over three and a half loops", {3.6f}, 4},
      {"a frame ending exactly on the event", {0.5f}, 1},
      {"a frame ending just before it", {0.49f}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AnimationClip& c = clip("loop", 1.0f, true);
    alert(c, 0.5f, "tick");
    playing(c);
    for (float dt : k.frames) engine.step(dt);
    EXPECT_EQ(listener->heard.size(), k.expected);
  }
}

TEST_F(EventsTest, EventsAtTheStartAndEndOfALoopFireOncePerPass) {
  AnimationClip& c = clip("loop", 1.0f, true);
  alert(c, 0.0f, "begin");
  alert(c, 1.0f, "end");
  playing(c);
  engine.step(2.5f);
  // At each seam the end of one pass comes before the beginning of the next: begin at 0, end and
  // begin at 1, end and begin at 2, and the step stops at 2.5.
  EXPECT_EQ(listener->heard, (Messages{"begin", "end", "begin", "end", "begin"}));
}

TEST_F(EventsTest, AFrozenAnimatorFiresNothingAndResumesWhereItStopped) {
  AnimationClip& c = clip("eclipse", 2.0f);
  alert(c, 1.0f, "pause");
  Animator& a = playing(c);
  engine.step(0.5f);
  a.setSpeed(0.0f);
  for (int i = 0; i < 10; ++i) engine.step(0.5f);
  EXPECT_TRUE(listener->heard.empty());
  // 0.5 s of a 2 s clip; the ten frozen frames added nothing. The 0.6 s after the restart reach
  // 1.1 s and so pass the event at 1 s.
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);

  a.setSpeed(1.0f);
  engine.step(0.6f);
  EXPECT_EQ(listener->heard, (Messages{"pause"}));
}

TEST_F(EventsTest, AnEventThatFreezesTheAnimatorStopsThePlayHeadOnIt) {
  AnimationClip& c = clip("stops", 3.0f);
  c.positions.push_back({"", line(0, kVec3Zero, 3, {3, 0, 0})});
  alert(c, 1.0f, "pause");
  alert(c, 1.0f, "same instant");
  alert(c, 2.0f, "pause");
  Animator& a = playing(c);
  // The speed changes while the frame's events are being delivered. The frame must stop at that
  // event's time and drop the rest of its 2.5 s, yet other events of the same instant are still
  // heard.
  listener->onAlert = [&a](const std::string& m) {
    if (m == "pause") a.setSpeed(0.0f);
  };
  engine.step(2.5f);  // a long frame crossing both stop points
  EXPECT_EQ(listener->heard, (Messages{"pause", "same instant"}));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f / 3.0f);
  // The pose must agree with the stopped play head: x is 1, not the 2.5 that the whole frame would
  // have given.
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 1.0f);

  a.setSpeed(1.0f);  // the next press runs on to the next stop point
  // Starts at 1 s without repeating the events there, and stops at 2 s although the frame would
  // have reached the end of the clip.
  engine.step(2.5f);
  EXPECT_EQ(listener->heard.back(), "pause");
  EXPECT_EQ(listener->heard.size(), 3u);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 2.0f);
}

TEST_F(EventsTest, NegativeSpeedPlaysBackwardsAndFiresEventsInReverse) {
  AnimationClip& c = clip("wind", 1.0f);
  alert(c, 0.25f, "a");
  alert(c, 0.75f, "b");
  Animator& a = playing(c);
  // Playback begins at the end of the clip so that there is something to play backwards. The
  // frames go from 1 to 0.5, past b, and then past a to the start, where the time is held at 0.
  a.play("Play", 1.0f);
  a.setSpeed(-1.0f);
  engine.step(0.5f);
  engine.step(0.6f);
  EXPECT_EQ(listener->heard, (Messages{"b", "a"}));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
}

TEST_F(EventsTest, EveryComponentWithTheOperationHearsAndOthersAreSkipped) {
  AnimationClip& c = clip("alerts", 1.0f);
  alert(c, 0.5f, "Started");
  c.events.push_back({0.6f, "Light", "On"});  // nobody has Light
  Animator& a = playing(c);
  a.sceneObject().addComponent<Bystander>();
  Listener& second = a.sceneObject().addComponent<Listener>();
  // Cleared after the setup, so the check below sees only what playing the events logged.
  capture.clear();
  engine.step(1.0f);
  EXPECT_EQ(listener->heard, (Messages{"Started"}));
  EXPECT_EQ(second.heard, (Messages{"Started"}));
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(EventsTest, AnObjectWithoutReceiversIgnoresItsEvents) {
  AnimationClip& c = clip("quiet", 1.0f);
  c.positions.push_back({"", line(0, kVec3Zero, 1, {1, 0, 0})});
  alert(c, 0.5f, "Started");
  AnimatorController& controller = this->controller();
  controller.states = {state("Play", &c)};
  // Uses animated() and not playing(), so the object has no Listener. The position track shows
  // that the clip plays on past the unheard event.
  Animator& a = animated(controller);
  capture.clear();
  engine.step(1.0f);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 1.0f);
}

TEST_F(EventsTest, AReceiverThatDestroysTheAnimatedObjectEndsThePlaybackSafely) {
  AnimationClip& c = clip("last", 1.0f);
  alert(c, 0.25f, "go");
  alert(c, 0.5f, "never");
  Animator& a = playing(c);
  Scene* s = scene;
  // The handler destroys the object that holds the Listener it is called from. After that step
  // neither `a` nor listener may be used, so the test asks the scene whether the object is gone.
  listener->onAlert = [s, &a](const std::string&) { s->destroyImmediate(a.sceneObject()); };
  engine.step(1.0f);
  EXPECT_EQ(scene->find("model"), nullptr);
  // One more frame, to show that stepping no longer reaches for the destroyed animator.
  engine.step(1.0f);
}

TEST_F(EventsTest, EventsOfTheSourceAndTargetFireAcrossAnExitTimeInOneFrame) {
  AnimationClip& intro = clip("intro", 1.0f);
  alert(intro, 0.9f, "intro end");
  AnimationClip& loop = clip("loop", 1.0f, true);
  alert(loop, 0.0f, "loop start");
  alert(loop, 0.5f, "loop middle");
  AnimatorController& c = controller();
  c.states = {state("Intro", &intro), state("Loop", &loop)};
  c.transitions = {transition("Intro", "Loop", {}, 1.0f)};
  Animator& a = animated(c);
  Listener& l = a.sceneObject().addComponent<Listener>();
  // The first 1.0 s ends the intro at its exit time and the remaining 0.6 s goes to the loop, far
  // enough for its events at 0 and 0.5. Time left over at a transition is carried on, not lost.
  engine.step(1.6f);
  EXPECT_EQ(l.heard, (Messages{"intro end", "loop start", "loop middle"}));
}

TEST_F(EventsTest, AnOperationWithoutArgumentIsCalledWithoutTheEventString) {
  AnimationClip& c = clip("stops", 1.0f);
  c.events.push_back({0.25f, "Wave", ""});
  // The string is dropped for an operation that takes none, without a line in the log. Compare the
  // next test, where the same operation refuses a string.
  c.events.push_back({0.5f, "Wave", "ignored"});
  alert(c, 0.75f, "Started");  // an operation that takes the string still gets it
  Animator& a = playing(c);
  Bystander& bystander = a.sceneObject().addComponent<Bystander>();
  capture.clear();
  engine.step(1.0f);
  EXPECT_EQ(bystander.waves, 2);
  EXPECT_EQ(listener->heard, (Messages{"Started"}));
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(EventsTest, AMessageDeliveredByCodeStillRefusesAStringForAnOperationWithoutArgument) {
  SceneObject& o = scene->createObject("plain");
  Bystander& bystander = o.addComponent<Bystander>();
  capture.clear();
  // Leniency belongs to clip events only: delivered directly, the mismatched argument is refused,
  // the operation does not run, and one line is logged.
  EXPECT_EQ(engine.registry().deliver(o, "Wave", Value("text")), 0);
  EXPECT_EQ(bystander.waves, 0);
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
}  // namespace platform::test
