/*
 * Drives the Home and exit buttons of AR_UI on a stepped engine and checks which scenes are left.
 * With another scene open, Home unloads the active one, except the intro; with a lone lesson it
 * loads the hub instead. Exiting ends the run and removes the intro key from the settings. AR_UI
 * components are added by hand to scenes already opened, and the effects are read after further
 * frames.
 */
#include "NavigationFixture.h"

namespace app::test {
namespace {

using ArUiTest = NavigationTest;

TEST_F(ArUiTest, ALessonHandsTheFrameRateBackAndKeepsItAfterReturning) {
  Hub& h = openHub();
  EXPECT_EQ(engine.clock().targetFrameRate(), 60);
  h.menu->ClickTopic(SceneField{{}, "lesson"});
  seconds(0.1f);
  Scene* lesson = engine.scenes().findByName("lesson");
  ASSERT_NE(lesson, nullptr);
  AR_UI& ui = lesson->createObject("UI").addComponent<AR_UI>();
  frames(1);
  EXPECT_EQ(engine.clock().targetFrameRate(), -1);
  ui.HomeBtn();
  seconds(0.5f);
  EXPECT_EQ(engine.scenes().findByName("lesson"), nullptr);
  // The canvas being back on shows that the menu's return ran from the unload, and the rate still
  // holds at -1 afterwards.
  EXPECT_TRUE(h.menuCanvas->enabled());
  EXPECT_EQ(engine.clock().targetFrameRate(), -1);
}

TEST_F(ArUiTest, HomeUnloadsTheActiveSceneUnlessItIsTheIntro) {
  struct Case {
    const char* active;
    bool unloaded;
  };
  const std::vector<Case> cases = {{"intro", false}, {"lesson", true}};
  int unloads = 0;
  engine.scenes().sceneUnloaded.subscribe([&](SceneHandle) { ++unloads; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    // Opening the hub first replaces whatever the previous case left, so Home has a scene to
    // unload down to.
    open("hub");
    Scene& active = open(c.active, LoadSceneMode::Additive);
    ASSERT_TRUE(engine.scenes().setActiveScene(SceneManager::handleOf(active)));
    AR_UI& ui = active.createObject("UI").addComponent<AR_UI>();
    // Zeroed after the scenes are set up, because replacing the previous case's scenes raises
    // unloads too.
    unloads = 0;
    ui.HomeBtn();
    frames(2);
    EXPECT_EQ(engine.scenes().findByName(c.active) == nullptr, c.unloaded);
    EXPECT_EQ(unloads, c.unloaded ? 1 : 0);
    EXPECT_NE(engine.scenes().findByName("hub"), nullptr);
  }
}

// With nothing left to unload down to (an AR level replaced the hub in single mode), Home
// brings the hub back in the active scene's place; the intro and the hub itself stay.
TEST_F(ArUiTest, HomeFromTheOnlyOpenSceneLoadsTheHubInItsPlace) {
  struct Case {
    const char* only;
    bool hubLoaded;
  };
  const std::vector<Case> cases = {{"lesson", true}, {"intro", false}, {"hub", false}};
  int hubLoads = 0;
  engine.scenes().sceneLoaded.subscribe([&](SceneHandle s, LoadSceneMode mode) {
    // The && binds tighter than ?:, so both conditions together decide between adding 1 and 0.
    hubLoads += s.name == "hub" && mode == LoadSceneMode::Single ? 1 : 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.only);
    Scene& only = open(c.only);
    AR_UI& ui = only.createObject("UI").addComponent<AR_UI>();
    // Zeroed after open, since the "hub" case loads the hub itself and would start at 1.
    hubLoads = 0;
    ui.HomeBtn();
    ui.HomeBtn();  // a second press while the hub comes asks for nothing more
    frames(2);
    EXPECT_EQ(hubLoads, c.hubLoaded ? 1 : 0);
    EXPECT_EQ(engine.scenes().findByName(c.only) != nullptr,
              !c.hubLoaded || c.only == std::string("hub"));
    EXPECT_EQ(engine.scenes().openScenes().size(), 1u);
    if (c.hubLoaded) {
      EXPECT_EQ(engine.scenes().activeScene()->name(), "hub");
    }
  }
}

TEST_F(ArUiTest, QuittingDeletesTheIntroSetting) {
  Scene& lesson = open("lesson");
  AR_UI& ui = lesson.createObject("UI").addComponent<AR_UI>();
  ASSERT_TRUE(engine.settings().setInt("DONT_PLAY_INTRO", 1));
  // A second key shows that quitting removes the one key and does not clear the store.
  ASSERT_TRUE(engine.settings().setInt("other", 2));
  frames(1);
  EXPECT_TRUE(engine.settings().hasKey("DONT_PLAY_INTRO"));
  ui.ExitApplication();
  frames(1);
  EXPECT_FALSE(engine.isRunning());
  EXPECT_FALSE(engine.settings().hasKey("DONT_PLAY_INTRO"));
  EXPECT_EQ(engine.settings().getInt("other"), 2);
}

}  // namespace
}  // namespace app::test
