/*
 * Checks how frame time becomes fixed physics steps and how bodies move in them. The first tests
 * use a bare PhysicsWorld, where advance adds the frame time to a carried remainder and returns
 * the number of steps it ran. The later ones go through the engine, whose frames drive the world,
 * or call steps() to run an exact number of steps without any frame time.
 */
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

namespace platform::test {
namespace {

TEST(PhysicsStepping, FrameTimesTurnIntoFixedSteps) {
  struct Case {
    const char* name;
    float fixedStep;
    int maxSteps;
    std::vector<float> frames;
    std::vector<int> stepsPerFrame;
    double carried;  // time left over after the last frame
  };
  // A NaN added to the carried time would spoil every later sum, so its row ends with a good frame
  // that must still give one step.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Six frames of 1/60 s make 0.1 s: the first is too short for a step, each later one completes
  // one, and nothing is left after five. The cap drops whole steps but keeps the fraction: with a
  // cap of one, a frame of 0.05 runs one step, drops one and carries 0.01.
  const std::vector<Case> cases = {
      {"short frames add up", 0.02f, 8, {0.01f, 0.01f, 0.01f, 0.01f}, {0, 1, 0, 1}, 0.0},
      {"60 frames per second at 50 steps",
       0.02f,
       8,
       std::vector<float>(6, 1.0f / 60.0f),
       {0, 1, 1, 1, 1, 1},
       0.0},
      {"a long frame runs several steps", 0.02f, 8, {0.05f}, {2}, 0.01},
      {"a settable step", 0.005f, 8, {0.016f}, {3}, 0.001},
      {"the cap drops the backlog", 0.02f, 8, {1.0f, 0.02f}, {8, 1}, 0.0},
      {"a cap of one", 0.02f, 1, {0.05f}, {1}, 0.01},
      {"bad frame times add nothing", 0.02f, 8, {-1.0f, nan, 0.0f, 0.02f}, {0, 0, 0, 1}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    ASSERT_TRUE(world.setFixedTimeStep(c.fixedStep));
    ASSERT_TRUE(world.setMaxStepsPerFrame(c.maxSteps));
    std::vector<int> ran;
    for (float frame : c.frames) ran.push_back(world.advance(frame));
    EXPECT_EQ(ran, c.stepsPerFrame);
    EXPECT_NEAR(world.accumulatedTime(), c.carried, 1e-5);
  }
}

TEST(PhysicsStepping, SettingsRefuseNonsense) {
  PhysicsWorld world;
  for (float bad : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(world.setFixedTimeStep(bad));
  }
  EXPECT_FALSE(world.setMaxStepsPerFrame(0));
  // A refused value changes nothing, so the defaults are still in place after all the failed
  // calls.
  EXPECT_FLOAT_EQ(world.settings().fixedTimeStep, 0.02f);
  EXPECT_EQ(world.settings().maxStepsPerFrame, 8);

  PhysicsSettings broken;
  broken.fixedTimeStep = -1.0f;
  broken.maxStepsPerFrame = 0;
  PhysicsWorld repaired(broken);
  // The constructor repairs where the setters refuse. The bad step returns to its default of 0.02,
  // but a cap of 0 is raised to 1 and not to the default of 8.
  EXPECT_FLOAT_EQ(repaired.settings().fixedTimeStep, 0.02f);
  EXPECT_EQ(repaired.settings().maxStepsPerFrame, 1);
}

using PhysicsEngineTest = PhysicsTest;

TEST_F(PhysicsEngineTest, TheEngineFrameRunsTheStepsItsTimeAllows) {
  const std::uint64_t before = world->stepCount();
  engine.step(0.0033f);  // with the fixture's first frame: still under one step
  EXPECT_EQ(world->stepCount(), before);
  engine.step(0.1f);  // five steps; just under one more is carried
  EXPECT_EQ(world->stepCount(), before + 5);
  // So short a frame can complete a step only with at least 0.019 already carried, which shows
  // that the remainder survives from frame to frame.
  engine.step(0.001f);
  EXPECT_EQ(world->stepCount(), before + 6);
}

TEST_F(PhysicsEngineTest, InstallingTwiceKeepsOneWorldAndOneHook) {
  installPhysics(engine);
  EXPECT_EQ(engine.service<PhysicsWorld>(), world);
  const std::uint64_t before = world->stepCount();
  engine.step(0.02f);
  engine.step(0.02f);
  // A second hook would advance the world twice in each frame and give four steps here.
  EXPECT_EQ(world->stepCount(), before + 2);
}

TEST_F(PhysicsEngineTest, DynamicBodiesFallAndMoveKinematicOnesDoNot) {
  struct Case {
    const char* name;
    bool useGravity;
    bool kinematic;
    Vec3 velocity;
    Vec3 afterTenSteps;  // from the origin, 0.02 s steps
  };
  // Ten steps of semi-implicit Euler under g: y = -g dt^2 (1 + 2 + ... + 10).
  const float fallen = -9.81f * 0.02f * 0.02f * 55.0f;
  // A step updates the velocity first and then moves by the new value, which is why the sum starts
  // at 1; the fall comes to about 0.216. Ten steps last 0.2 s, so a speed of 2 covers 0.4. A
  // kinematic body ignores its own velocity as well as gravity.
  const std::vector<Case> cases = {
      {"falls", true, false, kVec3Zero, {0, fallen, 0}},
      {"falls while moving", true, false, {1, 0, 0}, {0.2f, fallen, 0}},
      {"drifts without gravity", false, false, {0, 0, 2}, {0, 0, 0.4f}},
      {"kinematic stays put", true, true, {1, 1, 1}, kVec3Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = object("Body");
    auto& body = o.addComponent<Rigidbody>();
    body.setUseGravity(c.useGravity);
    body.setKinematic(c.kinematic);
    body.setVelocity(c.velocity);
    steps(10);
    EXPECT_TRUE(approximately(o.transform().position(), c.afterTenSteps, 1e-4f))
        << o.transform().position().x << ", " << o.transform().position().y << ", "
        << o.transform().position().z;
    scene->destroyImmediate(o);
  }
}

TEST_F(PhysicsEngineTest, BodiesMoveOnlyWhileInTheWorldAndInWorldSpace) {
  SceneObject& parent = object("Parent", {10, 0, 0});
  parent.transform().setLocalScale({2, 2, 2});
  parent.transform().setLocalEulerAngles({0, 90, 0});
  SceneObject& child = object("Child", {10, 0, 0});
  child.transform().setParent(&parent.transform());
  auto& body = child.addComponent<Rigidbody>();
  body.setUseGravity(false);
  body.setVelocity({1, 0, 0});
  // Five steps last 0.1 s, so a speed of 1 covers 0.1 along world x. Applied in the parent's
  // space, the move would be doubled by the scale and turned away from the x axis.
  steps(5);
  EXPECT_TRUE(approximately(child.transform().position(), Vec3(10.1f, 0, 0), 1e-4f));

  body.setEnabled(false);
  steps(5);
  EXPECT_TRUE(approximately(child.transform().position(), Vec3(10.1f, 0, 0), 1e-4f));
  EXPECT_EQ(world->bodyCount(), 0u);
  // The velocity outlives the time spent disabled, so the body moves on without being given it
  // again.
  body.setEnabled(true);
  steps(5);
  EXPECT_TRUE(approximately(child.transform().position(), Vec3(10.2f, 0, 0), 1e-4f));
}

}  // namespace
}  // namespace platform::test
