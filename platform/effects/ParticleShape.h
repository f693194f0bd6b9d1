// ParticleShape: where a particle system's particles are born and which way they first move,
// in the emitter's own frame: from its origin in every direction (Point), from inside a ball
// of `radius`, outward (Sphere), from a disc of `radius` across the forward axis, within
// `angle` degrees of forward (Cone; 0 is a straight beam), or from inside a box of `boxSize`
// centred on the origin, along forward (Box). The emitter's scale applies to the shape.
// Plain values; sampling draws from the Random it is given, so one seed gives one sequence of
// births.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/math/Math.h"
#include "platform/core/math/Random.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {

enum class ParticleShape : std::uint8_t { Point, Sphere, Cone, Box };

// Where live particles are kept: in the emitter's frame, so they follow it as it moves
// (Local), or where they were born (World).
enum class ParticleSpace : std::uint8_t { Local, World };

struct ParticleShapeSettings {
  ParticleShape shape = ParticleShape::Cone;
  float radius = 0.25f;            // Sphere and Cone
  float angle = 25.0f;             // Cone: degrees from the forward axis, 0..180
  Vec3 boxSize{1.0f, 1.0f, 1.0f};  // Box: full edges
};

struct ParticleBirth {
  Vec3 position;
  Vec3 direction;  // unit length
};

ParticleBirth sampleParticleShape(const ParticleShapeSettings& settings, Random& random);

template <>
struct EnumNames<ParticleShape> {
  static constexpr std::array<std::string_view, 4> names{"Point", "Sphere", "Cone", "Box"};
};
template <>
struct EnumNames<ParticleSpace> {
  static constexpr std::array<std::string_view, 2> names{"Local", "World"};
};

}  // namespace platform
