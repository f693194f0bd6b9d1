// Geometry: the world-space shapes the physics world tests (spheres and oriented boxes),
// their bounds, the overlap tests between them and ray intersection. Plain value types and
// free functions without state, so they are safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/math/Math.h"

namespace platform {

struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
};

enum class ShapeKind : std::uint8_t { Sphere, Box };

// A sphere uses centre and radius; a box uses centre, axes (unit, orthogonal) and
// halfExtents along them.
struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 centre{0.0f};
  float radius = 0.0f;
  Vec3 halfExtents{0.0f};
  std::array<Vec3, 3> axes{kVec3Right, kVec3Up, kVec3Forward};
};

WorldShape sphereShape(Vec3 centre, float radius);
WorldShape boxShape(Vec3 centre, Quat rotation, Vec3 halfExtents);

Aabb boundsOf(const WorldShape& shape);
// Touching counts as overlapping, for bounds and for shapes alike.
bool overlaps(const Aabb& a, const Aabb& b);
// Sphere-sphere, sphere-box and box-box (separating axis test).
bool overlaps(const WorldShape& a, const WorldShape& b);

struct ShapeHit {
  float distance = 0.0f;
  Vec3 normal{0.0f};  // outward, at the entry point
};

// The entry point of a ray into a shape, within maxDistance. `direction` must be unit
// length. A ray that starts inside the shape does not hit it: it never enters.
std::optional<ShapeHit> intersectRay(const WorldShape& shape, Vec3 origin, Vec3 direction,
                                     float maxDistance);

}  // namespace platform
