// ParticleSystem: a particle emitter. While playing and running it emits `emissionRate`
// particles per second of game time into its simulation (ParticleSimulation: shape, speed,
// lifetime, size and colour from start to end, gravity, local or world space, a bounded pool,
// a seed); a frame that takes no game time changes nothing. Each frame with live particles it
// submits one instanced draw of the render module's quad, one instance per particle, which
// every camera that sees the object's layer draws: with the built-in particle material
// unless `material` names another (one that allows instancing), and with each particle's
// colour when the material's shader is Builtin/Particle.
//
// play(), stop() and clear() act on the particle systems of the object's descendants too
// unless told otherwise (inactive ones included, so they are ready when shown). stop() ends
// the emission and lets the live particles age out; clear() removes them and counts from
// zero again. Play-on-awake starts a stopped system each time it is enabled. An inactive or
// disabled system neither moves nor draws its particles. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/effects/ParticleSimulation.h"
#include "platform/render/Material.h"

namespace platform {

template <class T>
class TypeBuilder;

class ParticleSystem final : public Component {
 public:
  static constexpr int kMaxParticles = ParticleSimulation::kMaxParticles;

  ParticleSystem() = default;
  // A copy has the original's settings, stopped and empty.
  ParticleSystem(const ParticleSystem& other);

  float emissionRate() const { return settings_.emissionRate; }
  void setEmissionRate(float perSecond);  // negative and bad numbers read as 0
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }

  const ParticleSettings& settings() const { return settings_; }
  // Takes the settings, each kept sensible: counts and sizes not below 0, maxParticles at
  // most kMaxParticles (live particles beyond it go), the cone's angle within 0..180. A new
  // seed starts the birth sequence again.
  void setSettings(const ParticleSettings& settings);
  // The material the particles are drawn with; null: the built-in particle material.
  Ref<Material> material() const { return material_; }
  void setMaterial(Ref<Material> material);

  void play(bool withChildren = true);
  void stop(bool withChildren = true);
  void clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  // Particles emitted since the last clear().
  std::uint64_t particleCount() const { return simulation_.emittedCount(); }
  std::size_t aliveCount() const { return simulation_.aliveCount(); }
  std::span<const Particle> particles() const { return simulation_.particles(); }

  void onEnable() override;
  void update() override;
  void lateUpdate() override;

  static void describe(TypeBuilder<ParticleSystem>& t);

 private:
  template <class F>
  void forTree(bool withChildren, F&& f);

  ParticleSettings settings_;
  Ref<Material> material_;
  bool playOnAwake_ = true;
  bool playing_ = false;
  bool warnedMaterial_ = false;  // told the log once that the material cannot draw particles
  ParticleSimulation simulation_;
  std::vector<Mat4> instances_;  // storage kept between frames
};

}  // namespace platform
