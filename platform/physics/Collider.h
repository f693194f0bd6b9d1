// Collider: a shape on a scene object that takes part in trigger contacts and ray casts.
// Its world shape follows the object's Transform (position, rotation, lossy scale); its tag
// and layer are the object's. A collider is in the physics world while it is enabled and
// its object is active; trigger contacts are delivered to every enabled component of both
// objects through the Component hooks. Owned by its scene object like any component; the
// world only refers to it. Main thread only.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/Geometry.h"

namespace platform {

class PhysicsWorld;
class SceneObject;

class Collider : public Component {
 public:
  Collider() = default;
  // A copy has the original's settings but is in no world yet.
  Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger) { isTrigger_ = trigger; }

  const std::string& tag() const;
  bool compareTag(std::string_view tag) const;
  int layer() const;

  // In a physics world now (enabled, its object active and a world installed).
  bool inWorld() const { return presence_ != 0; }

  // The shape in world space as the object's Transform places it now.
  virtual WorldShape worldShape() const = 0;

  void onEnable() final;
  void onDisable() final;
  void onDestroy() final;

 protected:
  // Where local point `local` of the object lies in the world, and the object's world
  // rotation and lossy scale: what a shape needs from the Transform, in one walk.
  struct WorldFrame {
    Vec3 centre{0.0f};
    Quat rotation = quatIdentity();
    Vec3 scale{1.0f};
  };
  WorldFrame worldFrame(Vec3 local) const;

  bool isTrigger_ = false;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;  // set while in the world
  std::uint32_t slot_ = 0;
  std::uint64_t presence_ = 0;      // this stay in the world; 0 while out of it
  std::uint64_t lastPresence_ = 0;  // the latest stay, kept after leaving
};

}  // namespace platform
