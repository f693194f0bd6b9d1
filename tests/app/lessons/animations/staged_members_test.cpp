/*
 * Checks a dozen animation components whose buttons start, pause or toggle a controller while
 * giving feedback on a button picture. Those with a run cycle are described in one table, so
 * shared tests can press them, send "Started" and "Ended" alerts, and compare controller
 * parameters. Separate tests then cover what is particular to a component, such as sprites,
 * materials, rain particles or water sound. The remaining groups cover components that freeze at
 * "pause" alerts and ones that toggle on successive presses. Timing is counted in frames of 1/60
 * s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/lessons/animations/Animate_Cardio.h"
#include "app/lessons/animations/Animate_betterFly.h"
#include "app/lessons/animations/Animate_eye.h"
#include "app/lessons/animations/Cycle.h"
#include "app/lessons/animations/PlayPause.h"
#include "app/lessons/animations/WaterDam.h"
#include "app/lessons/animations/ZahraScript.h"
#include "app/lessons/animations/batterfly.h"
#include "app/lessons/animations/eclipse.h"
#include "app/lessons/animations/fecondation.h"
#include "app/lessons/animations/glissement.h"
#include "app/lessons/animations/stomachPLay.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "tests/app/lessons/animations/StagedFixture.h"

namespace app::test {
namespace {

using platform::Vec3;

// The controller's parameters as one comparable value.
struct Params {
  bool start = false;
  bool reset = false;
  bool reverse = false;
  // Holds the parameter named "return", which is a C++ keyword and cannot be a field name.
  bool ret = false;
  // Lets EXPECT_EQ compare the four flags in one step, so an unexpected write to any of them fails
  // the test.
  bool operator==(const Params&) const = default;
};

Params paramsOf(const platform::Animator& a) {
  // The values fill Params by position, so their order must follow the field order.
  return {a.getBool("Start"), a.getTrigger("Reset"), a.getBool("Reverse"), a.getBool("return")};
}

// One member with a run lock or none, wired on `host` to a controller and a button picture.
struct Member {
  const char* name;
  // Name of the operation that the button calls through the registry; it differs between members.
  const char* startOperation;
  // True when a press between "Started" and "Ended" must be ignored.
  bool locks;
  // Adds the component to the host and connects it; the caller supplies the Animator and picture.
  std::function<platform::Component&(platform::SceneObject&, platform::Animator&, platform::Image&)>
      make;
};

// The controller field has a different name in each component, so it is passed as a pointer to
// member, while `button` is spelled the same in them all. The returned function keeps that pointer
// and can be called for many hosts. Other fields, such as rain, sounds and sprites, stay unset, so
// the shared tests also need the components to cope without them.
template <class T>
std::function<platform::Component&(platform::SceneObject&, platform::Animator&, platform::Image&)>
wire(platform::Ref<platform::Animator> T::*controller) {
  return [controller](platform::SceneObject& host, platform::Animator& a,
                      platform::Image& b) -> platform::Component& {
    T& c = host.addComponent<T>();
    c.*controller = platform::Ref<platform::Animator>(&a);
    c.button = platform::Ref<platform::Image>(&b);
    return c;
  };
}

// Tests pick entries by position: 0 heart, 1 butterfly, 2 eye, 3 water cycle, 4 dam, 5 stomach.
// Insert new members at the end, or update those indexes.
const std::vector<Member>& lockMembers() {
  static const std::vector<Member> members = {
      {"Animate_Cardio", "Animate", true, wire(&Animate_Cardio::Cardio_Animator)},
      {"Animate_betterFly", "Animate", true, wire(&Animate_betterFly::BetterFly_Animator)},
      {"Animate_eye", "Animate", true, wire(&Animate_eye::BetterFly_Animator)},
      {"Cycle", "StartAnimate", true, wire(&Cycle::Water_Animator)},
      {"WaterDam", "StartAnimate", true, wire(&WaterDam::Stomach_Animator)},
      {"stomachPLay", "StartAnimate", false, wire(&stomachPLay::Stomach_Animator)},
  };
  return members;
}

class MembersTest : public StagedTest {
 protected:
  // Makes a new model, button and host on every call, and points controllerOf and picture at the
  // newest ones. A test looping over members therefore has to finish with one before building the
  // next. The frame at the end lets the component start before it is pressed.
  platform::Component& build(const Member& m) {
    platform::Animator& a = animator();
    controllerOf = &a;
    picture = &button();
    platform::Component& c = m.make(object("host"), a, *picture);
    frames(1);
    return c;
  }
  void press(platform::Component& c, const char* op) { call(c, op); }
  // Puts every parameter to one value, so any write by a press shows.
  void mark(bool value) {
    controllerOf->setBool("Start", value);
    controllerOf->setBool("Reverse", value);
    controllerOf->setBool("return", value);
    if (value) {
      controllerOf->setTrigger("Reset");
    } else {
      controllerOf->resetTrigger("Reset");
    }
  }

  platform::Animator* controllerOf = nullptr;
  platform::Image* picture = nullptr;
};

// The first press and "Started" put the member in its running state; the presses that follow are
// the ones under test.
TEST_F(MembersTest, RunLocksIgnorePressesFromStartedUntilEnded) {
  for (const Member& m : lockMembers()) {
    SCOPED_TRACE(m.name);
    platform::Component& c = build(m);
    press(c, m.startOperation);
    alert(c.sceneObject(), "Started");
    // Both markers are needed: with everything false, a press that writes true shows up, and with
    // everything true, one that writes false does.
    for (bool marker : {false, true}) {
      mark(marker);
      const Params before = paramsOf(*controllerOf);
      press(c, m.startOperation);
      if (m.locks) {
        EXPECT_EQ(paramsOf(*controllerOf), before) << "a press during the run went through";
      } else {
        EXPECT_TRUE(controllerOf->getBool("Start")) << "no lock: the press starts again";
      }
    }
    // Switches the finished host off, since the next member is built in the same scene.
    c.sceneObject().setActive(false);
  }
}

TEST_F(MembersTest, UnknownOrMiscasedAlertsChangeNothing) {
  // Near misses of real alerts: wrong case, stray spaces, shortened words, and lower-case forms of
  // the butterfly's "OP" and "Transparent".
  const char* ignored[] = {"ended", "started", "Started ",    " Ended", "END", "Pause",
                           "PAUSE", "op",      "transparent", "",       "juin"};
  for (const Member& m : lockMembers()) {
    SCOPED_TRACE(m.name);
    platform::Component& c = build(m);
    for (const char* message : ignored) {
      SCOPED_TRACE(message);
      alert(c.sceneObject(), message);
      // "Started" would begin a tween on some members and "Ended" would change the scale on some,
      // so an untouched picture at 0.2 shows that neither was recognised.
      EXPECT_FALSE(tweening(picture->sceneObject()));
      EXPECT_FLOAT_EQ(picture->sceneObject().transform().localScale().x, 0.2f);
    }
    // Not locked by any of them: the first press starts the run.
    press(c, m.startOperation);
    EXPECT_TRUE(controllerOf->getBool("Start"));
    c.sceneObject().setActive(false);
  }
}

// Presses, each followed by a full run, and what the controller holds after each.
struct Alternation {
  const char* name;
  Member member;
  // Entry k is the state straight after press k + 1, read before the alerts of that run are sent.
  std::vector<Params> afterPress;
};

TEST_F(MembersTest, SuccessiveRunsAlternateAsEachMemberDoes) {
  // Flags are in the order Start, Reset, Reverse, return. The heart keeps Start on from its first
  // press and flips Reverse from the second. The eye goes through Start on, Start off, return on,
  // and its fourth press turns return off and Start on again.
  const std::vector<Alternation> cases = {
      {"heart: Start once, then Reverse flips",
       lockMembers()[0],
       {{true, false, false, false},
        {true, false, true, false},
        {true, false, false, false},
        {true, false, true, false}}},
      {"butterfly: Start flips",
       lockMembers()[1],
       {{true, false, false, false}, {false, false, false, false}, {true, false, false, false}}},
      {"eye: three-press cycle",
       lockMembers()[2],
       {{true, false, false, false},
        {false, false, false, false},
        {false, false, false, true},
        {true, false, false, false},
        {false, false, false, false},
        {false, false, false, true}}},
      {"water dam: opens then closes",
       lockMembers()[4],
       {{true, false, false, false}, {false, false, false, false}, {true, false, false, false}}},
  };
  for (const Alternation& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Component& comp = build(c.member);
    for (std::size_t k = 0; k < c.afterPress.size(); ++k) {
      SCOPED_TRACE(k + 1);
      press(comp, c.member.startOperation);
      EXPECT_EQ(paramsOf(*controllerOf), c.afterPress[k]);
      // The full run matters: a locked member ignores the next press until "Ended" has released
      // it.
      alert(comp.sceneObject(), "Started");
      alert(comp.sceneObject(), "Ended");
    }
    comp.sceneObject().setActive(false);
  }
  // The log is not cleared between cases, so the count covers all four together, and a longer
  // press list may change it.
  EXPECT_EQ(capture.count("shoud be false now"), 2u);
}

// Reset is a trigger and is read before another frame runs, so it is still pending next to Start.
TEST_F(MembersTest, CycleResetsThenStarts) {
  platform::Component& c = build(lockMembers()[3]);
  press(c, "StartAnimate");
  EXPECT_EQ(paramsOf(*controllerOf), (Params{true, true, false, false}));
}

TEST_F(MembersTest, HeartShowsItsPlayingPictureAndTurnsWhileRunning) {
  auto& heart = static_cast<Animate_Cardio&>(build(lockMembers()[0]));
  heart.normal = sprite("normal");
  heart.playing = sprite("playing");
  platform::SceneObject& b = picture->sceneObject();
  alert(heart.sceneObject(), "Started");
  EXPECT_EQ(picture->sprite, heart.playing);
  frames(30);  // half a second at -30 degrees a second
  // -30 x 0.5 = -15 degrees, which the engine reports as 345.
  EXPECT_NEAR(b.transform().localEulerAngles().z, 345.0f, 0.1f);
  alert(heart.sceneObject(), "Ended");
  EXPECT_EQ(picture->sprite, heart.normal);
  // The turn is applied as frames pass, so the angle is read one frame after the alert.
  frames(1);
  EXPECT_NEAR(b.transform().localEulerAngles().z, 0.0f, 1e-3f);
  // If an alert cleared this flag, the first real press would flip Reverse instead of starting the
  // animation.
  EXPECT_TRUE(code<bool>(heart, "FirsTime"));  // alerts never use up the first start
}

TEST_F(MembersTest, ButterflyTurnsFasterAndSwapsTheWormsMaterial) {
  auto& fly = static_cast<Animate_betterFly&>(build(lockMembers()[1]));
  auto* shaders = &engine.service<platform::RenderSystem>()->shaders();
  // The two materials use the same shader and defaults, so only comparing their addresses can tell
  // which one the renderer holds.
  platform::Material opaque(*shaders->find(platform::kShaderLit));
  platform::Material clear(*shaders->find(platform::kShaderLit));
  platform::SceneObject& worm = object("Worm");
  auto& renderer = worm.addComponent<platform::MeshRenderer>();
  fly.Worm = platform::Ref<platform::SceneObject>(&worm);
  fly.Opaque = platform::Ref<platform::Material>(&opaque);
  fly.Transparent = platform::Ref<platform::Material>(&clear);
  alert(fly.sceneObject(), "OP");
  EXPECT_EQ(renderer.sharedMaterial().get(), &opaque);
  alert(fly.sceneObject(), "Transparent");
  EXPECT_EQ(renderer.sharedMaterial().get(), &clear);
  alert(fly.sceneObject(), "Started");
  frames(30);
  // Half a second gives -30 degrees, so the rate is -60 a second, twice the heart's.
  EXPECT_NEAR(picture->sceneObject().transform().localEulerAngles().z, 330.0f, 0.1f);
}

// Scale and angle change together: after 30 frames the pulse is at its 0.4 peak and the turn at
// -30 degrees. "Ended" has to stop both, leaving the rest scale and a square angle.
TEST_F(MembersTest, EyePulsesAndTurnsThenRests) {
  platform::Component& eye = build(lockMembers()[2]);
  platform::SceneObject& b = picture->sceneObject();
  alert(eye.sceneObject(), "Started");
  frames(30);
  EXPECT_NEAR(b.transform().localScale().x, 0.4f, 1e-3f);
  EXPECT_NEAR(b.transform().localEulerAngles().z, 330.0f, 0.1f);
  alert(eye.sceneObject(), "Ended");
  frames(1);
  EXPECT_FLOAT_EQ(b.transform().localScale().x, 0.3054179f);
  EXPECT_NEAR(b.transform().localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(MembersTest, CycleHidesTheRainWhileRunningAndReplaysWhatWasActive) {
  platform::SceneObject& rain = object("Rain");
  platform::SceneObject& shower = scene->createObject("Shower");
  shower.transform().setParent(&rain.transform());
  auto& drops = shower.addComponent<platform::ParticleSystem>();
  platform::SceneObject& cloud = scene->createObject("Cloud");
  cloud.transform().setParent(&rain.transform());
  auto& cloudDrops = cloud.addComponent<platform::ParticleSystem>();
  platform::SceneObject& off = scene->createObject("Off");
  off.transform().setParent(&rain.transform());
  auto& offDrops = off.addComponent<platform::ParticleSystem>();
  // Must be inactive before the frame in which Cycle starts, because that is when it collects the
  // active particle systems under Rain.
  off.setActive(false);
  // Without this the systems could play by themselves, and the isPlaying checks below would not
  // prove that Cycle replayed them.
  for (auto* p : {&drops, &cloudDrops, &offDrops}) p->setPlayOnAwake(false);
  platform::Animator& a = animator();
  auto& cycle = object("host").addComponent<Cycle>();
  cycle.Water_Animator = platform::Ref<platform::Animator>(&a);
  cycle.Rain = platform::Ref<platform::SceneObject>(&rain);
  frames(1);
  off.setActive(true);  // too late: the component took its list when it started
  // Stopped by hand first, so that a system found playing at the end was started by the "Ended"
  // alert.
  drops.stop();
  cloudDrops.stop();
  offDrops.stop();
  cycle.Alert("Started");
  EXPECT_FALSE(rain.activeSelf());
  EXPECT_TRUE(code<bool>(cycle, "started"));
  cycle.Alert("Ended");
  EXPECT_TRUE(rain.activeSelf());
  EXPECT_TRUE(drops.isPlaying());
  EXPECT_TRUE(cloudDrops.isPlaying());
  // By now this object is active under a visible parent, so its silence comes from the list taken
  // at start and not from being hidden.
  EXPECT_FALSE(offDrops.isPlaying());
}

// The stomach has no run lock, but its alerts still start the pulse and end it at the shared rest
// scale.
TEST_F(MembersTest, StomachPulsesAndRests) {
  platform::Component& s = build(lockMembers()[5]);
  alert(s.sceneObject(), "Started");
  EXPECT_TRUE(tweening(picture->sceneObject()));
  alert(s.sceneObject(), "Ended");
  EXPECT_FALSE(tweening(picture->sceneObject()));
  EXPECT_FLOAT_EQ(picture->sceneObject().transform().localScale().y, 0.3054179f);
}

// Wires a dam to separate water and voice sources. The voice gets no clip here, so that a test can
// choose whether there is a narration; the dam's own object has no Animator, which leaves room for
// the event test to add one.
class WaterDamTest : public StagedTest {
 protected:
  WaterDamTest() {
    dam = &object("Dam").addComponent<WaterDam>();
    water = &object("Water").addComponent<platform::AudioSource>();
    voice = &object("Voice").addComponent<platform::AudioSource>();
    dam->Stomach_Animator = platform::Ref<platform::Animator>(&animator());
    dam->button = platform::Ref<platform::Image>(&button());
    dam->audioSource = platform::Ref<platform::AudioSource>(water);
    dam->open_loop = platform::Ref<platform::AudioClip>(&openLoop);
    dam->close = platform::Ref<platform::AudioClip>(&closing);
    dam->VoixOff = platform::Ref<platform::AudioSource>(voice);
    water->setLoop(true);
    frames(1);
  }

  platform::AudioClip openLoop{"open_loop", 10.0f};
  platform::AudioClip closing{"close", 3.0f};
  // Its one-second length sets when the water's volume is restored, so the frame counts in the
  // tests depend on it.
  platform::AudioClip narration{"narration", 1.0f};
  WaterDam* dam = nullptr;
  platform::AudioSource* water = nullptr;
  platform::AudioSource* voice = nullptr;
};

TEST_F(WaterDamTest, StartedPlaysTheWaterAndRestoresItsVolumeAfterTheNarration) {
  voice->setClip(platform::Ref<platform::AudioClip>(&narration));
  water->setVolume(0.2f);
  dam->Alert("Started");
  EXPECT_EQ(water->clip().get(), &openLoop);
  EXPECT_TRUE(water->isPlaying());
  EXPECT_TRUE(code<bool>(*dam, "started"));
  EXPECT_TRUE(tweening(dam->button->sceneObject()));
  // 50 frames are 0.83 s, still inside the narration; the next 15 reach 1.08 s, just past it. The
  // volume goes to full, not back to the 0.2 it had before.
  frames(50);
  EXPECT_FLOAT_EQ(water->volume(), 0.2f);
  frames(15);  // past the narration's one second
  EXPECT_FLOAT_EQ(water->volume(), 1.0f);
}

// The delay comes from the narration's length, so with no clip there is nothing to wait for. The
// water and the running flag must still be set, and the volume stays at 0.2 even after two
// seconds.
TEST_F(WaterDamTest, WithoutANarrationClipNothingIsScheduledAndTheRestHappens) {
  water->setVolume(0.2f);
  dam->Alert("Started");
  EXPECT_TRUE(water->isPlaying());
  EXPECT_TRUE(code<bool>(*dam, "started"));
  EXPECT_EQ(engine.routines().scheduledCount(), 0u);
  frames(120);
  EXPECT_FLOAT_EQ(water->volume(), 0.2f);
}

// Calls the operations by name, as scene bindings do. Close swaps the looped water clip for the
// closing one and plays it, and Ended must leave the same state as the "Ended" alert: not running,
// button at rest.
TEST_F(WaterDamTest, BoundOperationsEndCloseAndSilence) {
  voice->setClip(platform::Ref<platform::AudioClip>(&narration));
  voice->play();
  dam->Alert("Started");
  call(*dam, "Close");
  EXPECT_EQ(water->clip().get(), &closing);
  EXPECT_TRUE(water->isPlaying());
  call(*dam, "StopVoice");
  EXPECT_FALSE(voice->isPlaying());
  call(*dam, "Ended");
  EXPECT_FALSE(code<bool>(*dam, "started"));
  EXPECT_FLOAT_EQ(dam->button->sceneObject().transform().localScale().x, 0.3054179f);
  call(*dam, "ResetVolume");  // callable by name
}

TEST_F(WaterDamTest, TheClosingClipsEventsCallThePlainOperations) {
  voice->setClip(platform::Ref<platform::AudioClip>(&narration));
  voice->play();
  platform::AnimationClip closingRun;
  closingRun.length = 1.0f;
  // Alert takes its word from the event, while the other three name operations that take no
  // argument. Calling those from an event must not log a complaint, which the last check looks
  // for.
  closingRun.events = {{0.0f, "Alert", "Started"},
                       {0.5f, "Close", ""},
                       {0.5f, "StopVoice", ""},
                       {1.0f, "Ended", ""}};
  platform::AnimatorController run{"dam"};
  run.states = {state("Closing", &closingRun)};
  // Added to the dam's own object because events go to the components beside the Animator that
  // plays the clip. Its controller has a single state, so the clip runs without any press.
  auto& a = dam->sceneObject().addComponent<platform::Animator>();
  a.setController(platform::Ref<platform::AnimatorController>(&run));
  frames(2);
  EXPECT_TRUE(code<bool>(*dam, "started"));
  EXPECT_EQ(water->clip().get(), &openLoop);
  // The total is now 32 frames, or 0.53 s, just past the two events at 0.5 s. The later 32 bring
  // it to 1.07 s, past the last event at 1 s.
  frames(30);
  EXPECT_EQ(water->clip().get(), &closing);
  EXPECT_FALSE(voice->isPlaying());
  frames(32);
  EXPECT_FALSE(code<bool>(*dam, "started"));
  EXPECT_FALSE(capture.containsSubstring("takes no argument"));
}

class StopPointTest : public StagedTest {};

// Each round is a press followed by a "pause" alert. The freeze is made with speed 0 while Start
// stays true, so the next press resumes by setting the speed back to 1. The picture changes at the
// stop, not at the press.
TEST_F(StopPointTest, EclipseSwapsItsPictureAtEveryStopPoint) {
  auto& e = object("Eclipse").addComponent<eclipse>();
  platform::Animator& a = animator();
  e.PauseAnimator = platform::Ref<platform::Animator>(&a);
  e.button = platform::Ref<platform::Image>(&button());
  e.lunaire = sprite("lunaire");
  e.Solaire = sprite("Solaire");
  e.button->sprite = e.lunaire;
  const std::vector<platform::Ref<platform::Sprite>> expected = {e.Solaire, e.lunaire, e.Solaire};
  for (const auto& want : expected) {
    call(e, "StartAnimate");
    EXPECT_FLOAT_EQ(a.speed(), 1.0f);
    EXPECT_TRUE(a.getBool("Start"));
    EXPECT_TRUE(tweening(e.button->sceneObject()));
    e.Alert("pause");
    EXPECT_FLOAT_EQ(a.speed(), 0.0f);
    EXPECT_FALSE(tweening(e.button->sceneObject()));
    EXPECT_EQ(e.button->sprite, want);
    EXPECT_TRUE(a.getBool("Start"));
  }
  // The capitalised word is not recognised, so the picture must not swap a fourth time.
  e.Alert("Pause");
  EXPECT_EQ(e.button->sprite, expected.back());
}

// Six stops over five pictures take the button from one through five, back to one and on to two,
// which covers the wrap.
TEST_F(StopPointTest, FertilisationCountsItsPicturesAndWraps) {
  auto& f = object("Fecondation").addComponent<fecondation>();
  platform::Animator& a = animator();
  f.PauseAnimator = platform::Ref<platform::Animator>(&a);
  f.button = platform::Ref<platform::Image>(&button());
  f.one = sprite("one");
  f.two = sprite("two");
  f.three = sprite("three");
  f.four = sprite("four");
  f.five = sprite("five");
  f.button->sprite = f.one;
  const std::vector<platform::Ref<platform::Sprite>> expected = {f.two,  f.three, f.four,
                                                                 f.five, f.one,   f.two};
  for (const auto& want : expected) {
    call(f, "StartAnimate");
    EXPECT_FLOAT_EQ(a.speed(), 1.0f);
    EXPECT_TRUE(tweening(f.button->sceneObject()));
    f.Alert("pause");
    EXPECT_FLOAT_EQ(a.speed(), 0.0f);
    EXPECT_FLOAT_EQ(f.button->sceneObject().transform().localScale().x, 0.3054179f);
    EXPECT_EQ(f.button->sprite, want);
  }
  // The next picture is chosen from the one now shown. A sprite outside the five has no successor,
  // so the stop must leave it alone.
  f.button->sprite = sprite("other");
  const auto other = f.button->sprite;
  f.Alert("pause");
  EXPECT_EQ(f.button->sprite, other);
}

TEST_F(StopPointTest, LandslideFreezesAndRestsAtEachStopPoint) {
  auto& g = object("Glissement").addComponent<glissement>();
  platform::Animator& a = animator();
  g.PauseAnimator = platform::Ref<platform::Animator>(&a);
  g.button = platform::Ref<platform::Image>(&button());
  call(g, "StartAnimate");
  EXPECT_FLOAT_EQ(a.speed(), 1.0f);
  EXPECT_TRUE(a.getBool("Start"));
  // Unlike the members with a run cycle, this one answers to "pause", so the animation has to keep
  // its speed here.
  g.Alert("Ended");  // not its word
  EXPECT_FLOAT_EQ(a.speed(), 1.0f);
  g.Alert("pause");
  EXPECT_FLOAT_EQ(a.speed(), 0.0f);
  EXPECT_FALSE(tweening(g.button->sceneObject()));
}

class TogglesTest : public StagedTest {};

// One operation both runs and pauses. A pause sets the speed to 0 and stops the button's tween but
// leaves Start true, so the third press carries on and does not start over.
TEST_F(TogglesTest, FlowerAlternatesRunAndPause) {
  auto& z = object("Flower").addComponent<ZahraScript>();
  platform::Animator& a = animator();
  z.PauseAnimator = platform::Ref<platform::Animator>(&a);
  z.button = platform::Ref<platform::Image>(&button());
  platform::SceneObject& b = z.button->sceneObject();
  for (bool running : {true, false, true}) {
    SCOPED_TRACE(running);
    call(z, "StartAnimate");
    EXPECT_EQ(code<bool>(z, "started"), running);
    EXPECT_FLOAT_EQ(a.speed(), running ? 1.0f : 0.0f);
    EXPECT_EQ(tweening(b), running);
    EXPECT_TRUE(a.getBool("Start"));
    frames(10);
  }
}

// Here the Animator itself is switched on and off, where other members change its speed. The
// quarter spin makes 36 degrees a second, so 75 frames bring the button to 45; stopping cancels
// the tween without squaring the button up.
TEST_F(TogglesTest, ButterflyTogglesItsControllerAndLeavesTheButtonWhereItIs) {
  auto& f = object("Butterfly").addComponent<batterfly>();
  platform::Animator& a = animator();
  platform::SceneObject& play = object("Play");
  f.animator = platform::Ref<platform::Animator>(&a);
  f.playButton = platform::Ref<platform::SceneObject>(&play);
  call(f, "Animate");
  EXPECT_TRUE(a.enabled());
  frames(75);  // half of the quarter turn
  call(f, "Animate");
  EXPECT_FALSE(a.enabled());
  EXPECT_FALSE(tweening(play));
  EXPECT_NEAR(play.transform().localEulerAngles().z, 45.0f, 0.2f);
  call(f, "Animate");
  EXPECT_TRUE(a.enabled());
  EXPECT_TRUE(code<bool>(f, "AnimatorStat"));
}

// EndReached undoes the whole start: it clears Start, cancels the spin and returns the button to
// 0, where the butterfly's toggle would leave it turned.
TEST_F(TogglesTest, PlayPauseSpinsUntilTheEnd) {
  auto& p = object("PlayPause").addComponent<PlayPause>();
  platform::Animator& a = animator();
  p.PauseAnimator = platform::Ref<platform::Animator>(&a);
  p.button = platform::Ref<platform::Image>(&button());
  call(p, "StartAnimate");
  EXPECT_TRUE(a.getBool("Start"));
  EXPECT_TRUE(tweening(p.button->sceneObject()));
  frames(20);
  call(p, "EndReached");
  EXPECT_FALSE(a.getBool("Start"));
  EXPECT_FALSE(tweening(p.button->sceneObject()));
  EXPECT_NEAR(p.button->sceneObject().transform().localEulerAngles().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace app::test
