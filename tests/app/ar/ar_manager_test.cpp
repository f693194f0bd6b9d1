#include <gtest/gtest.h>

#include "platform/core/registry/Registry.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/scenes/AsyncOperation.h"
#include "tests/app/ar/ArFixture.h"

namespace app::test {
namespace {

enum class Event { Found, Lost };

struct FlagCase {
  const char* name;
  ArLevelFlags before;
  Event event;
  ArLevelFlags after;
  bool handledInFull;  // a load started (found) or a destroy with collection ran (lost)
};

std::ostream& operator<<(std::ostream& os, const FlagCase& c) {
  return os << c.name;
}

// Fields: appIsPaused, loaded, working, lostQueued.
const FlagCase kFlagCases[] = {
    {"idle_found_loads",
     {false, false, false, false},
     Event::Found,
     {false, true, true, false},
     true},
    {"idle_found_paused_ignored",
     {true, false, false, false},
     Event::Found,
     {true, false, false, false},
     false},
    {"idle_lost_destroys",
     {false, false, false, false},
     Event::Lost,
     {false, false, false, false},
     true},
    {"loading_found_ignored",
     {false, true, true, false},
     Event::Found,
     {false, true, true, false},
     false},
    {"loading_lost_queues",
     {false, true, true, false},
     Event::Lost,
     {false, true, true, true},
     false},
    {"queued_found_ignored",
     {false, true, true, true},
     Event::Found,
     {false, true, true, true},
     false},
    {"queued_lost_stays", {false, true, true, true}, Event::Lost, {false, true, true, true}, false},
    {"loaded_found_ignored",
     {false, true, false, false},
     Event::Found,
     {false, true, false, false},
     false},
    {"loaded_lost_destroys",
     {false, true, false, false},
     Event::Lost,
     {false, false, false, false},
     true},
    {"loaded_queued_found_ignored",
     {false, true, false, true},
     Event::Found,
     {false, true, false, true},
     false},
    {"loaded_queued_lost_destroys",
     {false, true, false, true},
     Event::Lost,
     {false, false, false, false},
     true},
    // The pause gates found only.
    {"paused_loaded_lost_destroys",
     {true, true, false, false},
     Event::Lost,
     {true, false, false, false},
     true},
};

class ArFlagTable : public ArTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ArFlagTable, EventMovesTheFlagsAsTheTableSays) {
  const FlagCase& c = GetParam();
  openLesson();
  // Something named after the target in the lesson, for a lost to destroy.
  platform::SceneObject& stray = engine.scenes().findByName("lesson")->createObject("Heart");
  const platform::Ref<platform::SceneObject> strayRef(&stray);
  flags() = c.before;
  const int collections = engine.memory().collections();
  const int unloads = engine.memory().assetUnloads();

  ARManager& heart = manager("Heart");
  if (c.event == Event::Found) {
    heart.onTrackingFound();
  } else {
    heart.onTrackingLost();
  }

