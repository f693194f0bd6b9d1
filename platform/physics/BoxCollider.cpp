/*
 * Describes the box's fields to the type registry and turns its local centre and size into an
 * oriented world box.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  t.name("BoxCollider");
  t.field("centre", &BoxCollider::centre_);
  t.field("size", &BoxCollider::size_);
  t.field<bool>("isTrigger", &BoxCollider::isTrigger_);
}

WorldShape BoxCollider::worldShape() const {
  const WorldFrame frame = worldFrame(centre_);
  // Size 2 under scale -3 gives half extent 3.
  return boxShape(frame.centre, frame.rotation, 0.5f * glm::abs(size_ * frame.scale));
}

}  // namespace platform
