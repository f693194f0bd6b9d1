/*
 * Animates an atom's nucleus as a cloud of drifting nucleons and draws it with one instanced call
 * for protons and one for neutrons. Each update runs simulate, which moves the targets, eases the
 * scales and writes one matrix per nucleon, and then draw, which submits those matrices.
 * RefreshProperties prepares the lists both depend on and is called from onEnable and again every
 * frame, so raised counts are picked up while running. Protons come first in the shared position
 * lists, and neutrons follow them.
 */
#include "app/lessons/atom/Atom.h"

#include <cmath>
#include <span>

#include "platform/core/Context.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/Graphics.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::FieldAccess;
using platform::Mat4;
using platform::Quat;
using platform::Vec3;

namespace {

// A matrix as scene data can show it: its 16 numbers, column by column.
std::vector<std::vector<float>> shownMatrices(const std::vector<Mat4>& matrices) {
  std::vector<std::vector<float>> out;
  out.reserve(matrices.size());
  for (const Mat4& m : matrices) {
    std::vector<float>& numbers = out.emplace_back();
    numbers.reserve(16);
    for (int c = 0; c < 4; ++c) {
      // Row r of column c lands at index 4 * c + r, so column 3, row 1 is number 13.
      for (int r = 0; r < 4; ++r) numbers.push_back(m[c][r]);
    }
  }
  return out;
}

}  // namespace

void Atom::describe(platform::TypeBuilder<Atom>& t) {
  t.name("Atom");
  t.readOnly<int>("AtomLayer", [](const Atom&) { return AtomLayer; });
  t.field("Radius", &Atom::Radius);
  t.field("NucleusFlowSpeed", &Atom::NucleusFlowSpeed);
  t.field("NucleusJitter", &Atom::NucleusJitter);
  t.field("NucleusHoldShape", &Atom::NucleusHoldShape);
  t.field("NucleusChangeSpeedOdds", &Atom::NucleusChangeSpeedOdds);
  t.field("ScaleTransform", &Atom::ScaleTransform);
  t.field("Collapse", &Atom::Collapse);
  t.field("NumProtons", &Atom::NumProtons);
  t.field("NumNeutrons", &Atom::NumNeutrons);
  t.field("NumElectrons", &Atom::NumElectrons);
  t.field("Frame", &Atom::Frame);
  t.field("Instanced", &Atom::Instanced);
  t.field("ActiveElectronShells", &Atom::ActiveElectronShells);
  t.field("Mesh", &Atom::Mesh);
  t.field("ElectronShellMeshes", &Atom::ElectronShellMeshes);
  t.field("ProtonMat", &Atom::ProtonMat);
  t.field("NeutronMat", &Atom::NeutronMat);
  t.field("nucleusTargetPositions", &Atom::nucleusTargetPositions, FieldAccess::Code);
  t.field("nucleusCurrentPositions", &Atom::nucleusCurrentPositions, FieldAccess::Code);
  t.readOnly<std::vector<std::vector<float>>>(
      "protonMatrixes", [](const Atom& a) { return shownMatrices(a.protonMatrixes); });
  t.readOnly<std::vector<std::vector<float>>>(
      "neutronMatrixes", [](const Atom& a) { return shownMatrices(a.neutronMatrixes); });
  t.field("randomRotations", &Atom::randomRotations, FieldAccess::Code);
  t.field("transformHelper", &Atom::transformHelper, FieldAccess::Code);
  // Whether the (always empty) per-draw property set has been made.
  t.readOnly<bool>("propertyBlock", [](const Atom& a) { return a.propertyBlock.has_value(); });
  t.field("atomScale", &Atom::atomScale, FieldAccess::Code);
  t.field("finalScale", &Atom::finalScale, FieldAccess::Code);
}

platform::Random& Atom::random() {
  // With a context, the draws come from the generator kept in its state; the atom's own generator
  // serves only when there is none.
  if (platform::Context* c = contextOrNull()) return c->state<platform::Random>();
  return ownRandom_;
}

void Atom::RefreshProperties() {
  // Runs once per component, so instancing is switched on for the materials bound at the first
  // call.
  if (!propertyBlock) {
    propertyBlock.emplace();
    if (ProtonMat) ProtonMat->setEnableInstancing(true);
    if (NeutronMat) NeutronMat->setEnableInstancing(true);
  }
  platform::Random& r = random();
  if (randomRotations.empty()) {
    randomRotations.resize(kRotationCount);
    for (Quat& q : randomRotations) {
      const float x = 360.0f * r.value();
      const float y = 360.0f * r.value();
      const float z = 360.0f * r.value();
      q = platform::fromEuler({x, y, z});
    }
  }
  const std::size_t protons = static_cast<std::size_t>(protonCount());
  const std::size_t count = protons + static_cast<std::size_t>(neutronCount());
  // The flag forces a build on the first call, whatever the list sizes. After that only a larger
  // total rebuilds: going from 6 protons and 6 neutrons to 8 and 4 still needs 12 positions and
  // keeps everything, while 8 and 6 needs 14 and starts the whole nucleus afresh.
  if (nucleusMade_ && nucleusTargetPositions.size() >= count) return;
  nucleusMade_ = true;
  nucleusTargetPositions.assign(count, Vec3(0.0f));
  nucleusCurrentPositions.assign(count, Vec3(0.0f));
  protonMatrixes.assign(protons, Mat4(1.0f));
  neutronMatrixes.assign(count - protons, Mat4(1.0f));
  for (std::size_t i = 0; i < count; ++i) {
    nucleusTargetPositions[i] = r.onUnitSphere();
    // Each nucleon starts on the line from the centre through its target, at kStartSpread times
    // the distance.
    nucleusCurrentPositions[i] = kStartSpread * nucleusTargetPositions[i];
  }
}

