/*
 * Fixes the order of work within a frame by letting hooks, a component, a routine and the scene
 * events all write into one journal. Two steps are compared as one list: the first starts the
 * component and its routine, the second runs the routine on and then carries out the destruction
 * and the scene load asked for in between. Further tests cover the order between scenes and the
 * clock.
 */
#include "tests/support/EngineFixture.h"

namespace platform::test {
namespace {

class Recorder : public Component {
 public:
  Journal* journal = nullptr;
  // update() runs every frame; without this flag each one would start another routine.
  bool routineStarted = false;

  void start() override { journal->push_back("start"); }
  void update() override {
    journal->push_back("update");
    if (!routineStarted) {
      routineStarted = true;
      startRoutine(steps());
    }
  }
  void lateUpdate() override { journal->push_back("late update"); }
  void onDestroy() override { journal->push_back("destroyed"); }

  Routine steps() {
    // Resumes in the following frame, after the updates and before the animation hook; the wait
    // below then lasts until after the draw hook.
    co_await NextFrame{};
    journal->push_back("routine");
    co_await EndOfFrame{};
    journal->push_back("end of frame");
  }
};

TEST_F(EngineTest, OneFrameRunsItsWorkInOrder) {
  engine.addFrameHook(FramePhase::Input, [&] { journal.push_back("input"); });
  engine.addFrameHook(FramePhase::Physics, [&] { journal.push_back("physics"); });
  engine.addFrameHook(FramePhase::Animation, [&] { journal.push_back("animation"); });
  engine.addFrameHook(FramePhase::Tweens, [&] { journal.push_back("tweens"); });
  engine.addFrameHook(FramePhase::LateUpdate, [&] { journal.push_back("late hook"); });
  engine.addFrameHook(FramePhase::Draw, [&] { journal.push_back("draw"); });
  engine.scenes().sceneLoaded.subscribe(
      [&](SceneHandle s, LoadSceneMode) { journal.push_back("loaded " + s.name); });

  Scene& hub = open("hub");
  auto made = makeComponent<Recorder>();
  // Set before the component joins its object, so that no callback can meet a null journal.
  made->journal = &journal;
  Recorder& recorder = static_cast<Recorder&>(hub.createObject("r").addComponent(std::move(made)));
  // Drops what opening the hub wrote, such as its own "loaded" entry, so the list begins with the
  // first step.
  journal.clear();

  engine.step();  // the recorder starts and begins its routine
  engine.scenes().loadScene("lesson", LoadSceneMode::Additive);
  // Destruction waits for the end of the frame: the recorder still gets its update, routine and
  // late update in the next step, and only then writes "destroyed".
  hub.destroy(recorder.sceneObject());
  engine.step();  // the routine runs its two steps; the recorder goes at the end

  EXPECT_EQ(journal, (Journal{
                         "input",
                         "physics",
                         "start",
                         "update",
                         "animation",
                         "tweens",
                         "late update",
                         "late hook",
                         "draw",
                         // second frame
                         "input",
                         "physics",
                         "update",
                         "routine",
                         "animation",
                         "tweens",
                         "late update",
                         "late hook",
                         "draw",
                         "end of frame",
                         "destroyed",
                         "loaded lesson",
                     }));
}

TEST_F(EngineTest, ScenesRunInLoadOrder) {
  struct Named : Component {
    Journal* journal = nullptr;
    void update() override { journal->push_back(sceneObject().name()); }
  };
  Scene& hub = open("hub");
  Scene& lesson = open("lesson", LoadSceneMode::Additive);
  // The object in the later scene is made first, so order of creation would give the opposite
  // result and only load order can pass.
  lesson.createObject("second").addComponent<Named>().journal = &journal;
  hub.createObject("first").addComponent<Named>().journal = &journal;
  frames(1);
  EXPECT_EQ(journal, (Journal{"first", "second"}));
}

TEST_F(EngineTest, ClockCountsFramesAndTime) {
  frames(3);
  EXPECT_EQ(engine.clock().frameCount(), 3u);
  EXPECT_FLOAT_EQ(engine.clock().deltaTime(), 1.0f / 60.0f);
  // Three default steps of 1/60 second add up to 0.05; the small tolerance allows for rounding in
  // the sum.
  EXPECT_NEAR(engine.clock().time(), 3.0f / 60.0f, 1e-6f);
  // A step given a length uses it as that frame's delta in place of the default.
  engine.step(0.5f);
  EXPECT_FLOAT_EQ(engine.clock().deltaTime(), 0.5f);
  EXPECT_EQ(engine.clock().targetFrameRate(), -1);
}

}  // namespace
}  // namespace platform::test
