// Random: a small seedable source of uniform random numbers with the usual conveniences
// (a number in 0..1, points in and on the unit sphere). A plain value: copying it copies its
// state, so a copy replays the same draws. The engine keeps one for the run as process-wide
// state (`engine.state<Random>()`), which tests seed to make runs reproducible. Not thread
// safe; each thread that needs draws keeps its own.
#pragma once

#include <cstdint>

#include "platform/core/math/Vector.h"

namespace platform {

class Random {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x6b697461622d7231ull;

  explicit Random(std::uint64_t seed = kDefaultSeed) { setSeed(seed); }

  void setSeed(std::uint64_t seed);

  // Uniform in [0, 1), 24 bits of precision; one draw.
  float value();
  // Uniform in [min, max); one draw.
  float range(float min, float max) { return min + (max - min) * value(); }
  // Uniform inside the unit ball: three draws per try until a point lies within it.
  Vec3 insideUnitSphere();
  // Uniform on the unit sphere: a point inside the ball, pushed out to length 1 (tries again
  // for a point too near the centre to have a direction).
  Vec3 onUnitSphere();

 private:
  std::uint64_t next();

  std::uint64_t state_ = 0;
};

}  // namespace platform
