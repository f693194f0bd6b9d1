// ParticleSystem: a particle emitter as headless runs see it: while playing and running it
// emits `emissionRate` particles per second of game time and counts them; nothing is drawn.
// play(), stop() and clear() act on the particle systems of the object's descendants too
// unless told otherwise (inactive ones included, so they are ready when shown). stop() ends
// the emission and keeps the particles; clear() removes them. Play-on-awake starts a
// stopped system each time it is enabled. Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

class ParticleSystem final : public Component {
 public:
  ParticleSystem() = default;
  // A copy has the original's settings, stopped and empty.
  ParticleSystem(const ParticleSystem& other);

  float emissionRate() const { return emissionRate_; }
  void setEmissionRate(float perSecond);  // negative and bad numbers read as 0
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }

  void play(bool withChildren = true);
  void stop(bool withChildren = true);
  void clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  // Particles emitted since the last clear().
  std::uint64_t particleCount() const { return particles_; }

  void onEnable() override;
  void update() override;

  static void describe(TypeBuilder<ParticleSystem>& t);

 private:
  template <class F>
  void forTree(bool withChildren, F&& f);

  float emissionRate_ = 10;
  bool playOnAwake_ = true;
  bool playing_ = false;
  double pending_ = 0;  // the fraction of a particle owed to the next frame
  std::uint64_t particles_ = 0;
};

}  // namespace platform
