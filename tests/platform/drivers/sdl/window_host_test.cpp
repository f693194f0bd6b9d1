// The window host's loop on a real SDL window: frame times from the wall clock, clamped and
// paced; focus, close and resize as the window reports them. The window's own events are
// pushed into SDL's queue where a person would cause them. Needs a display server; ctest's
// sdl.window runs this under Xvfb, and the plain suite skips it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/drivers/sdl/SdlInput.h"
#include "platform/drivers/sdl/SdlSubsystem.h"
#include "platform/drivers/sdl/SdlWindowEvents.h"
#include "platform/host/WindowHost.h"
#include "tests/platform/host/HostFixture.h"

namespace platform::test {
namespace {

class WindowHostTest : public HostTest {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no display server (DISPLAY is unset); ctest's sdl.window runs this "
                      "under Xvfb";
    }
    ASSERT_TRUE(video.ok()) << video.failure();
    // Hidden, so that the window system's own focus changes stay out of the tests.
    window = SDL_CreateWindow("kitab test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                              360, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    input = std::make_unique<SdlInput>(SDL_GetWindowID(window));
    events = std::make_unique<SdlWindowEvents>(SDL_GetWindowID(window), input.get());
    SDL_Event e;
    while (SDL_PollEvent(&e) == 1) {
    }
  }
  void TearDown() override {
    events.reset();
    input.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
  }

  // A host on a clock that moves only when the test or the pacer's sleep moves it.
  std::unique_ptr<WindowHost> makeHost(double fixedFrameTime = 0.0) {
    WindowRunSettings settings;
    settings.fixedFrameTime = fixedFrameTime;
    settings.now = [this] { return wall; };
    settings.sleep = [this](double s) {
      sleeps.push_back(s);
      wall += s;
    };
    auto host = std::make_unique<WindowHost>(*events, ScreenSetup{events->size(), std::nullopt},
                                             settings);
    openOrFail(*host);
    return host;
  }

