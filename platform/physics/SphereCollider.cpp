/*
 * Registers the sphere's fields and builds its world shape afresh from the object's frame on each
 * call.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.name("SphereCollider");
  t.field("centre", &SphereCollider::centre_);
  t.field("radius", &SphereCollider::radius_);
  t.field<bool>("isTrigger", &SphereCollider::isTrigger_);
}

WorldShape SphereCollider::worldShape() const {
  const WorldFrame frame = worldFrame(centre_);
  const Vec3 s = glm::abs(frame.scale);
  // Radius 0.5 under scale (1, -3, 2) gives 1.5; absolute values keep mirrored scales from
  // shrinking it.
  return sphereShape(frame.centre, std::fabs(radius_) * std::max({s.x, s.y, s.z}));
}

}  // namespace platform
