/*
 * Checks how routines start, wait, nest, fail and end, and how operations are called by name after
 * a delay. A test usually gives the Runner a body, starts it with go() and advances the engine
 * with frames(n). The routines write to a journal shared with the fixture, so its content and
 * length show what ran and in which order. The first step runs inside the start call, so entries
 * can exist before a frame has passed.
 */
#include <stdexcept>

#include "platform/core/registry/TypeBuilder.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

// Component whose routine is supplied by the test, plus two operations registered under a name for
// the tests that start or call by name.
class Runner : public Component {
 public:
  // Not owned, and note() uses it unchecked, so it must be set before a routine writes. The
  // fixture does this for its own runner; a second Runner needs it set by hand.
  Journal* journal = nullptr;
  // A lambda coroutine reads its captures through the closure object, not from its own frame. The
  // closure kept here must therefore stay in place while a routine made from it is suspended;
  // assigning a new body too early would leave that routine with dangling captures.
  std::function<Routine(Runner&)> body;
  RoutineId go() { return startRoutine(body(*this)); }
  void note(const std::string& s) { journal->push_back(s); }

  Routine Named() {
    note("named step 1");
    co_await NextFrame{};
    note("named step 2");
  }
  void Ping() { note("ping at frame " + std::to_string(engine().clock().frameCount())); }

  static void describe(TypeBuilder<Runner>& t) {
    t.name("Runner");
    // The string is the name that startRoutine() and invoke() are given, so a name left out here
    // cannot be found by them.
    t.operation("Named", &Runner::Named);
    t.operation("Ping", &Runner::Ping);
  }
};

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() {
    engine.registry().add<Runner>();
    runner.journal = &journal;
  }
  Runner& runner = host<Runner>();
  // The cast lets the const helpers reach the clock; the frame count is only read.
  std::uint64_t frame() const { return const_cast<Engine&>(engine).clock().frameCount(); }
  std::string at() const { return std::to_string(frame()); }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenWaitsForTheNextFrame) {
  runner.body = [this](Runner& r) -> Routine {
    r.note("step 1 at " + at());
    co_await NextFrame{};
    r.note("step 2 at " + at());
    co_await NextFrame{};
    r.note("step 3 at " + at());
  };
  const std::string started = at();
  const RoutineId id = runner.go();
  EXPECT_EQ(journal, (Journal{"step 1 at " + started}));
  EXPECT_TRUE(engine.routines().isRunning(id));
  frames(2);
  EXPECT_EQ(journal.size(), 3u);
  // Each NextFrame costs exactly one frame: started at frame n, the steps run at n, n + 1 and n +
  // 2.
  EXPECT_EQ(journal[1], "step 2 at " + std::to_string(std::stoi(started) + 1));
  EXPECT_EQ(journal[2], "step 3 at " + std::to_string(std::stoi(started) + 2));
  EXPECT_FALSE(engine.routines().isRunning(id));
}

TEST_F(RoutineTest, WaitSecondsCountsGameTime) {
  runner.body = [this](Runner& r) -> Routine {
    co_await WaitSeconds{0.2f};
    r.note("after 0.2 s at frame " + at());
  };
  const std::uint64_t start = frame();
  runner.go();
  // Eleven frames are 11/60 s, about 0.183 s, still short of 0.2 s.
  frames(11);
  EXPECT_TRUE(journal.empty());
  frames(1);  // twelve frames of 1/60 s
  EXPECT_EQ(journal, (Journal{"after 0.2 s at frame " + std::to_string(start + 12)}));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsOneFrame) {
  runner.body = [this](Runner& r) -> Routine {
    co_await WaitSeconds{0};
    r.note("resumed");
  };
  runner.go();
  EXPECT_TRUE(journal.empty());
  frames(1);
  EXPECT_EQ(journal, (Journal{"resumed"}));
}