  void pushWindowEvent(std::uint8_t what) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  SdlSubsystem video{SDL_INIT_VIDEO};
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlInput> input;
  std::unique_ptr<SdlWindowEvents> events;
  double wall = 100.0;
  std::vector<double> sleeps;
};

TEST_F(WindowHostTest, FrameTimesFollowTheWallClockClampedAndPaced) {
  auto host = makeHost();
  Engine& engine = host->engine();
  // What each frame's work takes on the wall clock; the second is a stop in a debugger.
  const std::vector<double> work{0.004, 5.0, 0.004, 0.050, 0.004};
  std::vector<float> frameTimes;
  RunHooks hooks;
  hooks.beforeFrame = [&] {
    const auto frame = static_cast<std::size_t>(engine.clock().frameCount());
    if (frame > 0) frameTimes.push_back(engine.clock().deltaTime());
    if (frame < work.size()) wall += work[frame];
    return true;
  };
  const RunOutcome outcome = host->run(hooks, work.size() + 1);
  EXPECT_EQ(outcome.end, RunEnd::FrameLimit);
  ASSERT_EQ(frameTimes.size(), work.size());
  // A frame starts when the one before has had its whole period (1/60 s by default) or,
  // when that frame ran long, when it ended; no frame is given more than a tenth of a second.
  EXPECT_FLOAT_EQ(frameTimes[0], 0.0f);  // nothing had passed before the first
  EXPECT_FLOAT_EQ(frameTimes[1], 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(frameTimes[2], 0.1f);
  EXPECT_FLOAT_EQ(frameTimes[3], 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(frameTimes[4], 0.05f);
  ASSERT_GE(sleeps.size(), 3u);
  EXPECT_NEAR(sleeps[0], 1.0 / 60.0 - 0.004, 1e-9);
  EXPECT_NEAR(sleeps[1], 1.0 / 60.0 - 0.004, 1e-9) << "the long frame is not made up for";
}

TEST_F(WindowHostTest, AFixedFrameTimeTakesTheSameFramesPacedToTheWallClock) {
  auto host = makeHost(1.0 / 50.0);
  Engine& engine = host->engine();
  engine.clock().setTargetFrameRate(30);  // the fixed frame time sets the pace instead
  const std::vector<double> work{0.004, 5.0, 0.004};
  std::vector<float> frameTimes;
  RunHooks hooks;
  hooks.beforeFrame = [&] {
    const auto frame = static_cast<std::size_t>(engine.clock().frameCount());
    if (frame > 0) frameTimes.push_back(engine.clock().deltaTime());
    if (frame < work.size()) wall += work[frame];
    return true;
  };
  host->run(hooks, work.size() + 1);
  EXPECT_EQ(frameTimes, (std::vector<float>(3, 1.0f / 50.0f)));
  ASSERT_GE(sleeps.size(), 2u);
  EXPECT_NEAR(sleeps[0], 1.0 / 50.0 - 0.004, 1e-9);
  EXPECT_NEAR(sleeps[1], 1.0 / 50.0 - 0.004, 1e-9) << "the long frame had no sleep after it";
}

TEST_F(WindowHostTest, TheApplicationsTargetFrameRateSetsThePeriod) {
  auto host = makeHost();
  Engine& engine = host->engine();
  engine.clock().setTargetFrameRate(30);
  host->run({}, 3);
  ASSERT_EQ(sleeps.size(), 3u);
  EXPECT_NEAR(sleeps[0], 1.0 / 30.0, 1e-9);
}

TEST_F(WindowHostTest, LosingTheFocusPausesUntilItComesBack) {
  auto host = makeHost();
  Engine& engine = host->engine();
  std::vector<bool> heard;
  engine.application().paused.subscribe([&heard](bool p) { heard.push_back(p); });
  int pausedLooks = 0;
  float timeBeforePause = 0.0f;
  RunHooks hooks;
  hooks.beforeFrame = [&] {
    const std::uint64_t frame = engine.clock().frameCount();
    if (frame == 2 && pausedLooks == 0 && !engine.application().isPaused()) {
      timeBeforePause = engine.clock().time();
      pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    }
    if (engine.application().isPaused()) {
      EXPECT_EQ(frame, 2u) << "no frame runs while the window is not in use";
      if (++pausedLooks == 1) {
        wall += 30.0;  // the pupil is away
      } else {
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      }
    }
    return true;
  };
  host->run(hooks, 4);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(pausedLooks, 2);
  EXPECT_FALSE(engine.application().isPaused());
  // The half-minute away is not game time.
  EXPECT_LT(engine.clock().time() - timeBeforePause, 0.1f);
}

TEST_F(WindowHostTest, ClosingTheWindowQuitsThroughTheApplication) {
  for (const bool whilePaused : {false, true}) {
    SCOPED_TRACE(whilePaused ? "while paused" : "in use");
    auto host = makeHost();
    Engine& engine = host->engine();
    bool quitting = false;
    RunHooks hooks;
    hooks.beforeFrame = [&] {
      if (engine.clock().frameCount() == 2) {
        if (whilePaused) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
      }
      return true;
    };
    hooks.afterEnd = [&] {
      quitting = engine.application().isQuitting();
      return true;
    };
    const RunOutcome outcome = host->run(hooks, 100);
    EXPECT_EQ(outcome.end, RunEnd::Quit);
    EXPECT_EQ(outcome.frames, 3u) << "the quit is honoured at the end of the next frame";
    EXPECT_TRUE(quitting);
  }
}

TEST_F(WindowHostTest, AResizedWindowIsTheNewScreen) {
  auto host = makeHost();
  Engine& engine = host->engine();
  EXPECT_EQ(engine.application().screenWidth(), 640);
  EXPECT_EQ(engine.application().orientation(), ScreenOrientation::LandscapeLeft);
  RunHooks hooks;
  hooks.beforeFrame = [&] {
    if (engine.clock().frameCount() == 1) {
      SDL_SetWindowSize(window, 360, 640);
      // The window system tells of the new size in its own time; a test cannot wait for it.
      pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    }
    return true;
  };
  host->run(hooks, 3);
  EXPECT_EQ(engine.application().screenWidth(), 360);
  EXPECT_EQ(engine.application().screenHeight(), 640);
  EXPECT_EQ(engine.application().orientation(), ScreenOrientation::Portrait);
  EXPECT_EQ(input->geometry().pixelHeight, 640);
}

}  // namespace
}  // namespace platform::test
