/*
 * Builds world-space spheres and oriented boxes and answers three questions about them: their
 * axis-aligned bounds, whether two overlap, and where a ray enters one. The public functions look
 * at the shape kind and pass the work to the private test for that kind or pair. Those tests rely
 * on what the two builders establish: radii and half extents that are not negative, and box axes
 * taken from a rotation.
 */
#include "platform/physics/Geometry.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Compares squares, which spares a square root: radii 1 and 2 with centres 3 apart give 9 <= 9, a
// touch.
bool sphereSphere(const WorldShape& a, const WorldShape& b) {
  const Vec3 d = b.centre - a.centre;
  const float r = a.radius + b.radius;
  return glm::dot(d, d) <= r * r;
}

bool sphereBox(const WorldShape& sphere, const WorldShape& box) {
  const Vec3 d = sphere.centre - box.centre;
  float distanceSquared = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float along = glm::dot(d, box.axes[i]);
    const float e = box.halfExtents[i];
    // How far the centre lies beyond the box's faces on this axis, 0 between them. With half
    // extent 2, a centre at 3 gives 1 and one at -3 gives -1; the squares add up to the squared
    // distance to the nearest point of the box.
    const float outside = along > e ? along - e : (along < -e ? along + e : 0.0f);
    distanceSquared += outside * outside;
  }
  return distanceSquared <= sphere.radius * sphere.radius;
}

// Separating axis test over the 15 candidate axes of two oriented boxes.
bool boxBox(const WorldShape& a, const WorldShape& b) {
  // Parallel edges make the cross-product axes degenerate; the epsilon keeps them harmless.
  constexpr float kEpsilon = 1e-6f;
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Row i, column j holds the cosine between a's axis i and b's axis j, so the tests below can
      // work in a's frame.
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
    }
  }
  const Vec3 d = b.centre - a.centre;
  const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  const Vec3& ea = a.halfExtents;
  const Vec3& eb = b.halfExtents;

  for (int i = 0; i < 3; ++i) {
    // On a's own axis its reach is just the half extent, as its other axes are perpendicular; b's
    // reach is the sum over its three axes.
    const float ra = ea[i];
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const float rb = eb[j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  // Axes a[i] x b[j].
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      // The axis is perpendicular to a[i] and b[j], so those two extents drop out. It is not
      // normalised: distance and reaches scale alike.
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// Solves t*t + 2bt + c = 0 for the smaller root. For radius 1 with the centre 5 ahead, b = -5, c =
// 24 and the discriminant is 1, so the distance is 4.
std::optional<ShapeHit> raySphere(const WorldShape& s, Vec3 origin, Vec3 direction,
                                  float maxDistance) {
  const Vec3 m = origin - s.centre;
  const float c = glm::dot(m, m) - s.radius * s.radius;
  if (c < 0.0f) return std::nullopt;  // starts inside
  const float b = glm::dot(m, direction);
  if (b > 0.0f) return std::nullopt;  // outside and pointing away
  const float discriminant = b * b - c;
  if (discriminant < 0.0f) return std::nullopt;
  const float distance = std::max(0.0f, -b - std::sqrt(discriminant));
  if (distance > maxDistance) return std::nullopt;
  const Vec3 point = origin + direction * distance;
  Vec3 normal = normalizeSafe(point - s.centre);
  if (normal == kVec3Zero) normal = -direction;  // a sphere of no size
  return ShapeHit{distance, normal};
}

// Clips the ray against the three pairs of parallel faces. The ray is inside the box between the
// latest entry and the earliest exit; if they cross, it misses.
std::optional<ShapeHit> rayBox(const WorldShape& box, Vec3 origin, Vec3 direction,
                               float maxDistance) {
  constexpr float kParallel = 1e-9f;
  const Vec3 m = origin - box.centre;
  float entry = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  Vec3 normal{0.0f};
  for (int i = 0; i < 3; ++i) {
    const float o = glm::dot(m, box.axes[i]);
    const float d = glm::dot(direction, box.axes[i]);
    const float e = box.halfExtents[i];
    // A ray parallel to these faces stays between them or outside them for its whole length, and
    // dividing by d would be meaningless.
    if (std::fabs(d) < kParallel) {
      if (o < -e || o > e) return std::nullopt;
      continue;
    }
    float near = (-e - o) / d;
    float far = (e - o) / d;
    if (near > far) std::swap(near, far);
    if (near > entry) {
      entry = near;
      // A ray moving along the positive axis enters through the negative face, and the other way
      // round.
      normal = d > 0.0f ? -box.axes[i] : box.axes[i];
    }
    exit = std::min(exit, far);
    if (entry > exit) return std::nullopt;
  }
  // Starting inside (entry behind the origin) is no hit, nor is a box wholly behind.
  if (entry < 0.0f || entry > maxDistance) return std::nullopt;
  return ShapeHit{entry, normal};
}

}  // namespace

WorldShape sphereShape(Vec3 centre, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.centre = centre;
  s.radius = std::fabs(radius);
  return s;
}

WorldShape boxShape(Vec3 centre, Quat rotation, Vec3 halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.centre = centre;
  s.halfExtents = glm::abs(halfExtents);
  s.axes = {rotate(rotation, kVec3Right), rotate(rotation, kVec3Up),
            rotate(rotation, kVec3Forward)};
  return s;
}

Aabb boundsOf(const WorldShape& shape) {
  Vec3 extent;
  if (shape.kind == ShapeKind::Sphere) {
    extent = Vec3(shape.radius);
  } else {
    const Vec3& e = shape.halfExtents;
    // A half extent of 1 on two axes turned 45 degrees in their plane reaches about 1.414 along
    // each world axis of that plane.
    extent = glm::abs(shape.axes[0]) * e.x + glm::abs(shape.axes[1]) * e.y +
             glm::abs(shape.axes[2]) * e.z;
  }
  return {shape.centre - extent, shape.centre + extent};
}

bool overlaps(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Sphere) {
    return b.kind == ShapeKind::Sphere ? sphereSphere(a, b) : sphereBox(a, b);
  }
  // sphereBox takes the sphere first, hence the swapped arguments.
  return b.kind == ShapeKind::Sphere ? sphereBox(b, a) : boxBox(a, b);
}

std::optional<ShapeHit> intersectRay(const WorldShape& shape, Vec3 origin, Vec3 direction,
                                     float maxDistance) {
  return shape.kind == ShapeKind::Sphere ? raySphere(shape, origin, direction, maxDistance)
                                         : rayBox(shape, origin, direction, maxDistance);
}

}  // namespace platform
