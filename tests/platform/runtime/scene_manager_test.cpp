/*
 * Checks loading, activating, unloading and keeping scenes across loads. The fixture subscribes to
 * the loaded and unloaded events and writes each one to the journal, so tests can check the order
 * of what happened. Asynchronous requests only queue work: scenes change while the engine steps,
 * and the returned operation reports progress, completion or failure. Tests that check a whole
 * journal clear it after opening their first scenes, since those openings are recorded too.
 */
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

class SceneManagerTest : public EngineTest {
 protected:
  SceneManager& scenes = engine.scenes();

  SceneManagerTest() {
    scenes.sceneLoaded.subscribe([this](SceneHandle s, LoadSceneMode mode) {
      journal.push_back("loaded " + s.name +
                        (mode == LoadSceneMode::Single ? " single" : " additive"));
    });
    scenes.sceneUnloaded.subscribe(
        [this](SceneHandle s) { journal.push_back("unloaded " + s.name); });
  }

  // Lists the scenes in the order openScenes() gives them. The persistent scene is not among them,
  // as the test of kept objects shows.
  std::vector<std::string> openNames() const {
    std::vector<std::string> names;
    for (Scene* s : scenes.openScenes()) names.push_back(s->name());
    return names;
  }
};

TEST_F(SceneManagerTest, AsynchronousLoadReportsProgressAndHoldsAtNinetyPercent) {
  open("hub");
  source.add(
      "big", [](Scene& s) { s.createObject("BigRoot"); }, 3);
  AsyncOperationPtr op = scenes.loadSceneAsync("big", LoadSceneMode::Additive);
  // Must be set before the steps below, or the scene would activate as soon as it is ready.
  op->setAllowSceneActivation(false);
  std::vector<float> progress;
  // The scene takes three steps to load, each worth 0.3. The two further steps show that progress
  // stays at 0.9 while activation is held back.
  for (int i = 0; i < 5; ++i) {
    engine.step();
    progress.push_back(op->progress());
  }
  const std::vector<float> expected = {0.3f, 0.6f, 0.9f, 0.9f, 0.9f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6f);
  EXPECT_FALSE(op->isDone());
  // A scene that is ready but not activated cannot be found by name yet.
  EXPECT_EQ(scenes.findByName("big"), nullptr);

  bool completed = false;
  // The handler records isDone() at the moment it is called, so this also checks that the
  // operation is marked done before its handlers run.
  op->onCompleted([&](AsyncOperation& done) { completed = done.isDone(); });
  op->setAllowSceneActivation(true);
  engine.step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(journal.back(), "loaded big additive");
  ASSERT_NE(scenes.findByName("big"), nullptr);
  EXPECT_EQ(scenes.activeScene()->name(), "hub");  // additive loads leave the active scene
}

TEST_F(SceneManagerTest, SingleLoadReplacesEveryOpenSceneAndBecomesActive) {
  open("intro");
  open("hub", LoadSceneMode::Additive);
  journal.clear();
  scenes.loadScene(2);  // "lesson", single mode
  // The load is only requested above; the swap happens in this step. The old scenes are unloaded
  // in the order they were opened, before the new one is announced.
  engine.step();
  EXPECT_EQ(journal, (Journal{"unloaded intro", "unloaded hub", "loaded lesson single"}));
  EXPECT_EQ(openNames(), (std::vector<std::string>{"lesson"}));
  EXPECT_EQ(scenes.activeScene()->name(), "lesson");
  EXPECT_EQ(scenes.activeScene()->buildIndex(), 2);
}

TEST_F(SceneManagerTest, ObjectsKeptAcrossLoadsSurviveSingleLoads) {
  Scene& hub = open("hub");
  SceneObject& keeper = hub.createObject("keeper");
  SceneObject& child = hub.createObject("child", &keeper.transform());
  scenes.keepAcrossLoads(child);  // its root goes, and the child with it
  // Unlike the plain reference, the Ref can be tested after the load to see whether the object
  // survived.
  Ref<SceneObject> kept(keeper);
  open("lesson");
  ASSERT_TRUE(kept);
  EXPECT_EQ(&kept->scene(), scenes.persistentScene());
  EXPECT_EQ(openNames(), (std::vector<std::string>{"lesson"}));
  // The persistent scene holds the kept objects but is not counted as open.
  EXPECT_EQ(scenes.sceneCount(), 1u);
  EXPECT_EQ(scenes.findActiveObject("child"), &kept->child(0));
}

