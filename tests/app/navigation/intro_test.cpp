// The intro scene: the end of the video leads to the hub, a touch on the intro stops the
// video and, once let go, skips to the hub; the settings key read at start and deleted on
// quitting; every quit control.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/VideoClip.h"
#include "platform/audio/VideoPlayer.h"
#include "tests/app/navigation/LegacyFixture.h"

namespace app::test {
namespace {

using platform::Ref;
using platform::Scene;
using platform::SceneObject;
using platform::VideoPlayer;

// Waits are measured against this length: 1.0 - 0.1 = 0.9 s is still inside the video, and 0.2 s
// more makes 1.1 s, past its end.
constexpr float kVideoSeconds = 1.0f;

// Adds an intro scene to the legacy fixture. The scene is described by a builder that runs at each
// load, so player and jsonResponse point into the scene opened last; read them after open(), not
// before.
class IntroTest : public LegacyTest {
 protected:
  enum class Driver { VideoIntro, JSONResponse };

  // The intro scene with a playing video and the chosen controller.
  void useIntro(Driver driver, bool playerEnabled = true) {
    // The driver and the flag are captured by value because the builder runs later, when open()
    // loads the scene and this call has long returned. Calling useIntro again under the same name
    // is relied on to put the new builder in force, as the settings cases do.
    source.add("intro", [this, driver, playerEnabled](Scene& s) {
      SceneObject& screen = s.createObject("Screen");
      player = &screen.addComponent<VideoPlayer>();
      player->setClip(&clip);
      player->setEnabled(playerEnabled);
      SceneObject& controller = s.createObject("Controller");
      // Only the JSONResponse branch fills jsonResponse; a test that picks VideoIntro must not use
      // it.
      if (driver == Driver::VideoIntro) {
        controller.addComponent<VideoIntro>().videoPlayer = player;
      } else {
        jsonResponse = &controller.addComponent<JSONResponse>();
        jsonResponse->videoPlayer = player;
      }
    });
  }

  bool onIntro() { return scenes().findByName("intro") != nullptr; }
  bool onHub() {
    Scene* hub = scenes().findByName("hub");
    // The null check matters: without it, a missing hub and a missing active scene would compare
    // equal and count as being on the hub.
    return hub != nullptr && scenes().activeScene() == hub;
  }