void Atom::onEnable() {
  RefreshProperties();
  // Both scales go to their minimum on each enable, so the atom grows in again through the easing
  // in simulate.
  atomScale = Vec3(kNucleusMinScale);
  transform().setLocalScale(Vec3(kObjectMinScale));
  if (!ScaleTransform) {
    ScaleTransform = platform::Ref<platform::SceneObject>(sceneObject().parent());
  }
}

void Atom::update() {
  // When simulate returns false the matrices were not updated, so drawing is skipped.
  if (simulate(engine().clock().deltaTime())) draw();
}

bool Atom::simulate(float deltaTime) {
  RefreshProperties();
  platform::Random& r = random();
  platform::Transform& own = transform();
  const Vec3 centre = own.position();

  const float hold = 1.0f - NucleusHoldShape;
  for (Vec3& target : nucleusTargetPositions) {
    // The odds apply per nucleon and per call, without regard to deltaTime.
    if (r.value() < NucleusChangeSpeedOdds) {
      const Vec3 v = target + r.insideUnitSphere() * hold;
      const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      // Keeps targets inside the unit ball: a step that ends at length 1.5 is scaled back to 1. A
      // zero vector takes the first branch, so there is no division by zero.
      target = length <= 1.0f ? v : v / length;
    }
  }

  if (Collapse) {
    const float f = deltaTime * kCollapseRate;
    own.setLocalScale(platform::lerp(own.localScale(), Vec3(kObjectMinScale), f));
    atomScale = platform::lerp(atomScale, Vec3(kNucleusMinScale), f);
  } else {
    // Covers a fraction of the remaining distance each frame: at scale 0.5 with a deltaTime of 0.1
    // the result is 0.55. Collapsing works the same way with the fraction multiplied by
    // kCollapseRate.
    own.setLocalScale(platform::lerp(own.localScale(), platform::kVec3One, deltaTime));
    atomScale = platform::lerp(atomScale, platform::kVec3One, deltaTime);
  }

  // Without a ScaleTransform (and no parent to stand in) there is no world scale to read:
  // the nucleus is neither placed nor drawn this frame.
  if (!ScaleTransform) return false;
  finalScale = atomScale * ScaleTransform->transform().lossyScale();

  const std::size_t protons = static_cast<std::size_t>(protonCount());
  std::size_t count = protons + static_cast<std::size_t>(neutronCount());
  if (count > nucleusTargetPositions.size()) count = nucleusTargetPositions.size();
  const float flow = deltaTime * NucleusFlowSpeed;
  // Only the x scale sets the spread: Radius 2 with a finalScale.x of 0.5 gives a reach of 1.
  const float reach = Radius * finalScale.x;
  const std::size_t rotations = randomRotations.size();
  for (std::size_t i = 0; i < count; ++i) {
    Vec3& current = nucleusCurrentPositions[i];
    current = platform::lerp(current, nucleusTargetPositions[i], flow);
    // The jitter goes into the drawn position only and is never stored in current, so it does not
    // build up from frame to frame.
    const Vec3 position = centre + (current + r.insideUnitSphere() * NucleusJitter) * reach;
    // Nucleons share the fixed rotations in turn. The remainder needs a non-empty list, which
    // RefreshProperties fills at the top of this method.
    const Mat4 matrix = platform::trs(position, randomRotations[i % rotations], finalScale);
    // Counts changed at run time can leave fewer matrices than nucleons; those are skipped.
    if (i < protons) {
      if (i < protonMatrixes.size()) protonMatrixes[i] = matrix;
    } else if (i - protons < neutronMatrixes.size()) {
      neutronMatrixes[i - protons] = matrix;
    }
  }
  return true;
}

void Atom::draw() {
  platform::Context* c = contextOrNull();
  platform::Graphics* graphics = c != nullptr ? c->service<platform::Graphics>() : nullptr;
  // A draw without its mesh or material would only be refused, once a frame, in the log.
  if (graphics == nullptr || !Mesh) return;
  platform::InstancedDrawSettings settings;
  // Points into this component's own optional, so the settings must not outlive it.
  settings.properties = propertyBlock ? &*propertyBlock : nullptr;
  settings.shadows = platform::ShadowCasting::Off;
  settings.receiveShadows = false;
  settings.layer = AtomLayer;
  if (ProtonMat) {
    graphics->drawMeshInstanced(Mesh, 0, ProtonMat, std::span<const Mat4>(protonMatrixes),
                                settings);
  }
  if (NeutronMat) {
    graphics->drawMeshInstanced(Mesh, 0, NeutronMat, std::span<const Mat4>(neutronMatrixes),
                                settings);
  }
}

}  // namespace app