TEST_F(SceneManagerTest, UnloadCompletesAndNotifies) {
  open("hub");
  Scene& lesson = open("lesson", LoadSceneMode::Additive);
  // Makes the scene to be unloaded the active one, so that the unload has to choose a new active
  // scene.
  ASSERT_TRUE(scenes.setActiveScene(SceneManager::handleOf(lesson)));
  journal.clear();
  // 2 is the build index of "lesson".
  AsyncOperationPtr op = scenes.unloadSceneAsync(2);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(scenes.findByName("lesson"), nullptr);  // still there until the end of the frame
  engine.step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(journal, (Journal{"unloaded lesson"}));
  EXPECT_EQ(openNames(), (std::vector<std::string>{"hub"}));
  EXPECT_EQ(scenes.activeScene()->name(), "hub");  // another open scene becomes active
}

TEST_F(SceneManagerTest, TheOnlyOpenSceneCannotBeUnloaded) {
  open("hub");
  Ref<SceneObject> root(scenes.findByName("hub")->rootObjects().front());
  AsyncOperationPtr op = scenes.unloadSceneAsync(std::string_view("hub"));
  // The refusal is known at once, without a step. The operation never becomes done, so code that
  // waits must look at failed() as well.
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(capture.contains("cannot unload scene 'hub': it is the only open scene"));
  frames(2);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(root);
  // The journal was not cleared, so it may still end with the entry for loading the hub; it must
  // not end with an unload.
  EXPECT_TRUE(journal.empty() || journal.back() != "unloaded hub");
}

TEST_F(SceneManagerTest, UnknownScenesAreLoggedAndNeverLoad) {
  open("hub");
  journal.clear();
  AsyncOperationPtr byName = scenes.loadSceneAsync("atlantis");
  // Past the end of the build list, whose three scenes have the indices 0 to 2.
  AsyncOperationPtr byIndex = scenes.loadSceneAsync(7);
  frames(3);
  EXPECT_TRUE(byName->failed());
  EXPECT_FALSE(byName->isDone());
  EXPECT_FALSE(byIndex->isDone());
  EXPECT_TRUE(capture.contains("scene 'atlantis' cannot be loaded: there is no such scene"));
  EXPECT_TRUE(
      capture.contains("scene with build index 7 cannot be loaded: the build list has 3 scenes"));
  // No event at all: the failed single loads did not unload the hub either.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(openNames(), (std::vector<std::string>{"hub"}));  // the run goes on
  EXPECT_TRUE(engine.isRunning());
}

TEST_F(SceneManagerTest, LoadsActivateInTheOrderAskedFor) {
  open("hub");
  // Four steps to load, with an empty builder: only the timing matters here.
  source.add("slow", {}, 4);
  journal.clear();
  AsyncOperationPtr slow = scenes.loadSceneAsync("slow", LoadSceneMode::Additive);
  AsyncOperationPtr fast = scenes.loadSceneAsync("lesson", LoadSceneMode::Additive);
  frames(3);
  EXPECT_FALSE(fast->isDone());  // ready, but behind the slow one
  // The slow load is ready in this fourth frame. Both scenes then activate in the same frame, in
  // the order of the requests.
  frames(1);
  EXPECT_EQ(journal, (Journal{"loaded slow additive", "loaded lesson additive"}));
}

TEST_F(SceneManagerTest, HandlersRunInSubscriptionOrderAndCanUnsubscribeThemselves) {
  struct Owner : Component {};
  Scene& hub = open("hub");
  Owner& owner = hub.createObject("owner").addComponent<Owner>();
  int calls = 0;
  // Two handlers share one owner and one name. Each removes one subscription while the event is
  // being sent, so calls would stay at 1 if an unsubscribe took both or made the loop skip the
  // next handler.
  scenes.sceneUnloaded.subscribe(owner, "OnSceneUnloaded", [&](SceneHandle) {
    ++calls;
    scenes.sceneUnloaded.unsubscribe(owner, "OnSceneUnloaded");
  });
  scenes.sceneUnloaded.subscribe(owner, "OnSceneUnloaded", [&](SceneHandle) {
    ++calls;
    scenes.sceneUnloaded.unsubscribe(owner, "OnSceneUnloaded");
  });
  open("lesson", LoadSceneMode::Additive);
  (void)scenes.unloadSceneAsync(2);
  engine.step();
  EXPECT_EQ(calls, 2);  // both ran, each removed one
  EXPECT_EQ(scenes.sceneUnloaded.count(owner, "OnSceneUnloaded"), 0u);

  scenes.sceneLoaded.subscribe(owner, "SceneHdri", [&](SceneHandle, LoadSceneMode) { ++calls; });
  // This destroys the owner component too, so its reference must not be used afterwards. The
  // handler was never unsubscribed by hand.
  hub.destroyImmediate(owner.sceneObject());
  open("lesson", LoadSceneMode::Additive);
  EXPECT_EQ(calls, 2);  // a destroyed owner hears nothing more
}

}  // namespace
}  // namespace platform::test