  platform::VideoClip clip{"intro", kVideoSeconds};
  Ref<VideoPlayer> player;
  Ref<JSONResponse> jsonResponse;
};

TEST_F(IntroTest, TheEndOfTheVideoReplacesTheIntroWithTheHub) {
  useIntro(Driver::VideoIntro);
  open("intro");
  ASSERT_TRUE(player->isPlaying());
  seconds(kVideoSeconds - 0.1f);
  EXPECT_TRUE(onIntro());
  EXPECT_FALSE(onHub());

  seconds(0.2f);
  EXPECT_TRUE(onHub());
  EXPECT_FALSE(onIntro());
  EXPECT_EQ(scenes().activeScene()->buildIndex(), 1);
  EXPECT_EQ(scenes().openScenes().size(), 1u);
}

TEST_F(IntroTest, ATouchOrClickStopsTheVideoAndLettingGoSkipsToTheHub) {
  struct Case {
    const char* label;
    std::function<void(platform::ScriptedInput&)> press;
    std::function<void(platform::ScriptedInput&)> release;
  };
  // Finger 0 and mouse button 0 go through the same steps, so both kinds of input must give the
  // same result.
  const std::vector<Case> cases = {
      {"touch",
       [](auto& in) {
         in.pressTouch(0, {200.0f, 300.0f});
       },
       [](auto& in) { in.releaseTouch(0); }},
      {"mouse", [](auto& in) { in.pressMouse(0); }, [](auto& in) { in.releaseMouse(0); }},
  };
  useIntro(Driver::JSONResponse);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each round loads the intro anew, which brings back a playing video and a fresh player
    // reference after the previous round ended on the hub.
    open("intro");
    seconds(0.3f);
    ASSERT_TRUE(player->isPlaying());

    c.press(input());
    frames(1);
    EXPECT_FALSE(player->isPlaying());
    // A time of zero tells a stop from a pause, which would have kept about 0.3 s.
    EXPECT_FLOAT_EQ(player->time(), 0.0f);

    // Held past the clip's length: stopped all along, and still on the intro.
    player->play();
    // The hold lasts 1.2 s against a clip of 1.0 s. The play() just before has to be undone by the
    // press still being held, and neither that nor the time passed may leave the intro.
    seconds(kVideoSeconds + 0.2f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(onIntro());

    c.release(input());
    frames(1);
    EXPECT_TRUE(onHub());
    EXPECT_FALSE(onIntro());
  }
}

TEST_F(IntroTest, UnderJSONResponseTheEndOfTheVideoDoesNothing) {
  useIntro(Driver::JSONResponse);
  open("intro");
  // At 1.5 s the 1.0 s clip is over, so the player has stopped by itself; with this controller
  // that alone must not load the hub.
  seconds(kVideoSeconds + 0.5f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(onIntro());
  EXPECT_EQ(scenes().findByName("hub"), nullptr);

  // The pupil still gets on with a touch.
  input().tap(0, {10.0f, 10.0f});
  frames(2);
  EXPECT_TRUE(onHub());
}

// The integer 1 turns a disabled player on. Absent, 0, 2 and the text "1" leave it as the scene
// has it, and none of the values turns an enabled player off.
TEST_F(IntroTest, TheSettingsKeyReadAtStartDecidesWhetherThePlayerIsTurnedOn) {
  struct Case {
    const char* label;
    // Returns void because ASSERT_TRUE needs that inside the lambdas; a failure there ends the
    // lambda and not the test.
    std::function<void(platform::SettingsStore&)> store;
    bool enabledInScene;
    bool enabledAfterStart;
  };
  const std::vector<Case> cases = {
      {"absent, off", [](auto&) {}, false, false},
      {"absent, on", [](auto&) {}, true, true},
      {"1, off", [](auto& s) { ASSERT_TRUE(s.setInt(JSONResponse::kIntroKey, 1)); }, false, true},
      {"0, off", [](auto& s) { ASSERT_TRUE(s.setInt(JSONResponse::kIntroKey, 0)); }, false, false},
      {"2, off", [](auto& s) { ASSERT_TRUE(s.setInt(JSONResponse::kIntroKey, 2)); }, false, false},
      {"0, on", [](auto& s) { ASSERT_TRUE(s.setInt(JSONResponse::kIntroKey, 0)); }, true, true},
      {"text 1, off", [](auto& s) { ASSERT_TRUE(s.setString(JSONResponse::kIntroKey, "1")); },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Empties the store so that neither the value nor the type stored by the previous case can
    // decide this one.
    ASSERT_TRUE(engine.settings().deleteAll());
    c.store(engine.settings());
    useIntro(Driver::JSONResponse, c.enabledInScene);
    open("intro");
    frames(1);
    EXPECT_EQ(player->enabled(), c.enabledAfterStart);
  }
}

// Release and quit fall in the same frame, and either could act. Quitting has to win, so the hub
// must not be loaded and the key must be gone.
TEST_F(IntroTest, AQuitControlPressedOnTheIntroWinsOverTheSkip) {
  ASSERT_TRUE(engine.settings().setInt(JSONResponse::kIntroKey, 1));
  useIntro(Driver::JSONResponse);
  open("intro");
  // The touch is held for a whole frame first, so the release below is one that would otherwise
  // skip to the hub.
  input().pressTouch(0, {5.0f, 5.0f});
  frames(1);
  // The control's click lands on the release frame, before the per-frame work.
  input().releaseTouch(0);
  jsonResponse->OnClickExitApp();
  frames(1);
  EXPECT_FALSE(engine.isRunning());
  EXPECT_EQ(scenes().findByName("hub"), nullptr);
  EXPECT_FALSE(engine.settings().hasKey(JSONResponse::kIntroKey));
}

// Every quit control ends the run, and the intro's key goes with it.
struct QuitControl {
  // The name under which the component is created through the registry. It also becomes the test's
  // name suffix, so it must be unique in the list and hold only letters, digits or underscores.
  const char* type;
  const char* operation;
};

class QuitControlTest : public IntroTest, public ::testing::WithParamInterface<QuitControl> {};

TEST_P(QuitControlTest, QuitsAndTheSettingsKeyIsDeleted) {
  ASSERT_TRUE(engine.settings().setInt(JSONResponse::kIntroKey, 1));
  useIntro(Driver::JSONResponse);
  Scene& intro = open("intro");
  std::string error;
  // Creating by name checks that the type is registered; on failure the result is null and the
  // reason is in error.
  auto made = engine.registry().create(GetParam().type, &error);
  ASSERT_NE(made, nullptr) << error;
  // Ownership moves to the scene object here, so made is empty afterwards and the component is
  // reached through control.
  platform::Component& control = intro.createObject("QuitButton").addComponent(std::move(made));

  const platform::Status called = engine.registry().call(control, GetParam().operation);
  ASSERT_TRUE(called) << called.error();
  // The call itself only asks for the quit. The key is still there until the next frame carries
  // the quit out, which is when it is deleted.
  EXPECT_TRUE(engine.settings().hasKey(JSONResponse::kIntroKey));
  frames(1);
  EXPECT_FALSE(engine.isRunning());
  EXPECT_FALSE(engine.settings().hasKey(JSONResponse::kIntroKey));
}

INSTANTIATE_TEST_SUITE_P(Controls, QuitControlTest,
                         ::testing::Values(QuitControl{"VideoIntro", "OnClickExitApp"},
                                           QuitControl{"JSONResponse", "OnClickExitApp"},
                                           QuitControl{"ExitApp", "OnClickExitApp"},
                                           QuitControl{"QuitAppMainMenu", "ExitApplication"}),
                         [](const ::testing::TestParamInfo<QuitControl>& control) {
                           return std::string(control.param.type);
                         });

}  // namespace
}  // namespace app::test