  const ArLevelFlags& f = flags();
  EXPECT_EQ(f.appIsPaused, c.after.appIsPaused);
  EXPECT_EQ(f.loaded, c.after.loaded);
  EXPECT_EQ(f.working, c.after.working);
  EXPECT_EQ(f.lostQueued, c.after.lostQueued);
  frames(2);
  if (c.event == Event::Found) {
    EXPECT_EQ(levelOpen("Heart"), c.handledInFull);
  } else {
    EXPECT_EQ(static_cast<bool>(strayRef), !c.handledInFull);
    EXPECT_EQ(engine.memory().collections() - collections, c.handledInFull ? 1 : 0);
    EXPECT_EQ(engine.memory().assetUnloads() - unloads, c.handledInFull ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(States, ArFlagTable, ::testing::ValuesIn(kFlagCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ArTest, LoadCompletionClearsWorkingAndKeepsAQueuedLost) {
  openLesson();
  int heartLoads = 0;
  engine.scenes().sceneLoaded.subscribe(
      [&](platform::SceneHandle s, platform::LoadSceneMode) { heartLoads += s.name == "Heart"; });
  script().find("Heart");
  engine.step();
  EXPECT_TRUE(flags().working);
  script().lose("Heart");
  engine.step();
  EXPECT_TRUE(flags().lostQueued);
  frames(2);
  EXPECT_TRUE(levelOpen("Heart"));
  EXPECT_FALSE(flags().working);
  EXPECT_TRUE(flags().loaded);
  EXPECT_TRUE(flags().lostQueued);  // Loaded, queued: the level stays
  // Found again is ignored; the next lost is handled in full.
  script().find("Heart");
  script().lose("Heart");
  frames(2);
  EXPECT_EQ(heartLoads, 1);  // found, lost during the load, found again: one load
  EXPECT_EQ(engine.scenes().findActiveObject("Heart"), nullptr);
  EXPECT_FALSE(flags().loaded);
  EXPECT_FALSE(flags().working);
  EXPECT_FALSE(flags().lostQueued);
}

TEST_F(ArTest, FoundWhilePausedShowsContentOnly) {
  openLesson();
  engine.application().setPaused(true);
  EXPECT_TRUE(flags().appIsPaused);
  script().find("Heart");
  frames(3);
  EXPECT_FALSE(levelOpen("Heart"));
  EXPECT_FALSE(flags().loaded);
  engine.application().setPaused(false);
  EXPECT_FALSE(flags().appIsPaused);
}

// What the default handling shows and hides: a found shows the content even while paused or
// while a level is on its way; a lost that is only queued leaves it shown, a lost handled in
// full hides it.
TEST_F(ArTest, AQueuedLostLeavesTheContentShown) {
  platform::installRendering(engine);
  engine.service<platform::Tracker>()->setContentTypes({"MeshRenderer"});
  openLesson();
  platform::SceneObject& frame = engine.scenes().findByName("lesson")->createObject(
      "Frame", &manager("Heart").sceneObject().transform());
  platform::MeshRenderer& content = frame.addComponent<platform::MeshRenderer>();
  content.setEnabled(false);

  engine.application().setPaused(true);
  script().find("Heart");
  engine.step();
  EXPECT_TRUE(content.enabled());
  EXPECT_FALSE(flags().loaded);
  script().lose("Heart");
  engine.step();
  EXPECT_FALSE(content.enabled());
  engine.application().setPaused(false);

  script().find("Heart");
  engine.step();
  ASSERT_TRUE(flags().working);
  script().lose("Heart");
  engine.step();
  EXPECT_TRUE(flags().lostQueued);
  EXPECT_TRUE(content.enabled());
  frames(2);
  ASSERT_TRUE(levelOpen("Heart"));
  EXPECT_TRUE(content.enabled());  // the level came; the queued lost still is not acted on
  script().find("Heart");
  script().lose("Heart");
  engine.step();
  EXPECT_FALSE(content.enabled());
  EXPECT_FALSE(flags().loaded);
}

TEST_F(ArTest, TwoTargetsShareTheFlags) {
  openLesson();
  script().find("Heart");
  frames(3);
  ASSERT_TRUE(levelOpen("Heart"));
  // The Lungs handler sees the Heart's load and loads nothing.
  script().find("Lungs");
  frames(3);
  EXPECT_FALSE(levelOpen("Lungs"));
  // A lost of the other target clears the shared flags but destroys only its own name.
  script().lose("Lungs");
  frames(2);
  EXPECT_FALSE(flags().loaded);
  EXPECT_NE(engine.scenes().findActiveObject("Heart"), nullptr);
  // Now the Lungs target can load its level.
  script().lose("Heart");
  frames(1);
  script().find("Lungs");
  frames(3);
  EXPECT_TRUE(levelOpen("Lungs"));
}

TEST_F(ArTest, RefusedLevelClearsWorkingButKeepsLoaded) {
  source.add("lesson", [](platform::Scene& s) {
    platform::SceneObject& t = s.createObject("NowhereTarget");
    t.addComponent<platform::ImageTarget>().setTargetName("Nowhere");
    t.addComponent<ARManager>();
  });
  openLesson();
  script().find("Nowhere");
  engine.step();
  EXPECT_TRUE(flags().working);
  frames(2);
  EXPECT_FALSE(flags().working);
  EXPECT_TRUE(flags().loaded);
}

// Scene data may call both operations by name: the level comes without touching the flags,
// and its object goes.
TEST_F(ArTest, LoadLevelAndDestroyLevelDataAnswerToTheirNames) {
  openLesson();
  const platform::Registry& registry = engine.registry();
  ASSERT_TRUE(
      registry.call(manager("Heart"), "LoadLevel", platform::Value(std::string("Lungs"))).ok());
  frames(3);
  ASSERT_TRUE(levelOpen("Lungs"));
  EXPECT_FALSE(flags().loaded);
  EXPECT_FALSE(flags().working);
  const int unloads = engine.memory().assetUnloads();
  ASSERT_TRUE(
      registry.call(manager("Heart"), "DestroyLevelData", platform::Value(std::string("Lungs")))
          .ok());
  frames(1);
  EXPECT_EQ(engine.scenes().findActiveObject("Lungs"), nullptr);
  EXPECT_EQ(engine.memory().assetUnloads() - unloads, 1);
}

// The level replaces the hub and the lesson; the rig lives on in the persistent scene, its
// handlers keep hearing their targets, and going back to the hub lets the rig go.
TEST_F(ArTest, RigSurvivesTheLevelLoadAndGoesWithTheHub) {
  openLesson();
  script().find("Heart");
  frames(3);
  ASSERT_TRUE(levelOpen("Heart"));
  EXPECT_FALSE(levelOpen("hub"));
  EXPECT_FALSE(levelOpen("lesson"));
  ASSERT_NE(engine.scenes().findActiveObject("HeartTarget"), nullptr);
  EXPECT_EQ(&manager("Heart").scene(), engine.scenes().persistentScene());

  script().lose("Heart");
  frames(2);
  EXPECT_TRUE(levelOpen("Heart"));  // the scene stays, its object goes
  EXPECT_EQ(engine.scenes().findActiveObject("Heart"), nullptr);
  EXPECT_NE(engine.scenes().findActiveObject("HeartTarget"), nullptr);

  // Found again loads the level again through the same handler.
  script().find("Heart");
  frames(3);
  EXPECT_NE(engine.scenes().findActiveObject("Heart"), nullptr);

  // Home from a level: the hub comes back in single mode.
  engine.scenes().loadScene(1);
  frames(2);
  EXPECT_TRUE(levelOpen("hub"));
  EXPECT_EQ(engine.scenes().findActiveObject("Rig"), nullptr);
  EXPECT_FALSE(flags().loaded);
  EXPECT_FALSE(flags().working);

  // The next lesson's targets load their levels again.
  open("lesson", platform::LoadSceneMode::Additive);
  script().lose("Heart");
  script().find("Heart");
  frames(3);
  EXPECT_TRUE(levelOpen("Heart"));
}

}  // namespace
}  // namespace app::test
