/*
 * Exercises what belongs to the engine as a whole and not to one scene: quitting, pausing, typed
 * state, memory requests, device values and saved settings. The first two are observed through
 * components that write into the fixture's journal, so the order of entries shows who heard what
 * and when. Quitting is only requested by quit() and is carried out by the next step.
 */
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

class Listener : public Component {
 public:
  // Must be set before the application pauses or quits, as both callbacks write through it
  // unchecked.
  Journal* journal = nullptr;
  void onApplicationPause(bool paused) override {
    journal->push_back(sceneObject().name() + (paused ? " paused" : " resumed"));
  }
  void onApplicationQuit() override { journal->push_back(sceneObject().name() + " quit"); }
};

TEST_F(EngineTest, QuitLetsEveryComponentKnowThenEndsTheRun) {
  Scene& hub = open("hub");
  Scene& lesson = open("lesson", LoadSceneMode::Additive);
  hub.createObject("menu").addComponent<Listener>().journal = &journal;
  lesson.createObject("lesson ui").addComponent<Listener>().journal = &journal;
  engine.application().quit();
  EXPECT_TRUE(engine.isRunning());  // honoured at the end of the frame
  engine.step();
  EXPECT_FALSE(engine.isRunning());
  EXPECT_EQ(journal, (Journal{"menu quit", "lesson ui quit"}));
  const std::uint64_t frames = engine.clock().frameCount();
  // Once the run has ended, a step no longer advances the clock and run() reports no frames.
  engine.step();
  EXPECT_EQ(engine.clock().frameCount(), frames);
  EXPECT_EQ(engine.run(10), 0u);
}

TEST_F(EngineTest, PauseAndResumeAreHeardOncePerChange) {
  Scene& hub = open("hub");
  hub.createObject("menu").addComponent<Listener>().journal = &journal;
  SceneObject& hidden = hub.createObject("hidden");
  hidden.addComponent<Listener>().journal = &journal;
  // An inactive object hears neither change, so "hidden" must be missing from the journal.
  hidden.setActive(false);
  engine.application().setPaused(true);
  // Repeats the current state, which is no change and so adds no second "menu paused".
  engine.application().setPaused(true);
  engine.application().setPaused(false);
  EXPECT_EQ(journal, (Journal{"menu paused", "menu resumed"}));
}

TEST_F(EngineTest, ProcessWideStateOutlivesScenesButNotTheEngine) {
  struct Flags {
    bool loaded = false;
  };
  open("hub");
  // State is looked up by type and made on first use, so the other engine below starts with its
  // own Flags, still false.
  engine.state<Flags>().loaded = true;
  open("lesson");
  EXPECT_TRUE(engine.state<Flags>().loaded);
  Engine other;
  EXPECT_FALSE(other.state<Flags>().loaded);
}

TEST_F(EngineTest, MemoryRequestsAreCountedAndReleaseWhatIsRegistered) {
  int released = 0;
  engine.memory().addReleaser([&] { ++released; });
  engine.memory().collect();
  AsyncOperationPtr op = engine.memory().unloadUnusedAssets();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine.memory().collections(), 1);
  EXPECT_EQ(engine.memory().assetUnloads(), 1);
  // The releaser runs for both kinds of request, once for collect() and once for
  // unloadUnusedAssets(), while each kind keeps its own count.
  EXPECT_EQ(released, 2);
}

TEST_F(EngineTest, DeviceAndScreen) {
  Application& app = engine.application();
  app.setOrientation(ScreenOrientation::Portrait);
  app.setDeviceType(DeviceType::Handheld);
  app.setScreenSize(1080, 1920);
  EXPECT_EQ(app.orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(app.deviceType(), DeviceType::Handheld);
  EXPECT_EQ(app.screenWidth(), 1080);
  EXPECT_EQ(app.screenHeight(), 1920);
}

TEST(EngineSettings, PersistAcrossEngines) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kitab-engine-settings-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  EngineConfig config;
  config.settingsFile = dir / "settings.json";
  {
    // Each engine lives in its own block, so it is gone before the next one reads the same file.
    Engine first(config);
    ASSERT_TRUE(first.settings().setInt("DONT_PLAY_INTRO", 1));
  }
  {
    Engine second(config);
    EXPECT_EQ(second.settings().getInt("DONT_PLAY_INTRO"), 1);
    ASSERT_TRUE(second.settings().deleteKey("DONT_PLAY_INTRO"));
  }
  Engine third(config);
  EXPECT_FALSE(third.settings().hasKey("DONT_PLAY_INTRO"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::test
