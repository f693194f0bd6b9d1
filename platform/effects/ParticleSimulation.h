// ParticleSimulation: the live particles of one particle system and how they move, apart from
// any engine: each frame ages, moves and retires them, then emits `emissionRate` new ones per
// second, each born at its own moment within the frame (so a stream stays even at any frame
// rate) and already moved by the time it has lived. Motion is exact under constant gravity,
// so a particle's place depends on its age, not on how the frames fell. Local particles keep
// the emitter's units (its scale applies to their places and speeds); world particles are
// born where the emitter's frame puts them and move in world units. Sizes are world units.
//
// The pool holds at most `maxParticles` (at most kMaxParticles, one instanced draw); storage
// grows to the most particles alive at once and is kept, so steady frames allocate nothing.
// A particle the rate emits while the pool is full is dropped: it counts as emitted but never
// lives. Births draw from a Random seeded with `seed`; clear() starts the sequence again, so
// one seed and one run of frames give the same particles. Owned by its ParticleSystem; main
// thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/math/Math.h"
#include "platform/core/math/Random.h"
#include "platform/effects/ParticleShape.h"

namespace platform {

struct ParticleSettings {
  float emissionRate = 10.0f;  // per second of game time
  int maxParticles = 1000;
  int seed = 0;
  float startLifetime = 2.0f;  // seconds
  float startSpeed = 1.0f;     // units per second along the birth direction
  float startSize = 0.25f;     // the quad's edge, in world units
  // At the end of a particle's life, reached linearly; unset: as at the start.
  std::optional<float> endSize;
  Color startColor = kColorWhite;
  std::optional<Color> endColor;
  Vec3 gravity = kVec3Zero;  // world units per second per second, in world axes
  ParticleShapeSettings shape;
  ParticleSpace space = ParticleSpace::Local;

  float finalSize() const { return endSize.value_or(startSize); }
  Color finalColor() const { return endColor.value_or(startColor); }
};

struct Particle {
  Vec3 position;  // in the simulation space
  Vec3 velocity;  // per second, in the simulation space
  float age = 0.0f;
  float lifetime = 0.0f;
  float size = 0.0f;
  Color color;
};

class ParticleSimulation {
 public:
  static constexpr int kMaxParticles = 1023;

  explicit ParticleSimulation(int seed = 0) { reseed(seed); }

  // Advances by `dt` seconds for an emitter whose frame is `localToWorld`; emits only while
  // `emitting`. Nothing moves for a frame that takes no time.
  void step(const ParticleSettings& settings, const Mat4& localToWorld, float dt, bool emitting);
  // Ends the emission owed to the next frame (stop).
  void dropPending() { pending_ = 0; }
  // No particles, nothing emitted, the birth sequence back at the seed's start.
  void clear(int seed);
  void reseed(int seed);
  // Keeps at most `count` particles, the first ones of particles().
  void trim(int count);

  std::span<const Particle> particles() const { return {pool_.data(), alive_}; }
  std::size_t aliveCount() const { return alive_; }
  // Particles the rate emitted since the last clear, dropped ones included.
  std::uint64_t emittedCount() const { return emitted_; }

  // One instance matrix per live particle, in world space: the particle's place in the last
  // column and its size on the x and y axes. With `withColor` the third column carries its
  // colour and the first column's w is 1, as Builtin/Particle reads them.
  void writeInstances(const ParticleSettings& settings, const Mat4& localToWorld, bool withColor,
                      std::vector<Mat4>& out) const;

 private:
  void emit(const ParticleSettings& settings, const Mat4& localToWorld, Vec3 gravity, float age);

  std::vector<Particle> pool_;
  std::size_t alive_ = 0;
  double pending_ = 0;  // the fraction of a particle owed to the next frame
  std::uint64_t emitted_ = 0;
  Random random_;
};

}  // namespace platform
