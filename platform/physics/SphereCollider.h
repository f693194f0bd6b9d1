// SphereCollider: a sphere around a local centre. Its world radius is the radius times the
// largest of the object's lossy scale components, so a scaled object keeps a round shape.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

template <class T>
class TypeBuilder;

class SphereCollider : public Collider {
 public:
  static void describe(TypeBuilder<SphereCollider>& t);

  Vec3 centre() const { return centre_; }
  void setCentre(Vec3 centre) { centre_ = centre; }
  float radius() const { return radius_; }
  void setRadius(float radius) { radius_ = radius; }

  WorldShape worldShape() const override;

 private:
  Vec3 centre_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace platform
