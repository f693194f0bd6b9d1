// The AR rig across level loads: the handlers' root is kept while a level replaces the
// open scenes, handed back when the level cannot come, and let go when Home brings the hub
// back in the level's place.
#include <gtest/gtest.h>

#include <memory>

#include "app/navigation/AR_UI.h"
#include "tests/app/ar/ArFixture.h"

namespace app::test {
namespace {

// Delegates to the code scenes, except one whose data is broken: it prepares, then fails
// when it would be built.
class BrokenLevelSource : public platform::SceneSource {
 public:
  explicit BrokenLevelSource(platform::SceneSource& inner) : inner_(inner) {}
  bool has(std::string_view name) const override { return name == "Broken" || inner_.has(name); }
  std::unique_ptr<platform::ScenePreparation> prepare(std::string_view name) override {
    if (name != "Broken") return inner_.prepare(name);
    struct Broken : platform::ScenePreparation {
      float progress() const override { return 1; }
      bool ready() const override { return true; }
      platform::Status build(platform::Scene&) override {
        return platform::Status::fail("/objects/0: bad data");
      }
    };
    return std::make_unique<Broken>();
  }

 private:
  platform::SceneSource& inner_;
};

class ArRigTest : public ArTest {
 protected:
  ArRigTest() {
    // The rig carries the lesson's Home button, as the content's does.
    source.add("lesson", [](platform::Scene& s) {
      platform::SceneObject& rig = s.createObject("Rig");
      for (const char* name : {"Heart", "Lungs", "Broken", "Nowhere"}) {
        platform::SceneObject& t = s.createObject(std::string(name) + "Target", &rig.transform());
        t.addComponent<platform::ImageTarget>().setTargetName(name);
        t.addComponent<ARManager>();
      }
      s.createObject("UI", &rig.transform()).addComponent<AR_UI>();
    });
  }

  platform::SceneObject* rig() { return engine.scenes().findActiveObject("Rig"); }
  AR_UI& home() { return *engine.scenes().findActiveObject("UI")->getComponent<AR_UI>(); }
  bool idle() { return !flags().loaded && !flags().working && !flags().lostQueued; }
  // As the hub's menu does once a lesson has loaded over it.
  void activateLesson() {
    ASSERT_TRUE(engine.scenes().setActiveScene(
        platform::SceneManager::handleOf(*engine.scenes().findByName("lesson"))));
  }
};

TEST_F(ArRigTest, ALevelOfAnotherTargetOfTheRigKeepsTheRig) {
  openLesson();
  script().find("Heart");
  frames(3);
  ASSERT_TRUE(levelOpen("Heart"));
  script().lose("Heart");
  frames(1);
  script().find("Lungs");
  frames(3);
  ASSERT_TRUE(levelOpen("Lungs"));
  EXPECT_FALSE(levelOpen("Heart"));
  ASSERT_NE(rig(), nullptr);
  EXPECT_TRUE(flags().loaded);
  // The Lungs handler still hears its target and destroys its level's object.
  script().lose("Lungs");
  frames(2);
  EXPECT_EQ(engine.scenes().findActiveObject("Lungs"), nullptr);
  EXPECT_NE(rig(), nullptr);
  EXPECT_TRUE(idle());
}

TEST_F(ArRigTest, ARefusedLevelLeavesTheRigInItsLesson) {
  openLesson();
  script().find("Nowhere");
  frames(3);
  ASSERT_NE(rig(), nullptr);
  EXPECT_EQ(rig()->scene().name(), "lesson");
  EXPECT_FALSE(flags().working);
  EXPECT_TRUE(flags().loaded);
}

TEST_F(ArRigTest, ABrokenLevelHandsTheRigBackAndClearsWorking) {
  BrokenLevelSource broken(source);
  engine.scenes().setSource(&broken);
  openLesson();
  script().find("Broken");
  frames(3);
  EXPECT_FALSE(flags().working);  // the routine did not wait for good
  EXPECT_TRUE(flags().loaded);
  EXPECT_TRUE(levelOpen("hub"));
  ASSERT_NE(rig(), nullptr);
  EXPECT_EQ(rig()->scene().name(), "lesson");
  // Home then leaves the lesson as usual, rig and all.
  activateLesson();
  home().HomeBtn();
  frames(2);
  EXPECT_FALSE(levelOpen("lesson"));
  EXPECT_EQ(rig(), nullptr);
}

TEST_F(ArRigTest, HomeAfterALevelLoadBringsTheHubBackAndLetsTheRigGo) {
  openLesson();
  script().find("Heart");
  frames(3);
  ASSERT_TRUE(levelOpen("Heart"));
  ASSERT_EQ(engine.scenes().openScenes().size(), 1u);
  home().HomeBtn();
  home().HomeBtn();  // a second press asks for nothing more
  int hubLoads = 0;
  engine.scenes().sceneLoaded.subscribe([&](platform::SceneHandle s, platform::LoadSceneMode) {
    hubLoads += s.name == "hub" ? 1 : 0;
  });
  frames(3);
  EXPECT_EQ(hubLoads, 1);
  EXPECT_TRUE(levelOpen("hub"));
  EXPECT_FALSE(levelOpen("Heart"));
  EXPECT_EQ(engine.scenes().activeScene()->name(), "hub");
  EXPECT_EQ(rig(), nullptr);
  EXPECT_TRUE(idle());

  // The lesson opened again loads its levels as the first time.
  open("lesson", platform::LoadSceneMode::Additive);
  script().lose("Heart");
  script().find("Heart");
  frames(3);
  EXPECT_TRUE(levelOpen("Heart"));
  EXPECT_NE(rig(), nullptr);
}

// Each target whose level loaded listens for the hub's return; all of them hearing it lets
// the rig go once and leaves the flags idle.
TEST_F(ArRigTest, HomeAfterLevelsOfTwoTargetsLetsTheRigGoOnce) {
  openLesson();
  script().find("Heart");
  frames(3);
  script().lose("Heart");
  frames(1);
  script().find("Lungs");
  frames(3);
  ASSERT_TRUE(levelOpen("Lungs"));
  home().HomeBtn();
  frames(3);
  EXPECT_TRUE(levelOpen("hub"));
  EXPECT_EQ(engine.scenes().openScenes().size(), 1u);
  EXPECT_EQ(rig(), nullptr);
  EXPECT_TRUE(idle());

  open("lesson", platform::LoadSceneMode::Additive);
  script().lose("Lungs");
  script().find("Lungs");
  frames(3);
  EXPECT_TRUE(levelOpen("Lungs"));
}

TEST_F(ArRigTest, HomeOverTheHubUnloadsTheLessonAsBefore) {
  openLesson();
  activateLesson();
  home().HomeBtn();
  frames(2);
  EXPECT_FALSE(levelOpen("lesson"));
  EXPECT_TRUE(levelOpen("hub"));
  EXPECT_EQ(engine.scenes().openScenes().size(), 1u);
  EXPECT_EQ(rig(), nullptr);  // it went with its lesson
}

}  // namespace
}  // namespace app::test
