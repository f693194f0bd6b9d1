// Transform: a scene object's position, rotation and scale relative to its parent, and its
// place in the hierarchy (parent, children in order). World values are derived from the
// chain of parents on demand. Angles are degrees; rotations follow the math conventions.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"

namespace platform {

enum class Space { Self, World };

namespace detail {
// Removes one entry, searching from the back, where departures usually happen.
inline void eraseLast(std::vector<Transform*>& list, const Transform* entry) {
  for (std::size_t i = list.size(); i > 0; --i) {
    if (list[i - 1] == entry) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i - 1));
      return;
    }
  }
}
}  // namespace detail

class Transform final : public Component {
 public:
  Transform() = default;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  void setLocalRotation(Quat r) { localRotation_ = glm::normalize(r); }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  void setLocalEulerAngles(Vec3 degrees) { localRotation_ = fromEuler(degrees); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return toEuler(rotation()); }
  // The scale in world space as far as a vector can hold it (exact without skew).
  Vec3 lossyScale() const;
  // Sets the local scale so that the world scale is `world`, axis by axis against the parent's
  // (an axis the parent flattens to nothing stays at 0).
  void setLossyScale(Vec3 world);
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
  void setPositionAndRotation(Vec3 world, Quat rotation);

  Vec3 forward() const { return rotate(rotation(), kVec3Forward); }
  Vec3 right() const { return rotate(rotation(), kVec3Right); }
  Vec3 up() const { return rotate(rotation(), kVec3Up); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const;  // rotation only
  Vec3 inverseTransformDirection(Vec3 world) const;

  void translate(Vec3 offset, Space space = Space::Self);
  // Turns by Euler angles about the object's own axes (Self) or the world axes.
  void rotateBy(Vec3 eulerDegrees, Space space = Space::Self);
  void rotateBy(Vec3 axis, float degrees, Space space = Space::Self);
  // Turns the object about a world point and axis: both its position and rotation change.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  void lookAt(Vec3 worldTarget, Vec3 worldUp = kVec3Up);

  Transform* parent() const { return parent_; }
  // Re-parents (null: to the scene root). With keepWorldPose the world position, rotation
  // and scale stay as they were; without it the local values stay. A parent in another
  // scene moves this object's subtree into that scene. Making an object its own ancestor
  // is refused.
  bool setParent(Transform* parent, bool keepWorldPose = true);
  std::size_t childCount() const { return children_.size(); }
  Transform& child(std::size_t index) const { return *children_[index]; }
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  void setAsLastSibling();
  void setAsFirstSibling() { setSiblingIndex(0); }
  bool isChildOf(const Transform& ancestor) const;
  // Detaches every child to the scene root (keeping world poses).
  void detachChildren();

 private:
  friend class Scene;
  friend class SceneObject;

  std::vector<Transform*>& siblings() const;

  Vec3 localPosition_ = kVec3Zero;
  Quat localRotation_ = quatIdentity();
  Vec3 localScale_ = kVec3One;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace platform
