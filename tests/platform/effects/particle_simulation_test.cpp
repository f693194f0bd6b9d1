/*
 * Tests how a particle simulation emits, moves, ages and draws its particles, by stepping it by
 * hand with fixed frame times and comparing the outcome with values worked out beforehand. Apart
 * from the shape test, which samples births directly, the tests fill a ParticleSettings, call step
 * with an emitter pose, a frame time and whether to emit, then read the particles or have
 * writeInstances turn them into matrices. Births fall at whole multiples of one over the rate, so
 * a rate of 4 and a frame of 0.25 s give one birth at the frame's very end, with age zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/effects/ParticleSimulation.h"

namespace platform::test {
namespace {

const Mat4 kIdentityPose(1.0f);

// Runs `frames` frames of `dt` on a simulation that emits throughout.
ParticleSimulation runFrames(const ParticleSettings& s, float dt, int frames,
                             const Mat4& pose = kIdentityPose) {
  ParticleSimulation sim(s.seed);
  for (int i = 0; i < frames; ++i) sim.step(s, pose, dt, true);
  return sim;
}

TEST(ParticleSimulationTest, RateAndLifetimeGiveTheEmittedAndLiveCounts) {
  struct Case {
    const char* name;
    float rate;
    float lifetime;
    int maxParticles;
    float dt;
    int frames;
    std::uint64_t emitted;
    std::size_t alive;
  };
  // The emitted count is the whole part of rate times elapsed time: 10 a second over 1.25 s is
  // 12.5, so 12. A particle lives while its age is below its lifetime: at 8 a second for 2 s with
  // lives of 0.5 s, the ages left are 0, 0.125, 0.25 and 0.375, so 4 live. Births refused by a
  // full pool, or by one of size zero, still count as emitted.
  const std::vector<Case> cases = {
      {"all still alive", 10, 2, 1000, 0.25f, 5, 12, 12},
      {"older ones have died", 8, 0.5f, 1000, 0.25f, 8, 16, 4},
      {"one a frame at sixty frames a second", 60, 10, 1000, 1.0f / 60.0f, 60, 60, 60},
      {"shorter lives than a frame", 8, 0.1f, 1000, 0.25f, 4, 8, 1},
      {"the pool is full: the rest are dropped", 100, 10, 50, 0.25f, 4, 100, 50},
      {"no pool at all", 100, 10, 0, 0.25f, 4, 100, 0},
      {"no rate", 0, 10, 1000, 0.25f, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSettings s;
    s.emissionRate = c.rate;
    s.startLifetime = c.lifetime;
    s.maxParticles = c.maxParticles;
    const ParticleSimulation sim = runFrames(s, c.dt, c.frames);
    EXPECT_EQ(sim.emittedCount(), c.emitted);
    EXPECT_EQ(sim.aliveCount(), c.alive);
    // A particle can also die inside the frame it was born in: with births 0.125 s apart and lives
    // of 0.1 s, just the one born at the last frame's end is left.
    for (const Particle& p : sim.particles()) EXPECT_LT(p.age, p.lifetime);
  }
}

TEST(ParticleSimulationTest, AFullPoolTakesNewParticlesAgainOnceOldOnesDie) {
  ParticleSettings s;
  s.emissionRate = 16;
  s.startLifetime = 1;
  s.maxParticles = 4;
  ParticleSimulation sim;
  sim.step(s, kIdentityPose, 0.5f, true);  // eight births, every 1/16 s
  EXPECT_EQ(sim.emittedCount(), 8u);
  ASSERT_EQ(sim.aliveCount(), 4u);
  // An age here is 0.5 minus the birth time, so births at 1/16, 2/16, 3/16 and 4/16 s give the
  // values below. Sixteenths are exact in binary, which lets the floats be compared for equality.
  std::vector<float> ages;
  for (const Particle& p : sim.particles()) ages.push_back(p.age);
  EXPECT_EQ(ages, (std::vector<float>{0.4375f, 0.375f, 0.3125f, 0.25f}))
      << "the earliest births stay, the later ones are dropped";
  // The clock now reaches 1.25 s. The youngest of the old four was born at 0.25 s, so it is
  // exactly 1 s old and dies too, and births from this same frame refill the places.
  sim.step(s, kIdentityPose, 0.75f, true);
  EXPECT_EQ(sim.aliveCount(), 4u) << "the old ones died and made room";
  for (const Particle& p : sim.particles()) EXPECT_LT(p.age, 1.0f);
}

TEST(ParticleSimulationTest, AHugeRateCostsNoMoreThanAFullPool) {
  ParticleSettings s;
  // About 5.7e36 births fall due in one frame, far past what a 64-bit counter holds, so the step
  // has to bound its work by the pool and not loop over each birth.
  s.emissionRate = std::numeric_limits<float>::max();
  s.startLifetime = 1;
  ParticleSimulation sim;
  sim.step(s, kIdentityPose, 1.0f / 60.0f, true);
  // The pool size is left at its default, which this expects to be 1000.
  EXPECT_EQ(sim.aliveCount(), 1000u);
  EXPECT_EQ(sim.emittedCount(), std::numeric_limits<std::uint64_t>::max())
      << "the count stops at its largest value";
  // A second frame shows that the full counter stays put; adding to it unchecked would wrap it
  // round.
  sim.step(s, kIdentityPose, 1.0f / 60.0f, true);
  EXPECT_EQ(sim.emittedCount(), std::numeric_limits<std::uint64_t>::max());
}

TEST(ParticleSimulationTest, ParticlesMoveUnderGravityAndChangeFromStartToEnd) {
  ParticleSettings s;
  s.emissionRate = 4;  // one birth, at the end of the first frame
  s.startLifetime = 2;
  s.startSpeed = 2;
  s.startSize = 1;
  s.endSize = 3;
  s.startColor = {1, 0, 0, 1};
  s.endColor = Color{0, 0, 1, 0};
  s.gravity = {0, -10, 0};
  s.shape.shape = ParticleShape::Box;
  s.shape.boxSize = kVec3Zero;  // born at the origin, moving along +z
  ParticleSimulation sim;
  sim.step(s, kIdentityPose, 0.25f, true);
  ASSERT_EQ(sim.aliveCount(), 1u);
  // Emission is off from here on, so index 0 stays the same particle throughout.
  sim.step(s, kIdentityPose, 0.5f, false);
  sim.step(s, kIdentityPose, 0.5f, false);
  // At age 1 of 2, size and colour are halfway from start to end. The fall is 10 * 1 * 1 / 2 = 5;
  // simply adding speed times frame time in two half-second steps would give 7.5 with speed
  // updated first, or 2.5 with position first.
  const Particle& p = sim.particles()[0];
  EXPECT_FLOAT_EQ(p.age, 1.0f);
  EXPECT_NEAR(p.position.z, 2.0f, 1e-5f);
  EXPECT_NEAR(p.position.y, -5.0f, 1e-5f) << "half of g t squared, however the frames fell";
  EXPECT_NEAR(p.velocity.y, -10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(p.size, 2.0f);
  EXPECT_EQ(p.color, (Color{0.5f, 0, 0.5f, 0.5f}));

  // Size and colour follow the settings passed to the current step, so dropping the end values
  // brings a half-changed particle back to its start look.
  ParticleSettings plain = s;
  plain.endSize.reset();
  plain.endColor.reset();
  sim.step(plain, kIdentityPose, 0.5f, false);
  EXPECT_FLOAT_EQ(sim.particles()[0].size, 1.0f) << "no end size: the start size throughout";
  EXPECT_EQ(sim.particles()[0].color, s.startColor);
}

TEST(ParticleSimulationTest, ShapesBearTheirParticlesWithinThemselves) {
  struct Case {
    const char* name;
    ParticleShapeSettings shape;
    std::function<bool(const ParticleBirth&)> inside;
  };
  auto near1 = [](Vec3 v) { return std::abs(glm::length(v) - 1.0f) < 1e-4f; };
  // Cosine falls as the angle grows, so a unit direction lies within 30 degrees of +z when its z
  // is at least this.
  const float cos30 = std::cos(glm::radians(30.0f));
  // The shape fields are kind, radius, angle in degrees and box edges. A shape disregards those it
  // has no use for: the point is given a radius of 0.5 and must still bear at the origin.
  const std::vector<Case> cases = {
      {"point: at the origin, any way",
       {ParticleShape::Point, 0.5f, 25, kVec3One},
       [&](const ParticleBirth& b) { return b.position == kVec3Zero && near1(b.direction); }},
      {"sphere: in the ball, outward",
       {ParticleShape::Sphere, 0.5f, 25, kVec3One},
       [&](const ParticleBirth& b) {
         // A dot product of zero or more means the direction does not point back towards the
         // centre; zero allows for a birth at the centre itself.
         return glm::length(b.position) <= 0.5f + 1e-5f && near1(b.direction) &&
                glm::dot(b.position, b.direction) >= 0.0f;
       }},
      {"cone: on the base disc, within the angle of forward",
       {ParticleShape::Cone, 0.5f, 30, kVec3One},
       [&](const ParticleBirth& b) {
         return b.position.z == 0.0f && glm::length(b.position) <= 0.5f + 1e-5f &&
                near1(b.direction) && b.direction.z >= cos30 - 1e-5f;
       }},
      {"cone of no angle: a beam",
       {ParticleShape::Cone, 0.0f, 0, kVec3One},
       [&](const ParticleBirth& b) {
         return b.position == kVec3Zero && glm::length(b.direction - kVec3Forward) < 1e-6f;
       }},
      {"box: inside its edges, along forward",
       {ParticleShape::Box, 0.5f, 25, {2, 0.5f, 0}},
       [&](const ParticleBirth& b) {
         // Box sizes are full edge lengths around the origin, so 2 allows x from -1 to 1, 0.5
         // allows y from -0.25 to 0.25, and 0 pins z.
         return std::abs(b.position.x) <= 1.0f && std::abs(b.position.y) <= 0.25f &&
                b.position.z == 0.0f && b.direction == kVec3Forward;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh generator with a fixed seed, so a failure repeats and does not depend
    // on the cases before it.
    Random random(7);
    // The corners start inverted, so the first birth sets both of them.
    Vec3 lowest(1e9f), highest(-1e9f);
    for (int i = 0; i < 500; ++i) {
      const ParticleBirth b = sampleParticleShape(c.shape, random);
      ASSERT_TRUE(c.inside(b)) << i;
      lowest = glm::min(lowest, b.position);
      highest = glm::max(highest, b.position);
    }
    if (c.shape.shape == ParticleShape::Box) {
      EXPECT_GT(highest.x - lowest.x, 1.8f) << "the births fill the box, not one corner";
    }
  }
}

TEST(ParticleSimulationTest, WorldParticlesStayWhereTheyWereBornAndLocalOnesFollow) {
  ParticleSettings s;
  s.emissionRate = 4;
  s.startLifetime = 10;
  s.startSpeed = 1;
  s.shape.shape = ParticleShape::Box;
  s.shape.boxSize = kVec3Zero;
  // The emitter at (5, 0, 0) turned to face +x when the particle is born.
  const Mat4 born = trs({5, 0, 0}, fromEuler({0, 90, 0}), kVec3One);
  // The same turn lifted by 3, so the two spaces differ in y alone: at speed 1 for 1 s the
  // particle ends at (6, 0, 0) or at (6, 3, 0).
  const Mat4 moved = trs({5, 3, 0}, fromEuler({0, 90, 0}), kVec3One);
  for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
    SCOPED_TRACE(space == ParticleSpace::World ? "world" : "local");
    s.space = space;
    ParticleSimulation sim;
    sim.step(s, born, 0.25f, true);  // born at the frame's end
    sim.step(s, moved, 1.0f, false);
    std::vector<Mat4> instances;
    sim.writeInstances(s, moved, false, instances);
    ASSERT_EQ(instances.size(), 1u);
    // The fourth column is the place in the world for both spaces; local particles get there
    // through the pose given to writeInstances.
    const Vec3 at(instances[0][3]);
    if (space == ParticleSpace::World) {
      EXPECT_NEAR(glm::length(at - Vec3(6, 0, 0)), 0.0f, 1e-5f) << "one second along +x";
    } else {
      EXPECT_NEAR(glm::length(at - Vec3(6, 3, 0)), 0.0f, 1e-5f) << "carried up with the emitter";
    }
  }
}

TEST(ParticleSimulationTest, GravityPullsDownInTheWorldWhateverTheEmitterFaces) {
  ParticleSettings s;
  s.emissionRate = 4;
  s.startLifetime = 10;
  s.startSpeed = 0;
  s.gravity = {0, -2, 0};
  s.shape.shape = ParticleShape::Point;
  // The particles are local by default, so world gravity has to be carried into the turned and
  // doubled frame. The fall is 2 * 1 * 1 / 2 = 1, from (1, 1, 1) to (1, 0, 1). Gravity applied to
  // local coordinates as it stands would shift the particle by 2 along x instead.
  const Mat4 turned = trs({1, 1, 1}, fromEuler({0, 0, 90}), {2, 2, 2});
  ParticleSimulation sim;
  sim.step(s, turned, 0.25f, true);
  sim.step(s, turned, 1.0f, false);
  std::vector<Mat4> instances;
  sim.writeInstances(s, turned, false, instances);
  ASSERT_EQ(instances.size(), 1u);
  EXPECT_NEAR(glm::length(Vec3(instances[0][3]) - Vec3(1, 0, 1)), 0.0f, 1e-5f);
}

TEST(ParticleSimulationTest, InstancesCarryPlaceSizeAndColourAsTheParticleShaderReadsThem) {
  ParticleSettings s;
  s.emissionRate = 4;
  s.startSize = 0.5f;
  s.startColor = {0.2f, 0.4f, 0.6f, 0.8f};
  s.shape.shape = ParticleShape::Point;
  s.startSpeed = 0;
  const Mat4 at = trs({1, 2, 3}, quatIdentity(), kVec3One);
  ParticleSimulation sim;
  sim.step(s, at, 0.25f, true);
  std::vector<Mat4> instances;
  // The third argument asks for colour in the matrix. Colour takes the place of the z axis, so the
  // w of the first column tells such a matrix from a plain one, where it is 0.
  sim.writeInstances(s, at, true, instances);
  ASSERT_EQ(instances.size(), 1u);
  const Mat4& m = instances[0];
  EXPECT_EQ(Vec3(m[3]), Vec3(1, 2, 3));
  EXPECT_EQ(glm::length(Vec3(m[0])), 0.5f);
  EXPECT_EQ(glm::length(Vec3(m[1])), 0.5f);
  EXPECT_EQ(m[0].w, 1.0f) << "the mark that the third column is a colour";
  EXPECT_EQ(m[2], Vec4(0.2f, 0.4f, 0.6f, 0.8f));
  // The vector still holds the coloured matrix, and the call must replace it, not append: entry 0
  // is now the plain one.
  sim.writeInstances(s, at, false, instances);
  EXPECT_EQ(instances[0][0].w, 0.0f);
  EXPECT_EQ(instances[0], trs({1, 2, 3}, quatIdentity(), Vec3(0.5f))) << "a plain matrix";
}

TEST(ParticleSimulationTest, OneSeedGivesOneRunOfParticles) {
  ParticleSettings s;
  s.emissionRate = 30;
  s.shape.shape = ParticleShape::Sphere;
  s.seed = 11;
  auto positions = [](const ParticleSimulation& sim) {
    std::vector<Vec3> out;
    for (const Particle& p : sim.particles()) out.push_back(p.position);
    return out;
  };
  const ParticleSimulation a = runFrames(s, 1.0f / 60.0f, 30);
  const ParticleSimulation b = runFrames(s, 1.0f / 60.0f, 30);
  // 30 frames of 1/60 s make 0.5 s, so 30 a second gives 15 births.
  EXPECT_EQ(a.aliveCount(), 15u);
  EXPECT_EQ(positions(a), positions(b));
  s.seed = 12;
  EXPECT_NE(positions(runFrames(s, 1.0f / 60.0f, 30)), positions(a));

  s.seed = 11;
  ParticleSimulation again = runFrames(s, 1.0f / 60.0f, 30);
  // The generator has moved on during the run. Without the seed given again, the second run would
  // continue the random sequence and its positions would differ.
  again.clear(s.seed);
  EXPECT_EQ(again.aliveCount(), 0u);
  EXPECT_EQ(again.emittedCount(), 0u);
  for (int i = 0; i < 30; ++i) again.step(s, kIdentityPose, 1.0f / 60.0f, true);
  EXPECT_EQ(positions(again), positions(a)) << "a clear starts the sequence again";
}

TEST(ParticleSimulationTest, AFrameOfNoTimeChangesNothing) {
  ParticleSettings s;
  s.emissionRate = 10;
  s.startSpeed = 1;
  // 0.5 s at 10 a second gives 5 births, so a birth from one of the three calls below would show
  // in the count.
  ParticleSimulation sim = runFrames(s, 0.25f, 2);
  const std::vector<Particle> before(sim.particles().begin(), sim.particles().end());
  sim.step(s, kIdentityPose, 0.0f, true);
  sim.step(s, kIdentityPose, -1.0f, true);
  // NaN compares false with every number, so a guard written as dt <= 0 would let it through and
  // spoil ages and positions.
  sim.step(s, kIdentityPose, std::numeric_limits<float>::quiet_NaN(), true);
  ASSERT_EQ(sim.aliveCount(), before.size());
  EXPECT_EQ(sim.emittedCount(), 5u);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(sim.particles()[i].position, before[i].position);
    EXPECT_EQ(sim.particles()[i].age, before[i].age);
  }
}

}  // namespace
}  // namespace platform::test
