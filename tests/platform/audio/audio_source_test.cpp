/*
 * Drives audio sources frame by frame and checks their state, position and audibility. Time moves
 * only when a test steps the engine, so the expected positions can be worked out by adding frame
 * lengths. A table covers the play, pause, stop, mute and seek commands in combination; separate
 * tests cover the end of a clip, looping, lost or changed clips, disabling, waking and the mixer's
 * count. The last test reaches the same source through the registry, by field and operation names.
 */
#include "AudioFixture.h"

namespace platform::test {
namespace {

enum class Op { Play, Pause, UnPause, Stop, Mute, Frame, Seek };
// The value matters to Seek alone, as the position in seconds; other steps leave it at 0.
struct Step {
  Op op;
  float value = 0;
};

// The expectations hold after the last step; nothing is checked between steps.
struct TransportCase {
  const char* name;
  std::vector<Step> steps;
  bool playing;
  bool paused;
  float time;
  bool audible;
};

// Frames are half a second; the clip is ten seconds long.
TEST_F(AudioTest, TransportFollowsPlayPauseStopAndMute) {
  const Step play{Op::Play}, pause{Op::Pause}, unpause{Op::UnPause}, stop{Op::Stop}, mute{Op::Mute},
      frame{Op::Frame};
  // Play means three things by state: it resumes a paused source, rewinds a playing one and starts
  // a stopped one at its position. So play, frame, pause, frame, play, frame ends at 1.0, as the
  // frame spent in pause adds nothing. A stop clears the pause as well as the position, which
  // gives 0.5 in the row with pause and stop. A seek to 3 before play and one frame gives 3.5.
  const std::vector<TransportCase> cases = {
      {"play advances with game time", {play, frame, frame}, true, false, 1.0f, true},
      {"pause keeps the position", {play, frame, pause, frame, frame}, false, true, 0.5f, false},
      {"play resumes a paused source",
       {play, frame, pause, frame, play, frame},
       true,
       false,
       1.0f,
       true},
      {"unpause resumes a paused source",
       {play, frame, pause, unpause, frame},
       true,
       false,
       1.0f,
       true},
      {"play restarts a playing source", {play, frame, frame, play}, true, false, 0.0f, true},
      {"restarted source advances from 0",
       {play, frame, frame, play, frame},
       true,
       false,
       0.5f,
       true},
      {"stop rewinds", {play, frame, stop}, false, false, 0.0f, false},
      {"play after stop starts from the beginning",
       {play, frame, frame, stop, play, frame},
       true,
       false,
       0.5f,
       true},
      {"play after pause and stop starts from the beginning",
       {play, frame, pause, stop, play, frame},
       true,
       false,
       0.5f,
       true},
      {"mute is silent but keeps playing", {play, mute, frame, frame}, true, false, 1.0f, false},
      {"pause on a stopped source does nothing", {pause, frame}, false, false, 0.0f, false},
      {"unpause on a stopped source does nothing", {unpause, frame}, false, false, 0.0f, false},
      {"unpause on a playing source does nothing", {play, frame, unpause}, true, false, 0.5f, true},
      {"a sought stopped source starts there",
       {{Op::Seek, 3}, play, frame},
       true,
       false,
       3.5f,
       true},
      {"seeking while playing moves the position",
       {play, frame, {Op::Seek, 7}, frame},
       true,
       false,
       7.5f,
       true},
      {"seeking is kept within the clip", {{Op::Seek, -2}}, false, false, 0.0f, false},
  };
  AudioClip& clip = silentClip(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new source for each row, because mute and position would otherwise carry over into the
    // next.
    AudioSource& s = source(&clip);
    for (const Step& step : c.steps) {
      switch (step.op) {
        case Op::Play:
          s.play();
          break;
        case Op::Pause:
          s.pause();
          break;
        case Op::UnPause:
          s.unPause();
          break;
        case Op::Stop:
          s.stop();
          break;
        case Op::Mute:
          s.setMute(true);
          break;
        case Op::Frame:
          seconds(0.5f);
          break;
        case Op::Seek:
          s.setTime(step.value);
          break;
      }
    }
    EXPECT_EQ(s.isPlaying(), c.playing);
    EXPECT_EQ(s.isPaused(), c.paused);
    EXPECT_NEAR(s.time(), c.time, 1e-4);
    // Apart from isPlaying, since a muted source plays on without being heard.
    EXPECT_EQ(s.audible(), c.audible);
    // Removes the source so that later rows do not go on stepping it. The reference must not be
    // used after this.
    lesson->destroy(s.sceneObject());
  }
}

TEST_F(AudioTest, NonLoopingSourceStopsAtTheEndOfItsClip) {
  AudioSource& s = source(&silentClip(2));
  s.play();
  seconds(0.5f, 3);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 1.5f, 1e-4);
  // The fourth half second brings the position to 2.0, exactly the clip's length, and that already
  // counts as the end.
  seconds(0.5f);
  EXPECT_FALSE(s.isPlaying());
  // Finishing rewinds to exactly 0, and the extra frame below shows that a finished source stays
  // there.
  EXPECT_EQ(s.time(), 0.0f);
  seconds(0.5f);
  EXPECT_EQ(s.time(), 0.0f);
  s.play();  // a finished source plays again from the start
  seconds(0.5f);
  EXPECT_NEAR(s.time(), 0.5f, 1e-4);
}

TEST_F(AudioTest, LoopingSourceWrapsAndKeepsPlaying) {
  AudioSource& s = source(&silentClip(2));
  s.setLoop(true);
  s.play();
  // Five frames make 2.5 seconds; less one clip length of 2, that leaves 0.5.
  seconds(0.5f, 5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 1e-4);
  // 0.5 + 3.0 = 3.5, and less 2 that is 1.5. The frame is longer than the clip, so the position
  // has to be wrapped and not just set back to 0.
  seconds(3.0f);  // a long frame wraps past the start again
  EXPECT_NEAR(s.time(), 1.5f, 1e-4);
}

TEST_F(AudioTest, SourceWithoutClipIgnoresPlay) {
  AudioSource& s = source(nullptr);
  s.play();
  seconds(0.5f);
  EXPECT_FALSE(s.isPlaying());
  // With no clip there is no length to seek within, so the position stays at 0.
  s.setTime(1);
  EXPECT_EQ(s.time(), 0.0f);
  // A clip that goes away while playing ends the playback instead of leaving it hanging.
  auto clip = std::make_unique<AudioClip>("brief", 5.0f);
  s.setClip(clip.get());
  s.play();
  // The clip is destroyed while the source still refers to it, so the next frame has to notice the
  // loss before using the clip.
  clip.reset();
  seconds(0.5f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, ChangingTheClipStopsTheSource) {
  AudioSource& s = source(&silentClip(4));
  s.play();
  seconds(0.5f);
  // The old position of 0.5 would fit in the new clip too, yet it is dropped: a new clip starts
  // stopped and at 0.
  s.setClip(&silentClip(3));
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
}

// Disabling the component and deactivating its object both hold the position without stopping
// playback. After 0.5 the two disabled frames add nothing, and once enabled the source goes on to
// 1.0 without another play.
TEST_F(AudioTest, DisabledSourceHoldsWhereItIs) {
  AudioSource& s = source(&silentClip(4));
  s.play();
  seconds(0.5f);
  s.setEnabled(false);
  seconds(0.5f, 2);
  EXPECT_NEAR(s.time(), 0.5f, 1e-4);
  EXPECT_FALSE(s.audible());
  s.setEnabled(true);
  seconds(0.5f);
  EXPECT_NEAR(s.time(), 1.0f, 1e-4);
  s.sceneObject().setActive(false);
  seconds(0.5f);
  EXPECT_NEAR(s.time(), 1.0f, 1e-4);
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceWakes) {
  // The fixture's helper is of no use here, since it turns play on awake off. This test leaves the
  // setting at its default, which it relies on being on.
  Scene& scene = open("lesson", LoadSceneMode::Additive);
  SceneObject& object = scene.createObject("speaker");
  // Inactive before the source is added, so that adding it does not wake it and the start can be
  // seen at activation.
  object.setActive(false);
  auto made = makeComponent<AudioSource>();
  made->setClip(&silentClip(4));
  auto& s = static_cast<AudioSource&>(object.addComponent(std::move(made)));
  EXPECT_FALSE(s.isPlaying());
  object.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  seconds(0.5f);
  EXPECT_NEAR(s.time(), 0.5f, 1e-4);
}

TEST_F(AudioTest, SourcesSignOutOfTheMixerWhenDestroyed) {
  AudioSource& a = source(&silentClip(1));
  source(&silentClip(1));
  EXPECT_EQ(mixer->sourceCount(), 2u);
  lesson->destroy(a.sceneObject());
  // The count is read after a frame, so the test does not ask for the source to leave at the very
  // moment of the destroy call.
  seconds(0.1f);
  EXPECT_EQ(mixer->sourceCount(), 1u);
  installAudio(engine);  // a second install keeps the same mixer
  EXPECT_EQ(engine.service<AudioMixer>(), mixer);
}

TEST_F(AudioTest, RegisteredFieldsAndOperations) {
  const TypeInfo* type = engine.registry().find("AudioSource");
  ASSERT_NE(type, nullptr);
  std::vector<std::string> names;
  for (const auto& f : type->fields) names.push_back(f.name);
  // The list is compared in order as well as by name, so adding, renaming or moving a registered
  // field needs a change here.
  EXPECT_EQ(names, (std::vector<std::string>{"clip", "volume", "mute", "loop", "playOnAwake",
                                             "isPlaying"}));
  // Playing is a state and not a setting, so its access is limited to code.
  EXPECT_EQ(type->field("isPlaying")->access, FieldAccess::Code);

  AudioClip& clip = silentClip(3);
  AudioSource& s = source(nullptr);
  const Registry& r = engine.registry();
  ASSERT_TRUE(r.setFieldFromData(s, "clip", Value(Ref<Object>(clip))).isOk());
  // A volume out of range is accepted and brought to the nearest limit, 1.5 to 1 and -1 to 0,
  // rather than refused.
  ASSERT_TRUE(r.setFieldFromData(s, "volume", Value(1.5f)).isOk());
  EXPECT_EQ(s.volume(), 1.0f);  // kept within 0..1
  ASSERT_TRUE(r.setFieldFromData(s, "volume", Value(-1)).isOk());
  EXPECT_EQ(s.volume(), 0.0f);
  // A video clip is an object too, but of the wrong type: the call must fail and leave the earlier
  // clip in place.
  EXPECT_FALSE(r.setFieldFromData(s, "clip", Value(Ref<Object>(videoClip(2)))).isOk());
  EXPECT_EQ(s.clip().get(), &clip);

  // The operations are called by their registered names, which are spelled with a capital unlike
  // the methods.
  ASSERT_TRUE(r.call(s, "Play").isOk());
  seconds(0.5f);
  ASSERT_TRUE(r.call(s, "Pause").isOk());
  EXPECT_TRUE(s.isPaused());
  ASSERT_TRUE(r.call(s, "UnPause").isOk());
  EXPECT_TRUE(s.isPlaying());
  ASSERT_TRUE(r.call(s, "Stop").isOk());
  EXPECT_FALSE(s.isPlaying());
}

}  // namespace
}  // namespace platform::test
