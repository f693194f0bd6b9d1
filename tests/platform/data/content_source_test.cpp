/*
 * Follows content from files on disk to loaded scenes and assets. The fixture writes a build list
 * and three scenes, one of them naming an unknown component type, reads the list and then hands
 * both source and list to the engine's scene manager. Tests ask the manager for a scene and step
 * frames until the operation settles, because an asynchronous load needs frames to finish. The
 * last two tests leave the manager aside and call the source and the asset store directly.
 */
#include <chrono>
#include <thread>

#include "DataFixture.h"

namespace platform::test {
namespace {

class ContentSourceTest : public DataTest {
 protected:
  // The list must be read before the manager is given it, as buildList() holds the names only
  // after a good reading. Listing "broken" does no harm at that point: its unknown type comes to
  // light when the scene itself is loaded.
  ContentSourceTest() {
    write("build.json", R"({"scenes": ["intro", "hub", "broken"]})");
    write("scenes/intro.json", R"({"objects": [{"name": "Intro"}]})");
    write("scenes/hub.json",
          R"({"objects": [{"name": "Hub", "components": [{"type": "Target"}]}]})");
    write("scenes/broken.json",
          R"({"objects": [{"name": "X", "components": [{"type": "Missing"}]}]})");
    DataFaults faults("build.json");
    EXPECT_TRUE(source.readBuildList(faults));
    engine.scenes().setSource(&source);
    engine.scenes().setBuildList(source.buildList());
  }

  // Steps frames until `done` holds, giving the reading thread a moment between frames.
  template <class F>
  void stepUntil(F done) {
    // The bound turns a load that never settles into a failed check in the caller instead of a
    // hang: 5000 rounds of 200 microseconds are at least a second of waiting. The condition is
    // tested before each step, so nothing is stepped once it holds. Callers must check it again
    // afterwards.
    for (int i = 0; i < 5000 && !done(); ++i) {
      engine.step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
};

TEST_F(ContentSourceTest, LoadsScenesOfTheBuildListThroughTheSceneManager) {
  engine.scenes().loadScene(0);
  engine.step();
  ASSERT_NE(engine.scenes().activeScene(), nullptr);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "intro");
  AsyncOperationPtr op = engine.scenes().loadSceneAsync("hub", LoadSceneMode::Additive);
  stepUntil([&] { return op->isDone(); });  // the file is read on a thread of its own
  ASSERT_TRUE(op->isDone());
  Scene* hub = engine.scenes().findByName("hub");
  ASSERT_NE(hub, nullptr);
  // The build index is the place in the build list: intro is 0, hub is 1.
  EXPECT_EQ(hub->buildIndex(), 1);
  EXPECT_TRUE(hub->find("Hub")->activeInHierarchy());
}

TEST_F(ContentSourceTest, AFaultySceneIsNotLoadedAndEveryFaultIsLogged) {
  // A good scene is loaded first, so the additive load fails beside a scene that is already there.
  engine.scenes().loadScene(0);
  engine.step();
  AsyncOperationPtr op = engine.scenes().loadSceneAsync("broken", LoadSceneMode::Additive);
  stepUntil([&] { return op->failed(); });
  EXPECT_TRUE(op->failed());
  // Failed and done are separate states. Code that waited for isDone() alone would never see this
  // operation end.
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.scenes().findByName("broken"), nullptr);
  EXPECT_TRUE(capture.contains(
      "scenes/broken.json: /objects/0/components/0/type: unknown component type 'Missing'"));
  EXPECT_TRUE(capture.contains("scene 'broken' cannot be loaded: 1 fault in scenes/broken.json"));
  EXPECT_TRUE(engine.isRunning());
}

TEST_F(ContentSourceTest, BuildListFaults) {
  // Replaces the fixture's list. Reading goes on past the bad name at index 1 and still finds the
  // repeat at index 2, so both faults come from one pass, in list order.
  write("build.json", R"({"scenes": ["intro", "../etc", "intro"]})");
  DataFaults faults("build.json");
  EXPECT_FALSE(source.readBuildList(faults));
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults.all()[0].text(),
            "build.json: /scenes/1: expects a scene name (no '/', '\\' or control characters)");
  EXPECT_EQ(faults.all()[1].text(), "build.json: /scenes/2: the scene 'intro' is listed twice");
}

TEST_F(ContentSourceTest, AssetsAreLoadedOnceAndReleasedWhenNothingHoldsThem) {
  write("palettes/cool.json", R"({"type": "Palette", "fields": {"main": "#0000FF"}})");
  DataFaults faults("test");
  Object* first = assets.load("palettes/cool.json", faults, "");
  Object* second = assets.load("palettes/cool.json", faults, "");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Only a Ref counts as holding the asset; the raw pointers above do not. Once it is reset and
  // the asset released, first and second point at nothing and must not be used.
  Ref<Object> held(first);
  EXPECT_EQ(assets.releaseUnreferenced(), 0u);
  held.reset();
  EXPECT_EQ(assets.releaseUnreferenced(), 1u);
  EXPECT_EQ(assets.count(), 0u);

  // This palette names itself, so loading it would need it to be loaded already. The load has to
  // end with null and a fault instead of going round forever.
  write("palettes/loop.json",
        R"({"type": "Palette", "fields": {"main": {"asset": "palettes/loop.json"}}})");
  EXPECT_EQ(assets.load("palettes/loop.json", faults, ""), nullptr);
  ASSERT_FALSE(faults.empty());
}

}  // namespace
}  // namespace platform::test
