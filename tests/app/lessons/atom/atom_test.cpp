/*
 * Runs an Atom in a small scene with a seeded random generator and a recording render device, then
 * checks its own arrays and the draws the camera recorded. Enabling the component scatters the
 * nucleons and resets the scales; a frame then grows or collapses the atom, moves targets and
 * nucleons, fills the matrices and issues one instanced draw per kind. Protons come first wherever
 * the two kinds share an index. Counts are set before the object becomes active, because enabling
 * sizes the arrays from them. Exact results depend on the order of random draws, so an extra draw
 * shifts what follows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/lessons/atom/Atom.h"
#include "platform/core/math/Random.h"
#include "platform/core/registry/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RecordingDevice.h"
#include "tests/app/lessons/ExperimentFixture.h"

namespace app::test {
namespace {

using platform::Mat4;
using platform::Quat;
using platform::Vec3;

constexpr std::uint64_t kSeed = 1234;

// Camera, parent and materials that the atom tests share. The parent is scaled by 2 and moved off
// the origin, so mixing up local and world values changes the results.
class AtomTest : public ExperimentTest {
 protected:
  AtomTest() {
    // Seeded before any atom exists, since enabling one already draws from the generator.
    engine.state<platform::Random>().setSeed(kSeed);
    camera = &object("Camera").addComponent<platform::Camera>();
    root = &object("AtomRoot");
    root->transform().setLocalScale(Vec3(2.0f));
    root->transform().setPosition({1.0f, 2.0f, 3.0f});
    protonMat = &material();
    neutronMat = &material();
  }

  platform::Material& material() {
    auto* render = engine.service<platform::RenderSystem>();
    materials.push_back(
        std::make_unique<platform::Material>(*render->shaders().find(platform::kShaderLit)));
    return *materials.back();
  }

  // An atom under AtomRoot, its fields set before it is first enabled.
  Atom& atom(int protons, int neutrons) {
    platform::SceneObject& o = object("Atom");
    o.setActive(false);
    o.transform().setParent(&root->transform(), false);
    Atom& a = o.addComponent<Atom>();
    a.NumProtons = protons;
    a.NumNeutrons = neutrons;
    a.Mesh = engine.service<platform::RenderSystem>()->primitive(platform::PrimitiveType::Sphere);
    a.ProtonMat = platform::Ref<platform::Material>(protonMat);
    a.NeutronMat = platform::Ref<platform::Material>(neutronMat);
    // Activation is what enables the component, so the scatter sees the counts assigned above.
    o.setActive(true);
    return a;
  }

  const platform::RecordedCameraFrame& drawn() {
    const auto* frame = engine.service<platform::RenderSystem>()->recorder().frameOf(*camera);
    EXPECT_NE(frame, nullptr);
    return *frame;
  }

  platform::Camera* camera = nullptr;
  platform::SceneObject* root = nullptr;
  platform::Material* protonMat = nullptr;
  platform::Material* neutronMat = nullptr;
};

TEST_F(AtomTest, DefaultsOfANewComponent) {
  Atom a;
  EXPECT_EQ(Atom::AtomLayer, 9);
  EXPECT_EQ(a.Radius, 1.0f);
  EXPECT_EQ(a.NucleusFlowSpeed, 5.0f);
  EXPECT_EQ(a.NucleusJitter, 0.05f);
  EXPECT_EQ(a.NucleusHoldShape, 0.5f);
  EXPECT_EQ(a.NucleusChangeSpeedOdds, 0.25f);
  EXPECT_FALSE(a.Collapse);
  EXPECT_EQ(a.atomScale, Vec3(0.0f));
  EXPECT_EQ(a.finalScale, Vec3(0.0f));
}

// Members in declaration order, and who may set them: the scene data or the code alone.
TEST_F(AtomTest, MembersAreRegisteredInDeclarationOrderWithTheirAccess) {
  using platform::FieldAccess;
  constexpr FieldAccess S = FieldAccess::Scene;
  constexpr FieldAccess C = FieldAccess::Code;
  const std::vector<std::pair<std::string, FieldAccess>> expected = {
      {"AtomLayer", C},
      {"Radius", S},
      {"NucleusFlowSpeed", S},
      {"NucleusJitter", S},
      {"NucleusHoldShape", S},
      {"NucleusChangeSpeedOdds", S},
      {"ScaleTransform", S},
      {"Collapse", S},
      {"NumProtons", S},
      {"NumNeutrons", S},
      {"NumElectrons", S},
      {"Frame", S},
      {"Instanced", S},
      {"ActiveElectronShells", S},
      {"Mesh", S},
      {"ElectronShellMeshes", S},
      {"ProtonMat", S},
      {"NeutronMat", S},
      {"nucleusTargetPositions", C},
      {"nucleusCurrentPositions", C},
      {"protonMatrixes", C},
      {"neutronMatrixes", C},
      {"randomRotations", C},
      {"transformHelper", C},
      {"propertyBlock", C},
      {"atomScale", C},
      {"finalScale", C},
  };
  const platform::TypeInfo* type = engine.registry().find("Atom");
  ASSERT_NE(type, nullptr);
  std::vector<std::pair<std::string, FieldAccess>> registered;
  for (const platform::FieldInfo& f : type->fields) registered.emplace_back(f.name, f.access);
  EXPECT_EQ(registered, expected);
  EXPECT_TRUE(type->operations.empty()) << "nothing outside calls the atom";
}

TEST_F(AtomTest, TwoInstancedDrawsPerFrameOnLayerNineAndNoObjectPerNucleon) {
  const std::size_t objectsBefore = scene->objectCount();
  // 220 nucleons must cost one scene object and two draws: protons in draws[0], neutrons in
  // draws[1].
  Atom& a = atom(100, 120);
  for (int i = 0; i < 3; ++i) {
    frames(1);
    const platform::RecordedCameraFrame& frame = drawn();
    ASSERT_EQ(frame.instancedDrawCount(), 2);
    ASSERT_EQ(frame.draws.size(), 2u);
    EXPECT_EQ(frame.draws[0].material.get(), protonMat);
    EXPECT_EQ(frame.draws[0].instances, 100);
    EXPECT_EQ(frame.draws[1].material.get(), neutronMat);
    EXPECT_EQ(frame.draws[1].instances, 120);
    EXPECT_EQ(frame.draws[0].layer, 9);
    EXPECT_EQ(frame.draws[1].layer, 9);
  }
  EXPECT_EQ(scene->objectCount(), objectsBefore + 1);
  EXPECT_TRUE(protonMat->enableInstancing());
  EXPECT_TRUE(neutronMat->enableInstancing());
  EXPECT_TRUE(a.propertyBlock.has_value());
  EXPECT_TRUE(a.propertyBlock->isEmpty());
  // Ten orientations serve all 220 nucleons, which pick theirs by index modulo 10.
  EXPECT_EQ(a.randomRotations.size(), 10u);
}

TEST_F(AtomTest, NoNucleonsStillMeansTwoEmptyDraws) {
  Atom& a = atom(0, 0);
  frames(2);
  EXPECT_TRUE(a.nucleusTargetPositions.empty());
  EXPECT_EQ(drawn().instancedDrawCount(), 2);
  EXPECT_EQ(drawn().instanceCount(), 0);
  EXPECT_FALSE(capture.containsSubstring("refused"));
}

TEST_F(AtomTest, NegativeCountsCountAsNone) {
  // The -3 must not eat into the 4 neutrons: the total is 4, not 1.
  Atom& a = atom(-3, 4);
  frames(1);
  EXPECT_TRUE(a.protonMatrixes.empty());
  EXPECT_EQ(a.neutronMatrixes.size(), 4u);
  EXPECT_EQ(drawn().instanceCount(), 4);
}

TEST_F(AtomTest, EnablingScattersTheNucleonsToFiveRadiiAndStartsFromAPoint) {
  Atom& a = atom(6, 6);
  EXPECT_EQ(a.atomScale, Vec3(0.001f));
  EXPECT_EQ(a.transform().localScale(), Vec3(0.01f));
  EXPECT_EQ(a.ScaleTransform.get(), root) << "the parent stands in";
  ASSERT_EQ(a.nucleusTargetPositions.size(), 12u);
  ASSERT_EQ(a.nucleusCurrentPositions.size(), 12u);
  // Targets lie on the unit sphere and each nucleon starts straight out from its target at five
  // times the distance, so the first frames pull them inward.
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(glm::length(a.nucleusTargetPositions[i]), 1.0f, 1e-5f);
    EXPECT_EQ(a.nucleusCurrentPositions[i], 5.0f * a.nucleusTargetPositions[i]);
  }
}

TEST_F(AtomTest, AboutAQuarterOfTheTargetsJumpEachFrameAndStayInTheBall) {
  Atom& a = atom(500, 500);
  int jumps = 0;
  constexpr int kFrames = 20;
  for (int f = 0; f < kFrames; ++f) {
    const std::vector<Vec3> before = a.nucleusTargetPositions;
    frames(1);
    for (std::size_t i = 0; i < before.size(); ++i) {
      ASSERT_LE(glm::length(a.nucleusTargetPositions[i]), 1.0f + 1e-5f);
      jumps += a.nucleusTargetPositions[i] != before[i] ? 1 : 0;
    }
  }
  // 1000 nucleons over 20 frames give 20,000 trials. At odds of 0.25 the share has a standard
  // deviation of about 0.003, so the 0.02 margin is over six of those and does not hinge on the
  // seed.
  EXPECT_NEAR(jumps / (1000.0 * kFrames), 0.25, 0.02);
}

TEST_F(AtomTest, NucleonsTenApartShareTheirOrientation) {
  Atom& a = atom(15, 15);
  frames(1);
  // Reads both matrix arrays as one run of 30 with protons first. Nucleon 17 is neutron 2 and
  // shares rotation 7 with proton 7.
  auto orientation = [&](std::size_t i) {
    const Mat4& m = i < 15 ? a.protonMatrixes[i] : a.neutronMatrixes[i - 15];
    return platform::fromMatrix(m);
  };
  for (std::size_t i = 0; i + 10 < 30; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(platform::approximately(orientation(i), orientation(i + 10), 0.05f));
    EXPECT_TRUE(platform::approximately(orientation(i), a.randomRotations[i % 10], 0.05f));
  }
}

TEST_F(AtomTest, GrowthAndCollapseRates) {
  struct Case {
    const char* name;
    bool collapse;
    float dt;
    float objectFrom;
    float nucleusFrom;
    float objectTo;
    float nucleusTo;
  };
  // Growth covers the full span in one second and collapse in a fifth of that, limited at the
  // ends. For 0.1 s of collapse the object goes from 1 to 1 - 0.99 * 0.5 = 0.505; for 0.5 s from
  // 0.7 the result would be 0.7 - 2.475, so it stops at 0.01.
  const std::vector<Case> cases = {
      {"grow a tenth", false, 0.1f, 0.01f, 0.001f, 0.01f + 0.99f * 0.1f, 0.001f + 0.999f * 0.1f},
      {"collapse five times faster", true, 0.1f, 1.0f, 1.0f, 1.0f - 0.99f * 0.5f,
       1.0f - 0.999f * 0.5f},
      {"collapse done in a 0.2 s frame", true, 0.2f, 1.0f, 1.0f, 0.01f, 0.001f},
      {"collapse clamped beyond", true, 0.5f, 0.7f, 0.6f, 0.01f, 0.001f},
      {"growth done in a 1 s frame", false, 1.0f, 0.01f, 0.001f, 1.0f, 1.0f},
      {"growth not done in 0.9 s", false, 0.9f, 0.01f, 0.001f, 0.01f + 0.99f * 0.9f,
       0.001f + 0.999f * 0.9f},
  };
  Atom& a = atom(2, 2);
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.Collapse = c.collapse;
    // Both scales are overwritten for each row, so no row inherits the result of the one before,
    // and the step uses the row's exact time.
    a.transform().setLocalScale(Vec3(c.objectFrom));
    a.atomScale = Vec3(c.nucleusFrom);
    engine.step(c.dt);
    EXPECT_NEAR(a.transform().localScale().x, c.objectTo, 1e-5f);
    EXPECT_NEAR(a.atomScale.y, c.nucleusTo, 1e-5f);
    EXPECT_EQ(a.finalScale, a.atomScale * Vec3(2.0f));
  }
}

TEST_F(AtomTest, NucleonsArePlacedAlongTheWorldAxesAroundTheAtom) {
  Atom& a = atom(3, 2);
  // With no tremble and no jumps, a nucleon's place follows from its current position alone. The
  // atom is rotated below to show that its rotation does not turn the offsets.
  a.NucleusJitter = 0.0f;
  a.NucleusChangeSpeedOdds = 0.0f;
  a.Radius = 1.5f;
  a.transform().setLocalRotation(platform::fromEuler({0.0f, 90.0f, 30.0f}));
  a.transform().setLocalPosition({0.5f, 0.0f, 0.0f});
  engine.step(0.1f);
  const Vec3 centre = a.transform().position();
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Mat4& m = i < 3 ? a.protonMatrixes[i] : a.neutronMatrixes[i - 3];
    // After 0.1 s the nucleus scale is 0.001 + 0.0999 = 0.1009, doubled by the parent to 0.2018. A
    // nucleon 3 units out then sits 3 * 1.5 * 0.2018, about 0.908, from the centre.
    const Vec3 expected = centre + a.nucleusCurrentPositions[i] * 1.5f * a.finalScale.x;
    EXPECT_NEAR(glm::length(Vec3(m[3]) - expected), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(Vec3(m[0])), a.finalScale.x, 1e-5f) << "scaled by finalScale";
  }
  // The current positions moved half way (5 per second for 0.1 s) from 5 radii out.
  EXPECT_NEAR(glm::length(a.nucleusCurrentPositions[0]), 3.0f, 1e-4f);
}

// The draws are replayed here in the order the model takes them, from a copy of the seeded
// generator: rotations, start points, then per frame the jump tests and the trembles.
TEST_F(AtomTest, RandomDrawsComeInTheirFixedOrder) {
  // A separate generator with the fixture's seed, so replaying takes nothing from the engine's own
  // sequence.
  platform::Random replay(kSeed);
  Atom& a = atom(3, 2);
  std::vector<Quat> rotations;
  for (int k = 0; k < 10; ++k) {
    const float x = 360.0f * replay.value();
    const float y = 360.0f * replay.value();
    const float z = 360.0f * replay.value();
    rotations.push_back(platform::fromEuler({x, y, z}));
  }
  std::vector<Vec3> targets;
  for (int i = 0; i < 5; ++i) targets.push_back(replay.onUnitSphere());
  for (int k = 0; k < 10; ++k) EXPECT_EQ(a.randomRotations[k], rotations[k]);
  EXPECT_EQ(a.nucleusTargetPositions, targets);

  // Taken before the loop below moves the targets: the nucleon sets out from the old target's
  // direction but heads for the new one.
  const Vec3 start = 5.0f * targets[0];
  engine.step(0.05f);
  for (Vec3& t : targets) {
    // The second draw happens only when the test passes. A nucleon that draws 0.6 uses one value
    // and the next test follows at once, so drawing the offset regardless would put all later
    // values out of step.
    if (replay.value() < 0.25f) {
      const Vec3 v = t + replay.insideUnitSphere() * 0.5f;
      t = glm::length(v) <= 1.0f ? v : glm::normalize(v);
    }
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(glm::length(a.nucleusTargetPositions[i] - targets[i]), 0.0f, 1e-6f);
  }
  // Nucleon 0 follows its target a quarter of the way (5 per second for 0.05 s) and trembles
  // by the next draw.
  const Vec3 current = platform::lerp(start, targets[0], 0.25f);
  const Vec3 tremble = replay.insideUnitSphere();
  const Vec3 expected = a.transform().position() + (current + tremble * 0.05f) * a.finalScale.x;
  EXPECT_NEAR(glm::length(Vec3(a.protonMatrixes[0][3]) - expected), 0.0f, 1e-5f);
}

TEST_F(AtomTest, TheSameSeedRepeatsARun) {
  Atom& a = atom(20, 20);
  frames(5);
  const std::vector<Vec3> firstRun = a.nucleusTargetPositions;
  const std::vector<float> firstMatrix = [&] {
    const Mat4& m = a.neutronMatrixes[7];
    return std::vector<float>{m[3][0], m[3][1], m[3][2]};
  }();
  scene->destroy(a.sceneObject());
  // Lets the destroyed atom go before reseeding, so it can take no draws from the new sequence.
  frames(1);
  engine.state<platform::Random>().setSeed(kSeed);
  Atom& b = atom(20, 20);
  frames(5);
  EXPECT_EQ(b.nucleusTargetPositions, firstRun);
  const Mat4& m = b.neutronMatrixes[7];
  EXPECT_EQ((std::vector<float>{m[3][0], m[3][1], m[3][2]}), firstMatrix);
}

TEST_F(AtomTest, ReenablingRestartsTheGrowthButKeepsTheNucleons) {
  Atom& a = atom(4, 4);
  for (int i = 0; i < 60; ++i) frames(1);
  const std::vector<Vec3> kept = a.nucleusCurrentPositions;
  // Makes sure the scale has moved well away from 0.001, otherwise the reset below would prove
  // nothing.
  ASSERT_GT(a.atomScale.x, 0.5f);
  a.setEnabled(false);
  a.setEnabled(true);
  EXPECT_EQ(a.atomScale, Vec3(0.001f));
  EXPECT_EQ(a.transform().localScale(), Vec3(0.01f));
  EXPECT_EQ(a.nucleusCurrentPositions, kept);
}

TEST_F(AtomTest, MoreNucleonsThanTheArraysHoldScatterThemAgain) {
  Atom& a = atom(2, 2);
  frames(1);
  // The total rises from 4 to 8, more than the position arrays hold, so they are sized and
  // scattered anew.
  a.NumNeutrons = 6;
  frames(1);
  EXPECT_EQ(a.nucleusTargetPositions.size(), 8u);
  EXPECT_EQ(a.neutronMatrixes.size(), 6u);
  EXPECT_EQ(drawn().instanceCount(), 8);
}

TEST_F(AtomTest, CountsShiftedAtRunTimeNeverWriteOutsideTheArrays) {
  Atom& a = atom(2, 6);
  frames(1);
  a.NumProtons = 6;  // same total: the arrays stay, the proton matrices are too few
  a.NumNeutrons = 2;
  frames(2);
  // Still 2, so the four protons beyond that have no matrix to be written to.
  EXPECT_EQ(a.protonMatrixes.size(), 2u);
  EXPECT_EQ(drawn().instanceCount(), 8);
}

TEST_F(AtomTest, AnAtomWithNothingToScaleByIsNotDrawn) {
  // No parent and no ScaleTransform: the atom helper is bypassed because AtomRoot would stand in
  // for it.
  platform::SceneObject& o = object("Loose");
  o.setActive(false);
  Atom& a = o.addComponent<Atom>();
  a.NumProtons = 3;
  a.Mesh = engine.service<platform::RenderSystem>()->primitive(platform::PrimitiveType::Sphere);
  a.ProtonMat = platform::Ref<platform::Material>(protonMat);
  a.NeutronMat = platform::Ref<platform::Material>(neutronMat);
  o.setActive(true);
  frames(2);
  EXPECT_FALSE(a.ScaleTransform);
  EXPECT_EQ(drawn().instancedDrawCount(), 0);
  EXPECT_GT(a.transform().localScale().x, 0.01f) << "it still grows";
}

TEST_F(AtomTest, AMissingMeshOrMaterialSkipsItsDrawQuietly) {
  Atom& a = atom(3, 3);
  // Cleared after enabling, so the check has to happen at draw time. Without the neutron material
  // the protons are still drawn; without the mesh neither kind is.
  a.NeutronMat.reset();
  frames(1);
  EXPECT_EQ(drawn().instancedDrawCount(), 1);
  a.Mesh.reset();
  frames(1);
  EXPECT_EQ(drawn().instancedDrawCount(), 0);
  EXPECT_FALSE(capture.containsSubstring("refused"));
}

}  // namespace
}  // namespace app::test
