/*
 * Runs a HeadlessHost over the fixture's content and checks why each run stops and after how many
 * frames. The caller steers a run through hooks: one asked before a frame, one that says the work
 * is finished, and one asked after a quit. The engine's frame count is the shared clock that the
 * hooks compare against, and it must agree with the outcome. A host with nothing opened fails
 * without reaching its hooks.
 */
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Scene.h"
#include "platform/host/HeadlessHost.h"
#include "tests/platform/host/HostFixture.h"

namespace platform::test {
namespace {

class HeadlessRunTest : public HostTest {};

TEST_F(HeadlessRunTest, EndsOnQuitFinishFailureOrTheFrameLimit) {
  // Hooks act before the frame that comes after `at` frames have run.
  struct Case {
    const char* name;
    // Each of these three is a count of completed frames, and an empty one means the event does
    // not happen in that case.
    std::optional<std::uint64_t> quitAt;
    std::optional<std::uint64_t> finishAt;
    std::optional<std::uint64_t> failAt;
    // What afterEnd answers; a false turns a quit into a failure.
    bool afterEndAgrees;
    std::uint64_t maxFrames;
    RunEnd end;
    std::uint64_t frames;
    int afterEndCalls;
  };
  const Case cases[] = {
      // The quit asked for before frame 4 is honoured at the end of it.
      {"quit", 3, std::nullopt, std::nullopt, true, 100, RunEnd::Quit, 4, 1},
      {"quit, then the end is not as expected", 3, std::nullopt, std::nullopt, false, 100,
       RunEnd::Failed, 4, 1},
      {"frame limit", std::nullopt, std::nullopt, std::nullopt, true, 5, RunEnd::FrameLimit, 5, 0},
      {"no frames at all", std::nullopt, std::nullopt, std::nullopt, true, 0, RunEnd::FrameLimit, 0,
       0},
      {"quit on the last allowed frame", 4, std::nullopt, std::nullopt, true, 5, RunEnd::Quit, 5,
       1},
      {"finished", std::nullopt, 2, std::nullopt, true, 100, RunEnd::Finished, 2, 0},
      {"a step fails", std::nullopt, std::nullopt, 1, true, 100, RunEnd::Failed, 1, 0},
      {"a failure comes before finishing", std::nullopt, 2, 2, true, 100, RunEnd::Failed, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    openOrFail(host);
    Engine& engine = host.engine();
    int afterEndCalls = 0;
    RunHooks hooks;
    hooks.beforeFrame = [&] {
      // The count is read before the frame runs. With quitAt 3 the quit comes after three frames,
      // the fourth still runs, and the outcome is Quit with 4 frames.
      const std::uint64_t done = engine.clock().frameCount();
      if (c.quitAt && done == *c.quitAt) engine.application().quit();
      // A false stops the run before the next frame, so failAt 1 leaves one frame done. It also
      // wins over finished when both fall on count 2.
      return !(c.failAt && done == *c.failAt);
    };
    hooks.finished = [&] { return c.finishAt && engine.clock().frameCount() == *c.finishAt; };
    hooks.afterEnd = [&] {
      ++afterEndCalls;
      return c.afterEndAgrees;
    };
    const RunOutcome outcome = host.run(hooks, c.maxFrames);
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_EQ(outcome.frames, c.frames);
    EXPECT_EQ(engine.clock().frameCount(), c.frames);
    EXPECT_EQ(afterEndCalls, c.afterEndCalls);
  }
}

TEST_F(HeadlessRunTest, StartsAtBuildIndexZeroAndStepsTheFixedFrameTime) {
  HeadlessHost host;
  EngineConfig config;
  // A quarter has an exact binary form, so 8 frames add up to 2.0 without rounding drift.
  config.fixedFrameTime = 0.25f;
  DataFaults faults("build.json");
  ASSERT_TRUE(host.open(root, config, deviceModules(), faults));
  const RunOutcome outcome = host.run({}, 8);
  EXPECT_EQ(outcome.end, RunEnd::FrameLimit);
  EXPECT_DOUBLE_EQ(host.engine().clock().timeAsDouble(), 2.0);
  ASSERT_NE(host.engine().scenes().activeScene(), nullptr);
  EXPECT_EQ(host.engine().scenes().activeScene()->name(), "start");
}

TEST_F(HeadlessRunTest, AHostWithNothingOpenDoesNotRun) {
  HeadlessHost host;
  bool asked = false;
  RunHooks hooks;
  // The assignment also returns true, so this hook would let frames run if it were asked.
  hooks.beforeFrame = [&asked] { return asked = true; };
  const RunOutcome outcome = host.run(hooks, 10);
  EXPECT_EQ(outcome.end, RunEnd::Failed);
  EXPECT_EQ(outcome.frames, 0u);
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace platform::test
