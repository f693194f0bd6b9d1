/*
 * Drives video players through fixed time steps and checks when they raise their end notice, where
 * their clock stands and how they react to being held, looped or enabled. The fixture puts players
 * into a scene and counts their notices in shared members, so a test with several players resets
 * the count between them. Steps of 0.25 s against clips of whole or half seconds make the end fall
 * exactly on a step.
 */
#include "AudioFixture.h"

namespace platform::test {
namespace {

class VideoTest : public AudioTest {
 protected:
  // A player on its own object that counts its end notices; not playing on awake.
  VideoPlayer& player(float clipSeconds, bool looping = false) {
    // The scene is opened on first use and shared by later players of the same test.
    if (lesson == nullptr) lesson = &open("lesson", LoadSceneMode::Additive);
    auto made = makeComponent<VideoPlayer>();
    // Set before the player joins its object, so that it cannot start by itself on being added.
    made->setPlayOnAwake(false);
    made->setClip(&videoClip(clipSeconds));
    made->setLooping(looping);
    // Ownership goes to the scene object, and the reference stays good until that object is
    // destroyed.
    auto& p =
        static_cast<VideoPlayer&>(lesson->createObject("screen").addComponent(std::move(made)));
    p.endReached.subscribe([this](VideoPlayer& who) {
      ++ends;
      // The time is taken inside the handler, to show what a subscriber sees at that moment.
      endTimes.push_back(who.time());
    });
    return p;
  }
  int ends = 0;
  std::vector<float> endTimes;
};

TEST_F(VideoTest, EndIsRaisedOnceWhenPlaybackReachesTheEnd) {
  VideoPlayer& p = player(1.0f);
  p.play();
  seconds(0.25f, 3);
  EXPECT_EQ(ends, 0);
  EXPECT_NEAR(p.time(), 0.75f, 1e-4);
  seconds(0.25f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(endTimes, (std::vector<float>{0.0f}));  // handlers see the player rewound
  // Two more seconds, twice the clip's length, show that a finished player does not start over.
  seconds(0.25f, 8);
  EXPECT_EQ(ends, 1);
}

TEST_F(VideoTest, EndIsNotRaisedWhenPlaybackDoesNotReachIt) {
  struct Case {
    const char* name;
    std::function<void(VideoPlayer&)> interrupt;
  };
  const std::vector<Case> cases = {
      {"stopped", [](VideoPlayer& p) { p.stop(); }},
      {"paused", [](VideoPlayer& p) { p.pause(); }},
      {"disabled", [](VideoPlayer& p) { p.setEnabled(false); }},
      {"object inactive", [](VideoPlayer& p) { p.sceneObject().setActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ends = 0;
    VideoPlayer& p = player(1.0f);
    p.play();
    seconds(0.25f, 3);
    c.interrupt(p);
    // Only 0.25 s of the clip was left, so a player that had kept running would have reached the
    // end in the first of these steps.
    seconds(0.25f, 8);
    EXPECT_EQ(ends, 0);
    lesson->destroy(p.sceneObject());
  }
}

TEST_F(VideoTest, HeldPlayerFinishesOnceItRunsAgain) {
  VideoPlayer& p = player(1.0f);
  p.play();
  seconds(0.25f, 3);
  p.setEnabled(false);
  seconds(0.25f, 4);
  // A second went by while the player was disabled, yet its position stayed at 0.75 s.
  EXPECT_NEAR(p.time(), 0.75f, 1e-4);
  p.setEnabled(true);
  seconds(0.25f);
  EXPECT_EQ(ends, 1);

  // After the end, play starts from the beginning, so the steps before and after the pause add up
  // to 0.5 s.
  p.play();
  seconds(0.25f);
  p.pause();
  p.play();  // resumes
  seconds(0.25f);
  EXPECT_NEAR(p.time(), 0.5f, 1e-4);
  p.play();  // a playing video goes on
  EXPECT_NEAR(p.time(), 0.5f, 1e-4);
}

TEST_F(VideoTest, LoopingPlayerRaisesTheEndAtEachWrap) {
  VideoPlayer& p = player(1.0f, true);
  p.play();
  seconds(0.25f, 10);
  // 2.5 s of a 1 s clip is two wraps and a rest of 0.5 s, which must not be lost at the wrap.
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(p.isPlaying());
  EXPECT_NEAR(p.time(), 0.5f, 1e-4);
}

TEST_F(VideoTest, PlayOnAwakeStartsWhenTheDataEnablesThePlayer) {
  Scene& scene = open("lesson", LoadSceneMode::Additive);
  auto made = makeComponent<VideoPlayer>();
  // Play on awake is left at its default here, unlike in `player()`.
  made->setClip(&videoClip(1.0f));
  made->setEnabled(false);
  auto& p = static_cast<VideoPlayer&>(scene.createObject("intro").addComponent(std::move(made)));
  seconds(0.25f);
  EXPECT_FALSE(p.isPlaying());
  p.setEnabled(true);
  // Checked without a step in between: enabling starts the player at once.
  EXPECT_TRUE(p.isPlaying());
}

TEST_F(VideoTest, OwnedSubscriptionEndsWithItsOwner) {
  VideoPlayer& p = player(0.5f);
  SceneObject& listener = lesson->createObject("listener");
  int heard = 0;
  p.endReached.subscribe(listener, "EndReached", [&heard](VideoPlayer&) { ++heard; });
  lesson->destroy(listener);
  p.play();
  seconds(0.25f, 3);
  EXPECT_EQ(heard, 0);
  // The fixture's own subscription still hears the end, so the event was raised and the listener's
  // silence is due to its removal.
  EXPECT_EQ(ends, 1);
}

TEST_F(VideoTest, RegisteredFieldsAndOperations) {
  const TypeInfo* type = engine.registry().find("VideoPlayer");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& f : type->fields) names.push_back(f.name);
  // Compares the order as well as the names, so adding or moving a registered field means changing
  // this list.
  EXPECT_EQ(names, (std::vector<std::string>{"clip", "playOnAwake", "isLooping", "isPlaying"}));
  VideoPlayer& p = player(2.0f);
  const Registry& r = engine.registry();
  ASSERT_TRUE(r.call(p, "Play").isOk());
  EXPECT_TRUE(p.isPlaying());
  ASSERT_TRUE(r.call(p, "Pause").isOk());
  EXPECT_TRUE(p.isPaused());
  ASSERT_TRUE(r.call(p, "Stop").isOk());
  EXPECT_FALSE(p.isPlaying());
  // Stop is called on a paused player and must clear the pause too.
  EXPECT_FALSE(p.isPaused());
}

}  // namespace
}  // namespace platform::test
