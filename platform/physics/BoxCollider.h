// BoxCollider: a box of a local size around a local centre, turned with the object; its
// world size is the size times the object's lossy scale.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

template <class T>
class TypeBuilder;

class BoxCollider : public Collider {
 public:
  static void describe(TypeBuilder<BoxCollider>& t);

  Vec3 centre() const { return centre_; }
  void setCentre(Vec3 centre) { centre_ = centre; }
  // Full edge lengths, not half extents.
  Vec3 size() const { return size_; }
  void setSize(Vec3 size) { size_ = size; }

  WorldShape worldShape() const override;

 private:
  Vec3 centre_{0.0f};
  Vec3 size_{1.0f};
};

}  // namespace platform
