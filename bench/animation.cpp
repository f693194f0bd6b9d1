// The animation system's cost per animator and frame (state machine, curves, events through
// the registry) against a plain loop that samples the same curves onto the same transforms.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/EngineWorld.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/InstallAnimation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace {

using namespace platform;

constexpr int kAnimators = 1000;
constexpr int kFramesPerSwitch = 30;  // every animator changes state twice a second

// Receives the events of the clips. Adding up the message lengths gives each call a small effect
// on the object's state.
class Receiver : public Component {
 public:
  static void describe(TypeBuilder<Receiver>& t) {
    t.name("BenchReceiver");
    // The name has to match the function name that fill() gives its events, since the clips refer
    // to the operation by this string.
    t.operation("Alert", &Receiver::Alert);
  }
  void Alert(std::string message) { heard += message.size(); }
  std::size_t heard = 0;
};

// Three keys, the middle one halfway in both time and value: a length of 1 from x = 0 to x = 2
// gives x = 0, 1 and 2 at times 0, 0.5 and 1.
Curve<Vec3> line(float length, Vec3 from, Vec3 to) {
  Curve<Vec3> c;
  c.keys = {{0.0f, from}, {length * 0.5f, (from + to) * 0.5f}, {length, to}};
  return c;
}

// Gives a clip one curve each for position, rotation and scale; the baseline relies on this when
// it samples index 0 of each list. Event times scale with the length, so the 0.5 second clip fires
// at 0.125 and 0.375.
void fill(AnimationClip& clip, float length, float reach) {
  clip.length = length;
  clip.loop = true;
  clip.positions.push_back({"", line(length, kVec3Zero, {reach, 0, 0})});
  clip.eulerRotations.push_back({"", line(length, kVec3Zero, {0, 360, 0})});
  clip.scales.push_back({"", line(length, kVec3One, Vec3(1.5f))});
  clip.events.push_back({length * 0.25f, "Alert", "Started"});
  clip.events.push_back({length * 0.75f, "Alert", "Ended"});
}

// The scene both benchmarks run on. animators[i] and transforms[i] belong to the same object.
struct World : bench::EngineWorld {
  AnimationClip walk{"walk"};
  AnimationClip run{"run"};
  AnimatorController controller{"walker"};
  std::vector<Animator*> animators;
  std::vector<Transform*> transforms;
  int frame = 0;

  World() {
    installAnimation(engine());
    engine().registry().add<Receiver>();
    fill(walk, 1.0f, 2.0f);
    fill(run, 0.5f, 4.0f);
    controller.parameters = {{"Fast", ParameterKind::Bool}};
    AnimatorState walking;
    walking.name = "Walk";
    walking.clip = Ref<AnimationClip>(walk);
    AnimatorState running;
    running.name = "Run";
    running.clip = Ref<AnimationClip>(run);
    controller.states = {walking, running};
    AnimatorTransition faster;
    faster.from = "Walk";
    faster.to = "Run";
    // One Bool drives both directions: true leads from Walk to Run, false leads back. The
    // transitions name their states by string, so these names must match those set above.
    faster.conditions = {{"Fast", ConditionMode::If}};
    AnimatorTransition slower;
    slower.from = "Run";
    slower.to = "Walk";
    slower.conditions = {{"Fast", ConditionMode::IfNot}};
    controller.transitions = {faster, slower};
    for (int i = 0; i < kAnimators; ++i) {
      SceneObject& o = scene().createObject("walker");
      o.addComponent<Receiver>();
      Animator& a = o.addComponent<Animator>();
      a.setController(Ref<AnimatorController>(controller));
      animators.push_back(&a);
      transforms.push_back(&o.transform());
    }
    // These 60 frames hold 30 that set the parameter to true and 30 that set it to false. `frame`
    // is then 60, so the timed part begins again at the first slice with true.
    for (int i = 0; i < 2 * kFramesPerSwitch; ++i) step();  // warm: every path taken once
  }

  // A slice of the animators flips its parameter each frame, so switches are spread out.
  void step() {
    const int slice = kAnimators / kFramesPerSwitch;
    const int first = (frame % kFramesPerSwitch) * slice;
    // Frames 0 to 29 give true, 30 to 59 give false, and so on in turn. Frame 31 has 31 / 30 = 1,
    // which is odd, so its slice is set to false.
    const bool fast = (frame / kFramesPerSwitch) % 2 == 0;
    for (int i = first; i < first + slice; ++i) animators[i]->setBool("Fast", fast);
    engine().step();
    ++frame;
  }
};

void BM_Animation(benchmark::State& state) {
  World world;
  // Read after the world is built and warmed, so that set-up allocations are not counted.
  const std::size_t before = bench::allocations();
  for (auto _ : state) world.step();
  bench::setCounters(state, "ns_per_animator", kAnimators, before, bench::allocations());
}
BENCHMARK(BM_Animation)->Unit(benchmark::kMicrosecond);

// The same three curves sampled onto the same transforms in a plain loop: what posing costs
// without a state machine, events or the frame around it.
void BM_Animation_baseline(benchmark::State& state) {
  // Uses the same world for its clips and transforms, but the timed loop never steps the engine.
  World world;
  std::vector<float> times(kAnimators, 0.0f);
  const float dt = world.engine().clock().fixedFrameTime();
  const std::size_t before = bench::allocations();
  for (auto _ : state) {
    for (int i = 0; i < kAnimators; ++i) {
      // Odd indexes sample the run clip and even ones the walk clip for the whole benchmark, so
      // the load is split evenly without any switching.
      const AnimationClip& clip = (i & 1) != 0 ? world.run : world.walk;
      float& t = times[i];
      t += dt;
      // Subtracting the length keeps the remainder: 0.51 in a clip of 0.5 goes on from 0.01
      // instead of restarting at 0. One subtraction is enough while a frame is shorter than the
      // clip.
      if (t >= clip.length) t -= clip.length;
      Transform& target = *world.transforms[i];
      target.setLocalPosition(clip.positions[0].curve.sample(t));
      target.setLocalEulerAngles(clip.eulerRotations[0].curve.sample(t));
      target.setLocalScale(clip.scales[0].curve.sample(t));
    }
    // Makes the compiler treat memory as read here, so that the writes to the transforms are not
    // dropped as unused.
    benchmark::ClobberMemory();
  }
  bench::setCounters(state, "ns_per_animator", kAnimators, before, bench::allocations());
}
BENCHMARK(BM_Animation_baseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
