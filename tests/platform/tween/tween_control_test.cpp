// Cancelling, pausing, destroyed targets, ids, and callbacks that start or cancel tweens.
#include <vector>

#include "TweenFixture.h"

namespace platform::test {
namespace {

// The alpha tween was started on a component, yet cancelling the object must stop it too.
// Cancelling is not completing, so the callback stays uncalled.
TEST_F(TweenTest, CancelObjectStopsEveryTweenOnItAndNoOther) {
  SceneObject& a = object("a");
  SceneObject& b = object("b");
  Picture& picture = a.addComponent<Picture>();
  bool completed = false;
  tweens().scale(a, Vec3(2.0f), 0.5f).onComplete([&] { completed = true; });
  tweens().moveLocalX(a, 10.0f, 0.5f);
  tweens().alpha(picture, 0.0f, 0.5f);
  tweens().scale(b, Vec3(2.0f), 0.5f);
  frames(15);
  tweens().cancel(a);
  EXPECT_FALSE(tweens().isTweening(a));
  EXPECT_TRUE(tweens().isTweening(b));
  frames(30);
  // Everything on a stays where the cancel found it; b plays out.
  expectNear(a.transform().localScale(), Vec3(1.5f));
  EXPECT_NEAR(a.transform().localPosition().x, 5.0f, 1e-4f);
  EXPECT_NEAR(picture.value, 0.5f, 1e-4f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(b.transform().localScale(), Vec3(2.0f));
}

TEST_F(TweenTest, CancelByIdStopsOnlyThatTween) {
  SceneObject& o = object();
  // A ping-pong keeps running until it is stopped, so the scale can rest at 1.5 later on only if
  // the cancel worked.
  Tween pulse = tweens().scale(o, Vec3(2.0f), 0.5f).pingPong();
  Tween slide = tweens().moveLocalY(o, 3.0f, 0.5f);
  frames(15);
  EXPECT_TRUE(tweens().cancel(pulse));
  // The second cancel returns false because the id no longer names a running tween.
  EXPECT_FALSE(tweens().cancel(pulse));
  frames(15);
  expectNear(o.transform().localScale(), Vec3(1.5f));
  EXPECT_EQ(o.transform().localPosition().y, 3.0f);
  EXPECT_FALSE(slide.active());
}

TEST_F(TweenTest, StaleHandlesDoNotReachTheTweenThatReusesTheirSlot) {
  SceneObject& o = object();
  Tween first = tweens().scale(o, Vec3(2.0f), 0.1f);
  frames(6);
  ASSERT_FALSE(first.active());
  Tween second = tweens().moveLocalX(o, 6.0f, 0.5f);
  // If these calls reached the second tween, its five-second delay would hold x at 0 and the check
  // after 30 frames would fail. Calls on an ended handle must be harmless, since callers may keep
  // handles longer than the tweens live.
  first.ease(Ease::InExpo).delay(5.0f).pingPong();
  EXPECT_FALSE(tweens().cancel(first.id()));
  tweens().pause(first);
  frames(30);
  EXPECT_EQ(o.transform().localPosition().x, 6.0f);
  EXPECT_FALSE(second.active());
}

TEST_F(TweenTest, PauseFreezesTweensAndTheirDelaysUntilResumed) {
  SceneObject& o = object();
  SceneObject& other = object("other");
  tweens().scale(o, Vec3(2.0f), 0.5f);
  // The delay is 30 frames. Fifteen pass before the pause and fifteen after the resume, and the 60
  // paused frames must not count, so the move starts from 0 only then and needs 30 more frames.
  tweens().moveLocalX(o, 1.0f, 0.5f).delay(0.5f);
  tweens().scale(other, Vec3(2.0f), 0.5f);
  frames(15);
  tweens().pause(o);
  frames(60);
  expectNear(o.transform().localScale(), Vec3(1.5f));
  EXPECT_EQ(o.transform().localPosition().x, 0.0f);
  // A paused tween still counts as tweening; code waiting for isTweening to turn false will wait
  // through the pause.
  EXPECT_TRUE(tweens().isTweening(o));
  EXPECT_EQ(other.transform().localScale(), Vec3(2.0f));
  tweens().resume(o);
  frames(15);
  EXPECT_EQ(o.transform().localScale(), Vec3(2.0f));
  EXPECT_NEAR(o.transform().localPosition().x, 0.0f, 1e-6f);  // its delay just ran out
  frames(30);
  EXPECT_EQ(o.transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, PauseAndResumeOneTweenById) {
  SceneObject& o = object();
  Tween scale = tweens().scale(o, Vec3(2.0f), 0.5f);
  tweens().moveLocalX(o, 1.0f, 0.5f);
  // Pausing through the handle holds back one tween, while the move on the same object finishes on
  // time. The pause comes before the first frame, so the scale is still exactly 1.
  tweens().pause(scale);
  EXPECT_TRUE(tweens().isPaused(scale));
  frames(30);
  EXPECT_EQ(o.transform().localScale(), Vec3(1.0f));
  EXPECT_EQ(o.transform().localPosition().x, 1.0f);
  tweens().resume(scale);
  frames(30);
  EXPECT_EQ(o.transform().localScale(), Vec3(2.0f));
}

TEST_F(TweenTest, CancelAllLeavesTransitionsRunning) {
  SceneObject& o = object();
  tweens().scale(o, Vec3(2.0f), 0.5f);
  transitions().localPositionX(o, 10.0f, 0.5f, TransitionEase::Linear);
  frames(15);
  // Tweens and transitions are tracked apart: cancelAll empties the tween library, yet the slide
  // on the same object still reaches 10. The next test checks the opposite direction.
  tweens().cancelAll();
  EXPECT_EQ(tweens().activeCount(), 0u);
  frames(15);
  expectNear(o.transform().localScale(), Vec3(1.5f));
  EXPECT_EQ(o.transform().localPosition().x, 10.0f);
}

TEST_F(TweenTest, TransitionCancelsLeaveTweensRunning) {
  SceneObject& o = object();
  tweens().scale(o, Vec3(2.0f), 0.5f);
  transitions().localPositionX(o, 10.0f, 0.5f, TransitionEase::Linear);
  frames(15);
  // Halts the slide at 5 while the scale tween on the same object plays to its end.
  transitions().cancel(o);
  frames(15);
  EXPECT_EQ(o.transform().localScale(), Vec3(2.0f));
  EXPECT_NEAR(o.transform().localPosition().x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, DestroyedTargetsEndSilently) {
  SceneObject& doomed = object("doomed");
  SceneObject& holder = object("holder");
  Picture& picture = holder.addComponent<Picture>();
  int completions = 0;
  int updates = 0;
  Tween move = tweens().moveLocal(doomed, Vec3(1.0f), 0.5f).onComplete([&] { ++completions; });
  Tween fade = tweens().alpha(picture, 0.0f, 0.5f).onComplete([&] { ++completions; });
  Tween value = tweens().value(doomed, 0.0f, 1.0f, 0.5f, [&](float) { ++updates; });
  frames(5);
  scene().destroy(doomed);
  // Destroys just the component and leaves its holder alive, so the fade has to notice the loss of
  // the component and not merely that of an object.
  scene().destroy(picture);
  frames(1);  // destroyed at the end of this frame
  // Sampled after the frame in which the destruction takes effect, because the value callback may
  // still run during that frame. From then on the count must not move.
  const int updatesBefore = updates;
  frames(60);
  EXPECT_FALSE(move.active());
  EXPECT_FALSE(fade.active());
  EXPECT_FALSE(value.active());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(tweens().activeCount(), 0u);
}

// The completion runs on frame 15, and the tween it starts must not advance in that same pass, so
// the scale is still exactly 2. Its first step on frame 16 covers 1/15 of the way from 2 to 3.
TEST_F(TweenTest, CompletionStartsTheNextTweenOnTheSameObjectNextFrame) {
  SceneObject& o = object();
  Tween second;
  tweens().scale(o, Vec3(2.0f), 0.25f).onComplete([&] {
    second = tweens().scale(o, Vec3(3.0f), 0.25f);
  });
  frames(15);
  EXPECT_EQ(o.transform().localScale(), Vec3(2.0f));
  EXPECT_TRUE(second.active());
  frames(1);  // the new tween's first pass
  EXPECT_NEAR(o.transform().localScale().x, 2.0f + 1.0f / 15.0f, 1e-4f);
  frames(14);
  EXPECT_EQ(o.transform().localScale(), Vec3(3.0f));
}

TEST_F(TweenTest, CompletionCancellingEverythingKeepsWhatItStartsAfterwards) {
  // A book opening: the fade's completion cancels every tween, then starts a drop.
  SceneObject& book = object("book");
  SceneObject& other = object("other");
  Picture& picture = book.addComponent<Picture>();
  Tween drop;
  // Would run on indefinitely, so the later count of one active tween shows that cancelAll reached
  // other objects too.
  tweens().scale(other, Vec3(5.0f), 10.0f).pingPong();
  tweens().alpha(picture, 0.0f, 0.25f).onComplete([&] {
    // Runs in the middle of the library's pass, so the cancel must also stop tweens not yet
    // visited in it. The drop is started after the cancel and has to survive it; swapping the two
    // lines would cancel the drop as well.
    tweens().cancelAll();
    drop = tweens().moveY(book, -30.0f, 0.25f).ease(Ease::OutElastic);
  });
  tweens().scale(book, Vec3(2.0f), 1.0f);  // visited after the fade in the same pass
  frames(15);
  EXPECT_EQ(picture.value, 0.0f);
  EXPECT_EQ(tweens().activeCount(), 1u);
  // Recorded instead of written as a number: what matters is that the scale stays put after the
  // cancel, wherever that was.
  const Vec3 frozen = book.transform().localScale();
  frames(15);
  EXPECT_EQ(book.transform().position().y, -30.0f);
  EXPECT_EQ(book.transform().localScale(), frozen);
  EXPECT_FALSE(drop.active());
}

TEST_F(TweenTest, ValueCallbackMayCancelItsOwnTween) {
  SceneObject& o = object();
  std::vector<float> seen;
  bool completed = false;
  // Declared before the tween is built because the callback captures it by reference. The first
  // call comes on a later frame, when the handle has been assigned.
  Tween t;
  t = tweens()
          .value(o, 10.0f, 20.0f, 0.5f,
                 [&](float v) {
                   seen.push_back(v);
                   if (seen.size() == 3) tweens().cancel(t);
                 })
          .onComplete([&] { completed = true; });
  frames(60);
  ASSERT_EQ(seen.size(), 3u);
  // The first call already carries one frame of progress: 10 + 10/30, about 10.33, and not the
  // start value 10.
  EXPECT_NEAR(seen[0], 10.0f + 10.0f / 30.0f, 1e-4f);
  EXPECT_FALSE(completed);
}

// Drives a library directly with chosen time steps, without an engine. The first tween's
// completion starts 200 more while update is still running, so the storage has to grow without
// disturbing the callback in progress or the pass around it.
TEST(TweenPool, GrowsWhenCallbacksStartMoreTweensThanItHolds) {
  Context context;
  Scene scene(context, "pool");
  SceneObject& o = scene.createObject("o");
  TweenLibrary tweens(1);
  int finished = 0;
  // Sized up front, because the callbacks write by index through a reference; i is captured by
  // value since the loop has moved on by the time they run.
  std::vector<float> last(200, 0.0f);
  tweens.value(0.0f, 1.0f, 0.1f, [](float) {}).onComplete([&] {
    for (int i = 0; i < 200; ++i) {
      tweens.value(o, 0.0f, 1.0f, 0.1f, [&last, i](float v) { last[i] = v; })
          .onComplete([&finished] { ++finished; });
    }
  });
  tweens.update(0.1f);
  // The tween that started them has ended and no longer counts, hence 200 and not 201.
  EXPECT_EQ(tweens.activeCount(), 200u);
  EXPECT_EQ(last[0], 0.0f);  // they wait for the next pass
  tweens.update(0.05f);
  EXPECT_NEAR(last[199], 0.5f, 1e-6f);
  tweens.update(0.05f);
  EXPECT_EQ(finished, 200);
  EXPECT_EQ(last[17], 1.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
}  // namespace platform::test
