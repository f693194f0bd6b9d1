// Rigidbody: a physics body that the fixed steps move. A dynamic body falls with the
// world's gravity (when useGravity) and moves by its velocity; a kinematic body moves only
// when its Transform is moved. There is no collision response: bodies pass through each
// other, and trigger contacts are all they produce. Can be added at run time; it joins the
// world while enabled and its object active. Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"

namespace platform {

class PhysicsWorld;
template <class T>
class TypeBuilder;

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  // A copy has the original's settings but is in no world yet.
  Rigidbody(const Rigidbody& other)
      : Component(other),
        useGravity_(other.useGravity_),
        isKinematic_(other.isKinematic_),
        velocity_(other.velocity_) {}
  ~Rigidbody() override;

  static void describe(TypeBuilder<Rigidbody>& t);

  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on) { useGravity_ = on; }
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool on) { isKinematic_ = on; }
  // World units per second.
  Vec3 velocity() const { return velocity_; }
  void setVelocity(Vec3 velocity) { velocity_ = velocity; }

  bool inWorld() const { return world_ != nullptr; }

  void onEnable() final;
  void onDisable() final;

 private:
  friend class PhysicsWorld;

  bool useGravity_ = true;
  bool isKinematic_ = false;
  Vec3 velocity_{0.0f};
  PhysicsWorld* world_ = nullptr;  // set while in the world
  std::uint32_t index_ = 0;
};

}  // namespace platform
