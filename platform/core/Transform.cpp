/*
 * Stores only local values and derives world ones by walking up the parents at each call, so
 * nothing is cached and a change to an ancestor shows at once. World setters work the other way,
 * converting through the parent's inverse into local values. The hierarchy is kept twice, as
 * parent_ and as an ordered list held by the parent or, for a root, by the scene; setParent keeps
 * both in agreement.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
// Gives 0 for a zero divisor, so a flattened parent axis puts no infinity or NaN into the local
// scale.
float safeDivide(float a, float b) {
  return b == 0.0f ? 0.0f : a / b;
}
}  // namespace

Mat4 Transform::localToWorldMatrix() const {
  // The parent's matrix stands on the left, so a point gets the local transform first and the
  // outermost ancestor's last.
  const Mat4 local = trs(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
  return inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
  return parent_ ? multiplyPoint3x4(parent_->localToWorldMatrix(), localPosition_) : localPosition_;
}

// Normalized at each level so that rounding errors don't build up along the chain.
Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
  if (parent_ == nullptr) return localScale_;
  // Undo the world rotation from the world matrix; what is left on the diagonal is scale.
  const glm::mat3 world(localToWorldMatrix());
  // The transpose of a rotation matrix is its inverse.
  const glm::mat3 unrotated = glm::transpose(glm::mat3_cast(rotation())) * world;
  return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

void Transform::setPosition(Vec3 world) {
  localPosition_ = parent_ ? multiplyPoint3x4(parent_->worldToLocalMatrix(), world) : world;
}

void Transform::setRotation(Quat world) {
  localRotation_ = glm::normalize(parent_ ? inverse(parent_->rotation()) * world : world);
}

void Transform::setPositionAndRotation(Vec3 world, Quat rotation) {
  setPosition(world);
  setRotation(rotation);
}

Vec3 Transform::transformPoint(Vec3 local) const {
  return multiplyPoint3x4(localToWorldMatrix(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  return multiplyPoint3x4(worldToLocalMatrix(), world);
}

Vec3 Transform::transformDirection(Vec3 local) const {
  return rotate(rotation(), local);
}

Vec3 Transform::inverseTransformDirection(Vec3 world) const {
  return rotate(inverse(rotation()), world);
}

void Transform::translate(Vec3 offset, Space space) {
  if (space == Space::Self) offset = transformDirection(offset);
  setPosition(position() + offset);
}

void Transform::rotateBy(Vec3 eulerDegrees, Space space) {
  const Quat turn = fromEuler(eulerDegrees);
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * turn);
  } else {
    setRotation(turn * rotation());
  }
}

void Transform::rotateBy(Vec3 axis, float degrees, Space space) {
  const Quat turn = angleAxis(degrees, axis);
  setRotation(space == Space::Self ? rotation() * turn : turn * rotation());
}

// The offset from the point is turned, then added back: an object at (3,0,0) making a half turn
// about the y axis through (1,0,0) has offset (2,0,0), which becomes (-2,0,0), and lands at
// (-1,0,0).
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  const Quat turn = angleAxis(degrees, axis);
  setPosition(point + rotate(turn, position() - point));
  setRotation(turn * rotation());
}

void Transform::lookAt(Vec3 worldTarget, Vec3 worldUp) {
  const Vec3 direction = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::dot(direction, direction) == 0.0f) return;
  setRotation(lookRotation(direction, worldUp));
}

std::vector<Transform*>& Transform::siblings() const {
  return parent_ ? parent_->children_ : sceneObject().scene().roots_;
}

// Counts the transform as its own child, which is how setParent also refuses an object as its own
// parent.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// For example, a world scale of 6 under a parent scale of 2 stores 3.
void Transform::setLossyScale(Vec3 world) {
  const Vec3 parentScale = parent_ ? parent_->lossyScale() : kVec3One;
  localScale_ = {safeDivide(world.x, parentScale.x), safeDivide(world.y, parentScale.y),
                 safeDivide(world.z, parentScale.z)};
}

bool Transform::setParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return true;
  if (parent != nullptr && parent->isChildOf(*this)) return false;

  // The world pose must be read before parent_ changes, as it is derived from the old chain.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();

  // siblings() follows parent_ and the scene, so the entry leaves the old list before either
  // changes and joins the new one after both have.
  detail::eraseLast(siblings(), this);
  parent_ = parent;
  SceneObject& self = sceneObject();
  Scene& targetScene = parent ? parent->sceneObject().scene() : self.scene();
  if (&targetScene != &self.scene()) self.moveToScene(targetScene);
  siblings().push_back(this);

  if (keepWorldPose) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    setLossyScale(worldScale);
  }
  // The new parent may differ in activity; hooks run only now, with links and pose complete.
  self.refreshActive();
  return true;
}

std::size_t Transform::siblingIndex() const {
  const auto& list = siblings();
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::setSiblingIndex(std::size_t index) {
  auto& list = siblings();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the removal: in a list of 3, index 3 becomes 2, the last place. setAsLastSibling
  // relies on this.
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::setAsLastSibling() {
  setSiblingIndex(siblings().size());
}

// Each setParent call takes the child out of children_, which ends the loop; starting at the front
// keeps the children's order at the root.
void Transform::detachChildren() {
  while (!children_.empty()) children_.front()->setParent(nullptr, true);
}

}  // namespace platform