TEST_F(RoutineTest, WaitUntilAConditionHolds) {
  bool open = false;
  runner.body = [&](Runner& r) -> Routine {
    // The condition reads the test's local by reference, so the change made between frames is seen
    // at the next check.
    co_await WaitUntil{[&] { return open; }};
    r.note("open");
  };
  runner.go();
  frames(3);
  EXPECT_TRUE(journal.empty());
  open = true;
  frames(1);
  EXPECT_EQ(journal, (Journal{"open"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  auto child = [](Runner& r) -> Routine {
    r.note("child 1");
    co_await NextFrame{};
    r.note("child 2");
  };
  runner.body = [&](Runner& r) -> Routine {
    r.note("parent 1");
    co_await child(r);
    r.note("parent 2");
  };
  runner.go();
  EXPECT_EQ(journal, (Journal{"parent 1", "child 1"}));
  // One frame is enough for both: the child resumes and ends, and the parent goes on in that same
  // frame.
  frames(1);
  EXPECT_EQ(journal, (Journal{"parent 1", "child 1", "child 2", "parent 2"}));
}

TEST_F(RoutineTest, ARoutineEndsWithItsObject) {
  runner.body = [](Runner& r) -> Routine {
    for (;;) {
      r.note("tick");
      co_await NextFrame{};
    }
  };
  runner.go();
  frames(2);
  // One tick from the start itself and one from each of the two frames.
  ASSERT_EQ(journal.size(), 3u);
  // A deferred destroy: the object lasts until the end of the next frame, which allows the fourth
  // tick.
  runner.scene().destroy(runner.sceneObject());
  frames(3);  // the frame of the destroy still ticks; then nothing
  EXPECT_EQ(journal.size(), 4u);
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndInactiveObjectsStartNone) {
  runner.body = [](Runner& r) -> Routine {
    co_await NextFrame{};
    r.note("should not run");
  };
  runner.go();
  runner.sceneObject().setActive(false);
  frames(2);
  // Activating the object again must not bring the stopped routine back.
  runner.sceneObject().setActive(true);
  frames(2);
  EXPECT_TRUE(journal.empty());
  runner.sceneObject().setActive(false);
  // The body still builds a routine, but the start is refused and the id tests false.
  EXPECT_FALSE(runner.go());
  EXPECT_TRUE(capture.contains("a routine cannot start on the inactive object 'host'"));
  // Started by name, the refusal is reported as a failure too.
  EXPECT_FALSE(runner.startRoutine("Named"));
}

TEST_F(RoutineTest, DestroyingTheStarterEndsItsRoutinesOnly) {
  Runner& other = runner.sceneObject().addComponent<Runner>();
  other.journal = &journal;
  // Makes a body that writes the given name once per frame. It waits before its first note, so
  // starting it leaves the journal empty.
  auto ticker = [](const char* who) {
    return [who](Runner& r) -> Routine {
      for (;;) {
        co_await NextFrame{};
        r.note(who);
      }
    };
  };
  runner.body = ticker("first");
  other.body = ticker("second");
  runner.go();
  other.go();
  frames(1);
  // Destroys the component and not its object, so the second Runner on the same object goes on.
  // The frame before wrote both names, the frame after only "second".
  runner.scene().destroyImmediate(runner);
  frames(1);
  EXPECT_EQ(journal, (Journal{"first", "second", "second"}));
}

TEST_F(RoutineTest, StopEndsOneRoutineAndAStoppedChildLetsItsParentGoOn) {
  RoutineId childId;
  auto child = [&](Runner& r) -> Routine {
    // Far longer than the test runs, so the parent can only go on because the child is stopped.
    co_await WaitSeconds{100};
    r.note("child finished");
  };
  runner.body = [&](Runner& r) -> Routine {
    co_await child(r);
    r.note("parent goes on");
  };
  const RoutineId parent = runner.go();
  // The child is started within the parent's first step and so takes the next id. This relies on
  // ids being handed out one after another.
  childId = RoutineId{parent.value + 1};
  ASSERT_TRUE(engine.routines().isRunning(childId));
  runner.stopRoutine(childId);
  frames(1);
  EXPECT_EQ(journal, (Journal{"parent goes on"}));
  EXPECT_FALSE(engine.routines().isRunning(parent));
}

TEST_F(RoutineTest, StartedByNameAndFailuresAreLogged) {
  ASSERT_TRUE(runner.startRoutine("Named"));
  frames(1);
  EXPECT_EQ(journal, (Journal{"named step 1", "named step 2"}));
  EXPECT_FALSE(runner.startRoutine("Missing"));
  EXPECT_TRUE(capture.contains("no routine 'Missing' on 'host'"));

  // Throws after a wait, so the error comes up while the engine resumes the routine in a frame,
  // not inside the start call.
  runner.body = [](Runner&) -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  runner.go();
  frames(1);
  EXPECT_TRUE(capture.contains("a routine of 'host' ended with an error: boom"));
}

TEST_F(RoutineTest, WaitingOnAnAsynchronousLoad) {
  source.add(
      "slow", [](Scene& s) { s.createObject("slow root"); }, 3);
  runner.body = [this](Runner& r) -> Routine {
    // The operation stays in a local of the coroutine, so it can still be asked for its state
    // after the wait.
    AsyncOperationPtr op = engine.scenes().loadSceneAsync("slow", LoadSceneMode::Additive);
    co_await op;
    r.note("loaded, done=" + std::to_string(op->isDone()));
    AsyncOperationPtr missing = engine.scenes().loadSceneAsync("nowhere", LoadSceneMode::Additive);
    const std::uint64_t before = frame();
    // A failed load never becomes done, but waiting on it must not hang: the routine goes on after
    // one frame.
    co_await missing;
    r.note("failed load waited " + std::to_string(frame() - before) + " frame");
  };
  runner.go();
  // The load needs three frames and completes after that frame's routines have had their turn, so
  // the waiting routine sees it in the fourth.
  frames(3);
  EXPECT_TRUE(journal.empty());
  frames(1);  // the load completed at the end of the third frame
  EXPECT_EQ(journal, (Journal{"loaded, done=1"}));
  frames(1);
  EXPECT_EQ(journal.back(), "failed load waited 1 frame");
}

TEST_F(RoutineTest, CallsByNameAfterADelay) {
  const std::uint64_t start = frame();
  runner.invoke("Ping", 0.05f);  // three frames of 1/60 s
  frames(3);
  EXPECT_EQ(journal, (Journal{"ping at frame " + std::to_string(start + 3)}));

  runner.invoke("Ping", 0.05f);
  runner.cancelInvoke("Ping");
  // Asked for again after the cancel, so that one call is still pending when the component is
  // destroyed.
  runner.invoke("Ping", 0.05f);
  runner.scene().destroyImmediate(runner);  // cancelled with its component
  frames(5);
  // Still just the ping from the first part: neither the cancelled call nor the one pending at the
  // destroy ran.
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_EQ(engine.routines().scheduledCount(), 0u);
}

TEST_F(RoutineTest, CallsByNameNeedAKnownOperation) {
  // The name is checked when the call is requested, not when the delay is over, so nothing is
  // scheduled.
  runner.invoke("Named2", 1);
  EXPECT_TRUE(capture.contains(
      "cannot call 'Named2' of 'host' by name: no such operation without arguments"));
  EXPECT_EQ(engine.routines().scheduledCount(), 0u);
}

}  // namespace
}  // namespace platform::test
