// Where routine frames come from, and routines that end in their first step.
#include <memory>
#include <stdexcept>

#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

// Test component whose counter shows how far its routines have got. waitOneFrame() leaves steps at
// 1 when it suspends and at 2 once resumed, while endAtOnce() adds one and ends without ever
// suspending.
class Stepper : public Component {
 public:
  int steps = 0;
  Routine waitOneFrame() {
    ++steps;
    co_await NextFrame{};
    ++steps;
  }
  Routine endAtOnce() {
    ++steps;
    co_return;
  }
};

// Takes no component, so its frame is expected from the heap. The token is passed by value, so the
// coroutine frame holds a copy of its own and the use count tells whether that frame still exists.
Routine loose(std::shared_ptr<int> token) {
  co_await NextFrame{};
  ++*token;
}

class RoutineFramesTest : public EngineTest {
 protected:
  Stepper& stepper = host<Stepper>();
  detail::RoutineFrames& pool = engine.routines().frames();
};

TEST_F(RoutineFramesTest, AComponentsRoutinesReuseTheFramesOfEndedOnes) {
  // The checks compare with this starting count, so frames already handed out do not matter.
  const std::size_t out = pool.outstanding();
  const RoutineId first = stepper.startRoutine(stepper.waitOneFrame());
  EXPECT_TRUE(engine.routines().isRunning(first));
  EXPECT_EQ(pool.outstanding(), out + 1);
  frames(1);  // ends, and the frame's sweep gives the block back
  EXPECT_EQ(stepper.steps, 2);
  EXPECT_EQ(pool.outstanding(), out);
  const std::size_t cached = pool.cached();
  ASSERT_GE(cached, 1u);

  stepper.startRoutine(stepper.waitOneFrame());
  EXPECT_EQ(pool.cached(), cached - 1);  // taken from the cache, not the heap
  frames(1);
  EXPECT_EQ(pool.cached(), cached);

  // A coroutine that takes the component as an argument (a lambda's) draws from the pool too.
  auto body = [](Stepper& s) -> Routine {
    ++s.steps;
    co_await NextFrame{};
  };
  stepper.startRoutine(body(stepper));
  // Back at out + 1 while the lambda's routine waits, so its frame is counted as the pool's.
  EXPECT_EQ(pool.outstanding(), out + 1);
  frames(1);
  EXPECT_EQ(pool.outstanding(), out);
}

TEST_F(RoutineFramesTest, OtherCoroutinesTakeTheirFramesFromTheHeap) {
  const std::size_t out = pool.outstanding();
  auto token = std::make_shared<int>(0);
  stepper.startRoutine(loose(token));
  // Unchanged although the routine is now suspended and its frame exists: the pool did not supply
  // it.
  EXPECT_EQ(pool.outstanding(), out);
  frames(1);
  EXPECT_EQ(*token, 1);
  EXPECT_EQ(token.use_count(), 1);  // the frame, and its copy of the token, are gone
}

TEST(RoutineFramesLifetime, ARoutineKeptPastItsEngineStillFrees) {
  auto token = std::make_shared<int>(0);
  // Declared outside the block so that it outlives the engine and the pool its frame came from.
  Routine kept;
  {
    CodeSceneSource source;
    source.add("only", [](Scene& s) { s.createObject("o").addComponent<Stepper>(); });
    EngineConfig config;
    config.sceneSource = &source;
    config.buildList = {"only"};
    Engine engine(config);
    engine.scenes().loadScene(0);
    engine.step();
    Stepper& stepper =
        engine.scenes().activeScene()->rootObjects().front()->addComponent<Stepper>();
    // The body never uses the Stepper, but the parameter is what makes the frame come from the
    // engine's pool.
    auto body = [](Stepper&, std::shared_ptr<int> t) -> Routine {
      co_await NextFrame{};
      ++*t;
    };
    kept = body(stepper, token);  // from the engine's pool, never started
    EXPECT_EQ(engine.routines().frames().outstanding(), 1u);
  }
  // One count for the local token and one for the copy in the frame, which the engine's
  // destruction left alone.
  EXPECT_EQ(token.use_count(), 2);
  kept = Routine();  // the pool's owner is gone; the frame still frees
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_EQ(*token, 0);
}

// One routine that is over before startRoutine() returns, with the log text it should cause.
struct FirstStepCase {
  const char* name;
  std::function<Routine(Stepper&)> body;
  const char* logged;  // empty: nothing logged
};

TEST_F(RoutineFramesTest, RoutinesThatEndInTheirFirstStep) {
  Stepper& other = stepper.sceneObject().addComponent<Stepper>();
  const FirstStepCase cases[] = {
      {"returns", [](Stepper& s) -> Routine { return s.endAtOnce(); }, ""},
      {"throws",
       [](Stepper&) -> Routine {
         throw std::runtime_error("at once");
         // Never reached, but it makes the lambda a coroutine. Without it the exception would
         // leave c.body(stepper) directly, before startRoutine() had a routine to run.
         co_return;
       },
       "a routine of 'host' ended with an error: at once"},
      {"starts another, then returns",
       [&other](Stepper&) -> Routine {
         // Uses the second Stepper, so the steps of the started routine do not count in
         // stepper.steps.
         other.startRoutine(other.waitOneFrame());
         co_return;
       },
       ""},
      {"stops every routine of its object",
       [](Stepper& s) -> Routine {
         // Switching off stops the routine while it is still running its own first step. Switching
         // on again does not revive it, and leaves the object able to start later routines.
         s.sceneObject().setActive(false);
         s.sceneObject().setActive(true);
         co_await NextFrame{};
         ++s.steps;  // never: the routine was stopped in its first step
       },
       ""},
  };
  for (const FirstStepCase& c : cases) {
    SCOPED_TRACE(c.name);
    capture.clear();
    stepper.steps = 0;
    const std::size_t out = pool.outstanding();
    const RoutineId id = stepper.startRoutine(c.body(stepper));
    // The id is valid even though the routine it names is already over.
    EXPECT_TRUE(id);
    EXPECT_FALSE(engine.routines().isRunning(id));
    if (*c.logged != '\0') {
      EXPECT_TRUE(capture.contains(c.logged));
    }
    // Gives the routine started on the other Stepper time to end, and a wrongly kept one the
    // chance to resume and raise steps.
    frames(2);
    // The "returns" case passes on the routine of endAtOnce(), which adds one step. The other
    // bodies add none to this stepper.
    EXPECT_EQ(stepper.steps, std::string_view(c.name) == "returns" ? 1 : 0);
    EXPECT_EQ(pool.outstanding(), out);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
  }
}

TEST_F(RoutineFramesTest, AnObjectsLaterRoutinesStopWithItAfterEarlierOnesEnded) {
  // This routine is over at once, and the frame that follows lets the engine clean up after it.
  // The later ones must still be tied to the object.
  stepper.startRoutine(stepper.endAtOnce());
  frames(1);
  const RoutineId waiting = stepper.startRoutine(stepper.waitOneFrame());
  stepper.sceneObject().setActive(false);
  EXPECT_FALSE(engine.routines().isRunning(waiting));
  stepper.sceneObject().setActive(true);
  const RoutineId again = stepper.startRoutine(stepper.waitOneFrame());
  // From here the stepper reference is dangling, so the remaining checks go through the engine.
  stepper.scene().destroyImmediate(stepper.sceneObject());
  EXPECT_FALSE(engine.routines().isRunning(again));
  frames(2);
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

}  // namespace
}  // namespace platform::test
