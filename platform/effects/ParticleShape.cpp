/*
 * Draws one particle's starting position and direction in the emitter's frame. The number and
 * order of draws decide what a seed produces, so reordering them changes existing sequences.
 */
#include "platform/effects/ParticleShape.h"

#include <cmath>

namespace platform {

namespace {

constexpr float kShapeTwoPi = 6.28318530718f;

// Uniform over the cap of directions within `degrees` of +z.
Vec3 directionInCone(float degrees, Random& random) {
  // A cap's area grows with 1 - cos of its angle, so an even draw of the cosine spreads directions
  // evenly instead of crowding the axis. At 60 degrees cosMax is 0.5, and a draw of 0.5 gives
  // 0.75.
  const float cosMax = std::cos(degrees * (kShapeTwoPi / 360.0f));
  const float cosTheta = 1.0f - random.value() * (1.0f - cosMax);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = random.value() * kShapeTwoPi;
  return {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
}

}  // namespace

ParticleBirth sampleParticleShape(const ParticleShapeSettings& settings, Random& random) {
  switch (settings.shape) {
    case ParticleShape::Point:
      return {kVec3Zero, random.onUnitSphere()};
    case ParticleShape::Sphere: {
      const Vec3 inside = random.insideUnitSphere();
      const float length = glm::length(inside);
      // The centre itself has no outward direction: any will do.
      const Vec3 direction = length > 1e-4f ? inside / length : random.onUnitSphere();
      // The direction comes from the unscaled point, so a radius of 0 still sends particles
      // outward.
      return {inside * settings.radius, direction};
    }
    case ParticleShape::Cone: {
      // The square root evens out the disc's area: a draw of 0.25 lands at half the radius.
      const float r = settings.radius * std::sqrt(random.value());
      const float phi = random.value() * kShapeTwoPi;
      const Vec3 position{r * std::cos(phi), r * std::sin(phi), 0.0f};
      return {position, directionInCone(settings.angle, random)};
    }
    case ParticleShape::Box: {
      const float x = random.value() - 0.5f;
      const float y = random.value() - 0.5f;
      const float z = random.value() - 0.5f;
      return {Vec3(x, y, z) * settings.boxSize, kVec3Forward};
    }
  }
  return {kVec3Zero, kVec3Forward};
}

}  // namespace platform
