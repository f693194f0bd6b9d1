/*
 * Steps a 64-bit state through next() for every draw, so the seed and the order of calls fix the
 * whole sequence.
 */
#include "platform/core/math/Random.h"

#include <cmath>

namespace platform {

void Random::setSeed(std::uint64_t seed) {
  state_ = seed;
}

// splitmix64: one multiply-xorshift chain per draw, full period over 64-bit states.
std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

float Random::value() {
  // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, never rounded
  // up to 1.
  return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const float x = value() * 2.0f - 1.0f;
    const float y = value() * 2.0f - 1.0f;
    const float z = value() * 2.0f - 1.0f;
    // About pi/6 (52%) of tries pass, so the draws used per call vary.
    if (x * x + y * y + z * z <= 1.0f) return {x, y, z};
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    const Vec3 p = insideUnitSphere();
    const float lengthSquared = p.x * p.x + p.y * p.y + p.z * p.z;
    if (lengthSquared > 1e-6f) return p / std::sqrt(lengthSquared);
  }
}

}  // namespace platform
