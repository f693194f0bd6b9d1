/*
 * Drives a lesson's sound manager through its buttons and its direct operations, then checks the
 * narration, the effects and the toggle buttons. build() opens a lesson scene beside those already
 * open, wires the manager and steps once so that it starts before the first click. Two tables hold
 * the expected states and layouts; the other tests compare playback times to tell a resumed source
 * from a restarted one. Tests that build repeatedly unload the lesson after each round.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/sound/InstallSound.h"
#include "app/sound/SoundManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/InstallAnimation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/InstallAudio.h"
#include "platform/ui/InstallInterface.h"
#include "tests/support/EngineFixture.h"

namespace app::test {
namespace {

enum class Play { Playing, Paused, Stopped };
// SceneData is the state that build() creates, with all four toggle buttons shown, and means that
// no handler has changed them yet. The other three are layouts set by the manager.
enum class Layout { Narration, Effects, Idle, SceneData };
enum class Click { Play, Pause, Replay };

Play playOf(const platform::AudioSource& s) {
  if (s.isPlaying()) return Play::Playing;
  // A paused source also reports that it is not playing, so the pause has to be asked for before
  // calling it stopped.
  return s.isPaused() ? Play::Paused : Play::Stopped;
}

// The tables fill this by position: {true, false, true, false} means CanPause with a Pause button.
// Inserting a field anywhere but at the end changes the meaning of existing rows.
struct Config {
  bool canPause = false;
  bool zahra = false;
  bool pauseButton = false;
  bool voiceMuted = false;
};

class SoundTest : public platform::test::EngineTest {
 protected:
  SoundTest() { installSound(engine); }

  SoundManager& build(const Config& c) {
    // Additive, so scenes opened earlier by a test stay open beside the lesson.
    platform::Scene& s = open("lesson", platform::LoadSceneMode::Additive);
    auto audio = [&](const char* name) {
      auto& a = s.createObject(name).addComponent<platform::AudioSource>();
      a.setClip(platform::Ref<platform::AudioClip>(clip.get()));
      return platform::Ref<platform::AudioSource>(&a);
    };
    auto button = [&](const char* name) {
      return platform::Ref<platform::Button>(
          &s.createObject(name).addComponent<platform::Button>());
    };
    animator = &s.createObject("Model").addComponent<platform::Animator>();
    SoundManager& m = s.createObject("Sound").addComponent<SoundManager>();
    m.voice = audio("voice");
    m.voice->setMute(c.voiceMuted);
    // The empty entry in the middle checks that the manager skips a missing effect and still
    // reaches the one after it.
    m.sfx = {audio("sfx1"), platform::Ref<platform::AudioSource>(), audio("sfx2")};
    m.PlayButton = button("Play");
    // Stays empty unless asked for. Without a Pause button and with CanPause set, a second Play
    // click does the pausing.
    if (c.pauseButton) m.PauseButton = button("Pause");
    m.ReplayButton = button("Replay");
    m.PlayEffectBtn = button("PlayEffect");
    m.MuteEffectBtn = button("MuteEffect");
    m.PlayVoiceBtn = button("PlayVoice");
    m.MuteVoiceBtn = button("MuteVoice");
    m.CanPause = c.canPause;
    m.zahra = c.zahra;
    // Runs only after the fields are set, because start has to see them.
    engine.step();  // start
    return m;
  }

  void click(SoundManager& m, Click c) {
    platform::Button* b = c == Click::Play    ? m.PlayButton.get()
                          : c == Click::Pause ? m.PauseButton.get()
                                              : m.ReplayButton.get();
    // ASSERT_NE leaves only this helper, so after a missing button the calling test still goes on.
    ASSERT_NE(b, nullptr);
    b->onClick.invoke();
    engine.step();
  }

  // Reads the layout back from the four active flags and accepts exact patterns only.
  static Layout layoutOf(const SoundManager& m) {
    const bool pv = m.PlayVoiceBtn->sceneObject().activeSelf();
    const bool mv = m.MuteVoiceBtn->sceneObject().activeSelf();
    const bool pe = m.PlayEffectBtn->sceneObject().activeSelf();
    const bool me = m.MuteEffectBtn->sceneObject().activeSelf();
    if (!pv && mv && pe && !me) return Layout::Narration;
    if (pv && !mv && !pe && me) return Layout::Effects;
    if (pv && !mv && pe && !me) return Layout::Idle;
    // A fatal assertion cannot be used in a function that returns a value. An unknown pattern is
    // reported here and then passed on as SceneData.
    EXPECT_TRUE(pv && mv && pe && me) << "not one of the layouts";
    return Layout::SceneData;
  }

  // Shared by the sources that build() makes. At 60 seconds it outlasts the frames these tests
  // run, so a source does not end by itself.
  std::unique_ptr<platform::AudioClip> clip = std::make_unique<platform::AudioClip>("clip", 60.0f);
  // Belongs to the lesson scene: it is set by each build() and must not be used after that lesson
  // is unloaded.
  platform::Animator* animator = nullptr;
};

// The expected state after the clicks. The effects fields apply to each effect source that is
// present, and choicesEnabled to both the PlayVoice and the PlayEffect button.
struct TransitionCase {
  const char* name;
  Config config;
  std::vector<Click> clicks;
  Play voice;
  bool voiceMuted;
  Play effects;
  bool effectsMuted;
  Layout layout;
  bool choicesEnabled;
  // A second Play click that pauses turns this back to false, whereas the Pause button leaves it
  // true.
  bool playBtnState;
  bool animatorsEnabled;
};

// Play starts the narration with zahra set, or with CanPause off and the voice unmuted. The
// effects then play muted and the layout becomes Narration. Otherwise the effects play aloud and
// the buttons stay as they were: compare play_narration_unmuted with play_can_pause and
// play_narration_muted.
const TransitionCase kTransitions[] = {
    {"start",
     {},
     {},
     Play::Stopped,
     false,
     Play::Stopped,
     false,
     Layout::SceneData,
     false,
     false,
     true},
    {"play_pause_branch",
     {true, false, false, false},
     {Click::Play, Click::Play},
     Play::Stopped,
     false,
     Play::Paused,
     false,
     Layout::Idle,
     false,
     false,
     true},
    {"play_pause_branch_zahra",
     {true, true, false, false},
     {Click::Play, Click::Play},
     Play::Paused,
     false,
     Play::Paused,
     true,
     Layout::Idle,
     false,
     false,
     true},
    {"play_zahra",
     {false, true, false, false},
     {Click::Play},
     Play::Playing,
     false,
     Play::Playing,
     true,
     Layout::Narration,
     true,
     true,
     true},
    {"play_narration_unmuted",
     {},
     {Click::Play},
     Play::Playing,
     false,
     Play::Playing,
     true,
     Layout::Narration,
     true,
     true,
     true},
    {"play_can_pause",
     {true, false, false, false},
     {Click::Play},
     Play::Stopped,
     false,
     Play::Playing,
     false,
     Layout::SceneData,
     true,
     true,
     true},
    {"play_narration_muted",
     {false, false, false, true},
     {Click::Play},
     Play::Stopped,
     true,
     Play::Playing,
     false,
     Layout::SceneData,
     true,
     true,
     true},
    {"pause_click",
     {true, false, true, false},
     {Click::Play, Click::Pause},
     Play::Stopped,
     false,
     Play::Paused,
     false,
     Layout::Idle,
     false,
     true,
     true},
    {"pause_click_zahra",
     {false, true, true, false},
     {Click::Play, Click::Pause},
     Play::Paused,
     false,
     Play::Paused,
     true,
     Layout::Idle,
     false,
     true,
     true},
    {"replay",
     {},
     {Click::Play, Click::Replay},
     Play::Stopped,
     false,
     Play::Stopped,
     true,
     Layout::Idle,
     false,
     false,
     false},
};

TEST_F(SoundTest, ClickTransitionsFollowTheTable) {
  for (const TransitionCase& c : kTransitions) {
    SCOPED_TRACE(c.name);
    SoundManager& m = build(c.config);
    for (Click k : c.clicks) click(m, k);
    EXPECT_EQ(playOf(*m.voice), c.voice);
    EXPECT_EQ(m.voice->mute(), c.voiceMuted);
    for (const auto& s : m.sfx) {
      if (!s) continue;
      EXPECT_EQ(playOf(*s), c.effects);
      EXPECT_EQ(s->mute(), c.effectsMuted);
    }
    EXPECT_EQ(layoutOf(m), c.layout);
    EXPECT_EQ(m.PlayVoiceBtn->interactable, c.choicesEnabled);
    EXPECT_EQ(m.PlayEffectBtn->interactable, c.choicesEnabled);
    EXPECT_EQ(m.playBtnState, c.playBtnState);
    EXPECT_EQ(animator->enabled(), c.animatorsEnabled);
    // The unload is asynchronous, so a step follows before the next row opens a scene of the same
    // name.
    engine.scenes().unloadSceneAsync("lesson");
    engine.step();
  }
}

TEST_F(SoundTest, MutedSourcesKeepPlayingAndResumeWhereTheyGot) {
  SoundManager& m = build({});
  click(m, Click::Play);
  frames(30);
  const float effectAt = m.sfx[0]->time();
  EXPECT_GT(effectAt, 0.4f);  // muted, yet it kept playing
  // Swaps only the mute flags: the narration goes silent and the effects become audible, both
  // still running.
  m.playEffect();
  EXPECT_TRUE(m.voice->mute());
  EXPECT_TRUE(m.voice->isPlaying());
  EXPECT_FALSE(m.sfx[0]->mute());
  EXPECT_FLOAT_EQ(m.sfx[0]->time(), effectAt);  // not restarted
  EXPECT_FALSE(m.SfxState);
  EXPECT_TRUE(m.VoiceState);
}

TEST_F(SoundTest, PlayClicksAlternateAndResumeFromWhereTheyPaused) {
  // With zahra and CanPause set and no Pause button, the clicks play both sounds, pause both and
  // resume both.
  SoundManager& m = build({true, true, false, false});
  click(m, Click::Play);
  frames(20);
  click(m, Click::Play);
  const float voiceAt = m.voice->time();
  const float effectAt = m.sfx[2]->time();
  ASSERT_GT(voiceAt, 0.2f);
  frames(10);
  click(m, Click::Play);
  EXPECT_TRUE(m.voice->isPlaying());
  EXPECT_TRUE(m.sfx[2]->isPlaying());
  EXPECT_GE(m.voice->time(), voiceAt);
  // The window rules out a restart, which would begin near 0, and also time that ran on during the
  // ten paused frames.
  EXPECT_LT(m.voice->time(), voiceAt + 0.1f);
  EXPECT_GE(m.sfx[2]->time(), effectAt);
  EXPECT_LT(m.sfx[2]->time(), effectAt + 0.1f);
}

TEST_F(SoundTest, MuteVoiceWithoutEffectsOnlyMutesAndShowsEffectsLayout) {
  SoundManager& m = build({});
  // With no effects left, muting the narration and changing the layout must still work.
  m.sfx.clear();
  m.MuteVoice();
  EXPECT_TRUE(m.voice->mute());
  EXPECT_EQ(layoutOf(m), Layout::Effects);
  EXPECT_TRUE(m.SfxState);
  EXPECT_TRUE(m.VoiceState);
}

TEST_F(SoundTest, MissingNarrationIsSkipped) {
  SoundManager& m = build({false, true, false, false});
  // Emptied after the manager has started, so its operations have to test the reference when they
  // use it and cannot rely on a check made at start.
  m.voice = platform::Ref<platform::AudioSource>();
  m.MuteVoice();
  EXPECT_EQ(layoutOf(m), Layout::SceneData);
  click(m, Click::Play);
  EXPECT_EQ(layoutOf(m), Layout::Narration);  // zahra's layout change still happens
  EXPECT_TRUE(m.sfx[0]->isPlaying());
}

TEST_F(SoundTest, ReplayFreezesOnlyTheControllersThatExistedAtStart) {
  SoundManager& m = build({});
  // Opened after build(), so this scene's controller did not exist when the manager gathered its
  // list at start.
  platform::Scene& level = open("hub", platform::LoadSceneMode::Additive);
  auto& later = level.createObject("LevelModel").addComponent<platform::Animator>();
  click(m, Click::Replay);
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(later.enabled());
  // Play after Replay starts everything from the beginning; the frozen stay frozen.
  click(m, Click::Play);
  EXPECT_LT(m.voice->time(), 0.05f);
  EXPECT_FALSE(animator->enabled());
}

// The three layouts as the four toggle buttons show them, and which handler or operation
// leaves which layout (from the scene data's, where every button is shown).
struct Shown {
  bool playVoice, muteVoice, playEffect, muteEffect;
};
// The reverse of layoutOf(), with the flags in the order of Shown.
Shown shownIn(Layout l) {
  switch (l) {
    case Layout::Narration:
      return {false, true, true, false};
    case Layout::Effects:
      return {true, false, false, true};
    case Layout::Idle:
      return {true, false, true, false};
    case Layout::SceneData:
      break;
  }
  // SceneData arrives here through its break, and the final return also covers a value that
  // matches no case.
  return {true, true, true, true};
}

// The first three call the manager directly; the last three go through click() and so include a
// frame.
enum class Act { MuteVoice, PlayVoice, PlayEffect, PlayClick, PauseClick, ReplayClick };

struct LayoutCase {
  const char* name;
  Config config;
  Act act;
  Layout layout;
};

// The pause row needs a Pause button, or click() fails. In play_zahra, CanPause and a muted voice
// would each keep the narration from starting, which shows that zahra overrides both.
const LayoutCase kLayouts[] = {
    {"MuteVoice", {}, Act::MuteVoice, Layout::Effects},
    {"play_zahra", {true, true, false, true}, Act::PlayClick, Layout::Narration},
    {"play_narration", {}, Act::PlayClick, Layout::Narration},
    {"pause", {false, false, true, false}, Act::PauseClick, Layout::Idle},
    {"replay", {}, Act::ReplayClick, Layout::Idle},
    // The operations that switch the audible sound leave the buttons to the scene data.
    {"playVoice", {}, Act::PlayVoice, Layout::SceneData},
    {"playEffect", {}, Act::PlayEffect, Layout::SceneData},
};

TEST_F(SoundTest, EachHandlerShowsItsLayout) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    SoundManager& m = build(c.config);
    switch (c.act) {
      case Act::MuteVoice:
        // No frame follows the direct calls, so the buttons must have changed by the time the
        // operation returns.
        m.MuteVoice();
        break;
      case Act::PlayVoice:
        m.playVoice();
        break;
      case Act::PlayEffect:
        m.playEffect();
        break;
      case Act::PlayClick:
        click(m, Click::Play);
        break;
      case Act::PauseClick:
        click(m, Click::Pause);
        break;
      case Act::ReplayClick:
        click(m, Click::Replay);
        break;
    }
    const Shown want = shownIn(c.layout);
    EXPECT_EQ(m.PlayVoiceBtn->sceneObject().activeSelf(), want.playVoice);
    EXPECT_EQ(m.MuteVoiceBtn->sceneObject().activeSelf(), want.muteVoice);
    EXPECT_EQ(m.PlayEffectBtn->sceneObject().activeSelf(), want.playEffect);
    EXPECT_EQ(m.MuteEffectBtn->sceneObject().activeSelf(), want.muteEffect);
    engine.scenes().unloadSceneAsync("lesson");
    engine.step();
  }
}

// Every operation that mutes leaves the playing sources playing, and their time runs on.
TEST_F(SoundTest, MutingNeverStopsASource) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*mute)(SoundManager&);
  };
  const Case cases[] = {
      {"playVoice", [](SoundManager& m) { m.playVoice(); }},
      {"playEffect", [](SoundManager& m) { m.playEffect(); }},
      {"MuteVoice", [](SoundManager& m) { m.MuteVoice(); }},
      {"MuteEffect", [](SoundManager& m) { m.MuteEffect(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundManager& m = build({});
    click(m, Click::Play);
    frames(10);
    const float voiceAt = m.voice->time();
    const float effectAt = m.sfx[0]->time();
    // Called with narration and effects both running, in the middle of two stretches of ten
    // frames.
    c.mute(m);
    frames(10);
    EXPECT_TRUE(m.voice->isPlaying());
    EXPECT_TRUE(m.sfx[0]->isPlaying());
    EXPECT_TRUE(m.sfx[2]->isPlaying());
    // Ten frames add more than 0.1 s. A source that was stopped or paused by the call could not
    // get past this mark.
    EXPECT_GT(m.voice->time(), voiceAt + 0.1f);
    EXPECT_GT(m.sfx[0]->time(), effectAt + 0.1f);
    engine.scenes().unloadSceneAsync("lesson");
    engine.step();
  }
}

TEST_F(SoundTest, PlayVoiceWhileTheNarrationPlaysOnlyReappliesTheMutes) {
  SoundManager& m = build({});
  click(m, Click::Play);
  // Leaves the narration running but muted, so that playVoice() has mutes to reverse.
  m.playEffect();
  frames(20);
  const float at = m.voice->time();
  m.playVoice();
  EXPECT_TRUE(m.voice->isPlaying());
  // No frame runs between the two readings, so the time must match exactly; a restart would have
  // put it back to 0.
  EXPECT_FLOAT_EQ(m.voice->time(), at);
  EXPECT_FALSE(m.voice->mute());
  EXPECT_TRUE(m.sfx[0]->mute());
  EXPECT_TRUE(m.sfx[0]->isPlaying());
}

TEST_F(SoundTest, ThePlayClickRestartsEffectsThatArePlaying) {
  SoundManager& m = build({true, false, false, false});
  // Started without the manager. A source that is already playing begins again on the Play click,
  // unlike a paused one, which resumes.
  m.sfx[0]->play();
  frames(20);
  ASSERT_GT(m.sfx[0]->time(), 0.2f);
  click(m, Click::Play);
  EXPECT_TRUE(m.sfx[0]->isPlaying());
  EXPECT_LT(m.sfx[0]->time(), 0.05f);
}

// With a Pause button the Play button never pauses; after a Pause it resumes the effects,
// and the narration only when `zahra` starts it.
TEST_F(SoundTest, WithAPauseButtonPlayResumesTheEffectsAndTheNarrationOnlyWithZahra) {
  for (bool zahra : {false, true}) {
    SCOPED_TRACE(zahra ? "zahra" : "no zahra");
    SoundManager& m = build({true, zahra, true, false});
    // Started directly because, with CanPause set, Play starts the narration only with zahra. This
    // way the Pause click has a running narration to pause in both rounds.
    m.voice->play();
    click(m, Click::Play);
    click(m, Click::Play);
    EXPECT_TRUE(m.sfx[0]->isPlaying());  // a second Play did not pause
    frames(20);
    click(m, Click::Pause);
    const float effectAt = m.sfx[0]->time();
    const float voiceAt = m.voice->time();
    EXPECT_TRUE(m.VoicePaused);
    frames(5);
    click(m, Click::Play);
    EXPECT_TRUE(m.sfx[0]->isPlaying());
    EXPECT_GE(m.sfx[0]->time(), effectAt);
    EXPECT_LT(m.sfx[0]->time(), effectAt + 0.05f);  // resumed, not restarted
    EXPECT_EQ(m.voice->isPlaying(), zahra);
    // Without zahra the narration stays paused at its place; it is not stopped, so its time is
    // kept.
    EXPECT_EQ(m.voice->isPaused(), !zahra);
    EXPECT_GE(m.voice->time(), voiceAt);
    EXPECT_LT(m.voice->time(), voiceAt + 0.05f);
    engine.scenes().unloadSceneAsync("lesson");
    engine.step();
  }
}

// Replay freezes the controllers on active objects of every open scene at start, the hub's
// included, and no other: not one whose object was inactive then, not one made later.
TEST_F(SoundTest, ReplayFreezesExactlyTheControllersOnActiveObjectsAtStart) {
  // Opened before build(), so that the hub and its controllers are there when the manager starts.
  platform::Scene& hub = open("hub");
  auto& inHub = hub.createObject("HubModel").addComponent<platform::Animator>();
  platform::SceneObject& hidden = hub.createObject("Hidden");
  hidden.setActive(false);
  auto& onHidden = hidden.addComponent<platform::Animator>();
  SoundManager& m = build({});
  // Active again before the click, yet not frozen: what counts is whether the object was active at
  // start, not at Replay.
  hidden.setActive(true);
  platform::Scene& lesson = *engine.scenes().findByName("lesson");
  // Placed in the lesson itself, which shows that being in the manager's own scene is not enough.
  auto& later = lesson.createObject("Later").addComponent<platform::Animator>();
  engine.step();
  click(m, Click::Replay);
  EXPECT_FALSE(inHub.enabled());
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(onHidden.enabled());
  EXPECT_TRUE(later.enabled());
  // The two are HubModel and Model; the hidden and the later controller were never gathered.
  EXPECT_EQ(m.animators.size(), 2u);
}

}  // namespace
}  // namespace app::test
