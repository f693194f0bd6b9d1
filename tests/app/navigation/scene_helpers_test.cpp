// The small scene helpers: the orientation a scene asks for, loading and activating scenes,
// resetting a scroll view, and scene events raised at start and after a delay.
#include <string>
#include <vector>

#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "tests/app/navigation/LegacyFixture.h"

namespace app::test {
namespace {

using platform::LoadSceneMode;
using platform::Ref;
using platform::Scene;
using platform::SceneObject;
using platform::ScreenOrientation;

// Notes the screen orientation when it starts.
class OrientationProbe : public platform::Component {
 public:
  void start() override {
    seen = engine().application().orientation();
    started = true;
  }
  // Differs from both Portrait and LandscapeLeft, the two values used in the test, so a value that
  // was not recorded cannot pass for either.
  ScreenOrientation seen = ScreenOrientation::AutoRotation;
  bool started = false;
};

using SceneHelpersTest = LegacyTest;

TEST_F(SceneHelpersTest, SceneOrientationIsAppliedBeforeAnyComponentOfItsSceneStarts) {
  Ref<OrientationProbe> probe;
  // The builder runs when the scene is opened, not here. It fills the captured probe reference,
  // which is why the probe can be used only after open().
  source.add("lesson", [&](Scene& s) {
    // The probe comes first in the scene, so it would start first.
    probe = &s.createObject("Probe").addComponent<OrientationProbe>();
    s.createObject("Orientation").addComponent<SceneOrientation>().orientation =
        ScreenOrientation::LandscapeLeft;
  });
  // Starting from Portrait means that LandscapeLeft after opening must have come from the scene's
  // own component.
  engine.application().setOrientation(ScreenOrientation::Portrait);
  open("lesson");
  EXPECT_EQ(engine.application().orientation(), ScreenOrientation::LandscapeLeft);
  // No frame has run yet: the orientation is already set while the probe's start is still to come.
  // Moving the orientation into an ordinary start would let the probe, first in the scene, see
  // Portrait.
  EXPECT_FALSE(probe->started);
  frames(1);
  ASSERT_TRUE(probe->started);
  EXPECT_EQ(probe->seen, ScreenOrientation::LandscapeLeft);
}

// Scene data gives the orientation as text. A known name is turned into the enum value and stored;
// an unknown one makes the call return false, so bad data is reported to the caller.
TEST_F(SceneHelpersTest, SceneDataNamesTheOrientation) {
  auto& component = host<SceneOrientation>();
  ASSERT_TRUE(engine.registry().setFieldFromData(component, "orientation",
                                                 platform::Value(std::string("LandscapeRight"))));
  EXPECT_EQ(component.orientation, ScreenOrientation::LandscapeRight);
  EXPECT_FALSE(engine.registry().setFieldFromData(component, "orientation",
                                                  platform::Value(std::string("Sideways"))));
}

TEST_F(SceneHelpersTest, BetaSceneMangerSubscriptionsGrowAndActivateEveryLaterScene) {
  source.add("extra", [](Scene& s) { s.createObject("ExtraRoot"); });
  open("hub");
  auto& manager =
      scenes().findByName("hub")->createObject("Loader").addComponent<Beta_SceneManger>();

  manager.LoadScene("lesson");
  // LoadScene subscribes the handler itself, before the load has finished, so the count is already
  // 1 without a frame having run.
  EXPECT_EQ(scenes().sceneLoaded.count(manager, "SceneHdri"), 1u);
  frames(2);
  ASSERT_NE(scenes().findByName("lesson"), nullptr);
  EXPECT_EQ(scenes().activeScene(), scenes().findByName("lesson"));
  EXPECT_EQ(scenes().findByName("hub")->buildIndex(), 1);  // the hub stayed

  // The second load goes through the registry with a string argument, the way scene data would
  // call it. It adds another subscription under the same name rather than replacing the first,
  // hence the count of 2.
  ASSERT_TRUE(engine.registry().call(manager, "LoadScene", platform::Value(std::string("extra"))));
  EXPECT_EQ(scenes().sceneLoaded.count(manager, "SceneHdri"), 2u);
  frames(2);
  EXPECT_EQ(scenes().activeScene(), scenes().findByName("extra"));

  // A scene that someone else loads becomes active too, and nothing was removed.
  int changes = 0;
  // Subscribed after the earlier loads, so their activations are not counted.
  scenes().activeSceneChanged.subscribe([&](auto, auto) { ++changes; });
  // The hub is made active first, so that the lesson becoming active later is a real change. This
  // switch is the first of the two changes expected below.
  scenes().setActiveScene(platform::SceneManager::handleOf(*scenes().findByName("hub")));
  scenes().unloadSceneAsync(std::string_view("lesson"));
  frames(1);
  // Loaded directly instead of through the manager, so only the subscriptions left from its two
  // earlier calls can make the scene active.
  scenes().loadScene(std::string_view("lesson"), LoadSceneMode::Additive);
  frames(1);
  EXPECT_EQ(scenes().activeScene(), scenes().findByName("lesson"));
  EXPECT_EQ(changes, 2);  // to the hub, then once to the lesson for both handlers
  EXPECT_EQ(scenes().sceneLoaded.count(manager, "SceneHdri"), 2u);
}

TEST_F(SceneHelpersTest, ResetScrollPosScrollsToTheTop) {
  Scene& scene = open("lesson", LoadSceneMode::Additive);
  SceneObject& viewport = scene.createObject("Viewport");
  viewport.addComponent<platform::RectTransform>();
  SceneObject& content = scene.createObject("Content", &viewport.transform());
  auto& contentRect = content.addComponent<platform::RectTransform>();
  auto& view = viewport.addComponent<platform::ScrollView>();
  view.content = &contentRect;
  auto& reset = scene.createObject("Reset").addComponent<ResetScrollPosition>();
  reset.scroll = &view;
  frames(1);

  // Any place other than the top would do: without it, a reset that did nothing could pass
  // unnoticed.
  view.setVerticalNormalizedPosition(0.25f);
  ASSERT_FLOAT_EQ(view.verticalNormalizedPosition(), 0.25f);
  ASSERT_TRUE(engine.registry().call(reset, "ResetScrollPos"));
  EXPECT_FLOAT_EQ(view.verticalNormalizedPosition(), 1.0f);
  EXPECT_FLOAT_EQ(view.horizontalNormalizedPosition(), 0.0f);

  reset.scroll = nullptr;
  reset.ResetScrollPos();  // a missing view is left alone
}

// The component has two events: transitions is raised by starting, DelayAniamtion once DelayTime
// has passed after the DelayAnimation operation. Both are timed against the engine's clock.
TEST_F(SceneHelpersTest, DelayTransitionsRaisesAtStartAndAfterTheDelay) {
  struct Case {
    const char* label;
    float delayTime;  // negative: keep the default
    float expected;
  };
  const std::vector<Case> cases = {
      {"default", -1.0f, 1.0f},
      {"a quarter", 0.25f, 0.25f},
      {"none", 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FireTimes started;
    FireTimes delayed;
    Scene& scene = open("lesson", LoadSceneMode::Additive);
    auto& delays = scene.createObject("Delays").addComponent<DelayTransitions>();
    if (c.delayTime >= 0.0f) delays.DelayTime = c.delayTime;
    delays.transitions.addListener(started.recorder(engine));
    delays.DelayAniamtion.addListener(delayed.recorder(engine));
    frames(1);
    EXPECT_EQ(started.at.size(), 1u);
    // Starting must not set off the delayed event, even with a delay of 0; it waits for the
    // operation to be called.
    EXPECT_TRUE(delayed.at.empty());

    const float calledAt = now();
    ASSERT_TRUE(engine.registry().call(delays, "DelayAnimation"));
    // Stops two frames short of the due time, 0.25 s less two frames for the second case. With no
    // delay there is no earlier moment to look at, so the check below is skipped.
    seconds(c.expected - 2 * kFrame);
    if (c.expected > 0.0f) {
      EXPECT_TRUE(delayed.at.empty());
    }
    // Four more frames carry the clock two frames past the due time, enough for the event to have
    // come and for a repeat in the next frame to show.
    seconds(4 * kFrame);
    ASSERT_EQ(delayed.at.size(), 1u);
    // Time moves in whole frames, so the event can land on a frame beside the exact delay; one and
    // a half frames of tolerance allows for that.
    EXPECT_NEAR(delayed.at[0] - calledAt, c.expected, 1.5f * kFrame);
    EXPECT_EQ(started.at.size(), 1u);
    // The next case opens the same scene name, so this one is removed first, along with its
    // component.
    scenes().unloadSceneAsync(std::string_view("lesson"));
    frames(1);
  }
}

}  // namespace
}  // namespace app::test
