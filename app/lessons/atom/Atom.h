// Atom: the atom lesson's nucleus, a restless cluster of protons and neutrons simulated and
// drawn by this component alone: two instanced draws of `Mesh` per frame (protons, then
// neutrons) on layer 9, no scene object per nucleon. Enabling grows the atom in from a point
// while the nucleons stream in from five times the radius; `Collapse` shrinks it again, five
// times faster. The component also scales its own scene object, so what hangs under it grows
// and shrinks with the nucleus.
//
// The arrays are made once (and again only when the counts outgrow them) and rewritten in
// place: a frame allocates nothing. Random draws come from the engine's Random, in a fixed
// order, so a seeded run repeats exactly. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace platform {
template <class T>
class TypeBuilder;
}  // namespace platform

namespace app {

class Atom : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<Atom>& t);

  static constexpr int AtomLayer = 9;
  static constexpr int kRotationCount = 10;
  static constexpr float kStartSpread = 5.0f;  // nucleons start this many radii out
  static constexpr float kCollapseRate = 5.0f;
  static constexpr float kObjectMinScale = 0.01f;
  static constexpr float kNucleusMinScale = 0.001f;

  float Radius = 1.0f;
  float NucleusFlowSpeed = 5.0f;
  float NucleusJitter = 0.05f;
  float NucleusHoldShape = 0.5f;
  float NucleusChangeSpeedOdds = 0.25f;
  platform::Ref<platform::SceneObject> ScaleTransform;
  bool Collapse = false;
  int NumProtons = 0;
  int NumNeutrons = 0;
  int NumElectrons = 0;                   // carried for the scene; the nucleus does not use it
  int Frame = 0;                          // carried for the scene
  bool Instanced = false;                 // carried for the scene
  std::vector<int> ActiveElectronShells;  // carried for the scene
  platform::Ref<platform::Mesh> Mesh;
  std::vector<platform::Ref<platform::Mesh>> ElectronShellMeshes;  // carried for the scene
  platform::Ref<platform::Material> ProtonMat;
  platform::Ref<platform::Material> NeutronMat;
  std::vector<platform::Vec3> nucleusTargetPositions;    // code: in nucleus units, length <= 1
  std::vector<platform::Vec3> nucleusCurrentPositions;   // code
  std::vector<platform::Mat4> protonMatrixes;            // code
  std::vector<platform::Mat4> neutronMatrixes;           // code
  std::vector<platform::Quat> randomRotations;           // code
  platform::Ref<platform::SceneObject> transformHelper;  // unused
  std::optional<platform::MaterialPropertyBlock> propertyBlock;  // code
  platform::Vec3 atomScale{0.0f, 0.0f, 0.0f};                    // code
  platform::Vec3 finalScale{0.0f, 0.0f, 0.0f};                   // code

  void onEnable() override;
  void update() override;

  // One frame of the simulation and the matrix fill, without the draws; update() is this
  // followed by draw(). False when the nucleus could not be placed (no ScaleTransform).
  bool simulate(float deltaTime);
  // Submits the two instanced draws of this frame.
  void draw();

  // The generator the draws come from: the engine's, or the component's own when it runs
  // outside an engine.
  platform::Random& random();

 private:
  void RefreshProperties();
  int protonCount() const { return NumProtons > 0 ? NumProtons : 0; }
  int neutronCount() const { return NumNeutrons > 0 ? NumNeutrons : 0; }

  platform::Random ownRandom_;
  bool nucleusMade_ = false;  // the nucleon arrays have been made at least once
};

}  // namespace app
