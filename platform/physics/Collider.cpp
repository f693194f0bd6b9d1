#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace {
PhysicsWorld* worldOf(const Component& c) {
  return c.service<PhysicsWorld>();
}
}  // namespace

Collider::~Collider() {
  // Normally gone already (onDisable); a safety net for teardown paths without hooks.
  if (world_ != nullptr) world_->remove(*this);
}

const std::string& Collider::tag() const {
  return sceneObject().tag();
}

bool Collider::compareTag(std::string_view tag) const {
  return sceneObject().compareTag(tag);
}

int Collider::layer() const {
  return sceneObject().layer();
}

void Collider::onEnable() {
  if (PhysicsWorld* world = worldOf(*this)) world->add(*this);
}

void Collider::onDisable() {
  if (world_ != nullptr) world_->remove(*this);
}

void Collider::onDestroy() {
  // Once this collider is gone nothing can name it, so the other sides hear now.
  if (PhysicsWorld* world = worldOf(*this)) world->forget(*this);
}

Collider::WorldFrame Collider::worldFrame(Vec3 local) const {
  const Transform& t = transform();
  WorldFrame frame;
  if (t.parent() == nullptr) {
    // Most colliders sit at the root: their local values are their world values.
    frame.rotation = t.localRotation();
    frame.scale = t.localScale();
    frame.centre = t.localPosition() + rotate(frame.rotation, frame.scale * local);
    return frame;
  }
  const Mat4 m = t.localToWorldMatrix();
  frame.centre = multiplyPoint3x4(m, local);
  frame.rotation = t.rotation();
  // What remains of the world matrix once the rotation is undone is the scale (exact
  // without skew), as Transform::lossyScale computes it.
  const glm::mat3 unrotated = glm::transpose(glm::mat3_cast(frame.rotation)) * glm::mat3(m);
  frame.scale = {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
  return frame;
}

}  // namespace platform
