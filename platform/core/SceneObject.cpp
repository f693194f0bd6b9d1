/*
 * Keeps a scene object's components in step with its active state, and searches and moves its
 * hierarchy. Activity flows downwards: refreshActive compares the computed state with the stored
 * one, runs the component hooks on a change, then recurses into the children. A component gets
 * awake once, then onEnable, and is then queued with the scene for its start. Hooks run in the
 * middle of these walks, so flags are written before a hook and read again after it.
 */
#include "platform/core/SceneObject.h"

#include <cassert>

#include "platform/core/Context.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace platform {

// The Transform skips addComponent and is marked awoken by hand, because the activation walk
// starts at index 1 and never reaches it.
SceneObject::SceneObject(Scene& scene, std::string name) : Object(std::move(name)), scene_(&scene) {
  auto transform = makeComponent<Transform>();
  transform->object_ = this;
  transform->awoken_ = true;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

detail::TypeRelations& SceneObject::typeRelations() const {
  return scene_->context().typeRelations();
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive();
}

// An unchanged result ends the walk, since children depend on this flag alone from above. Under an
// inactive parent, setActive(true) still computes false, so no hook runs.
void SceneObject::refreshActive() {
  const Transform* parent = transform_->parent_;
  const bool now = !constructing_ && activeSelf_ &&
                   (parent ? parent->sceneObject().activeInHierarchy_ : scene_->isLive());
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Hooks may change the hierarchy: walk by index and stop once the state flips back.
  for (std::size_t i = 1; i < components_.size() && activeInHierarchy_ == now; ++i) {
    if (now) {
      activateComponent(*components_[i]);
    } else {
      deactivateComponent(*components_[i]);
    }
  }
  if (!now) {
    if (RoutineScheduler* scheduler = scene_->context().scheduler()) scheduler->stopAll(*this);
  }
  for (std::size_t i = 0; i < transform_->children_.size(); ++i) {
    transform_->children_[i]->sceneObject().refreshActive();
  }
}

void SceneObject::activateComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
    // awake may have deactivated the object or detached the component; onEnable must not follow
    // then.
    if (!activeInHierarchy_ || c.object_ != this) return;
  }
  if (c.enabled_ && !c.running()) {
    c.setRunning(true);
    c.onEnable();
    // onEnable may have stopped the component again, and one that has started is not queued twice.
    if (!c.started() && c.running()) scene_->queueStart(c);
  }
}

void SceneObject::deactivateComponent(Component& c) {
  if (!c.running()) return;
  // Cleared before the hook, so a nested deactivation from onDisable returns at the check above.
  c.setRunning(false);
  c.onDisable();
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
  assert(component && "addComponent needs a component");
  assert(component->object_ == nullptr && "a component belongs to one object");
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  ++componentsVersion_;
  scene_->structureChanged();
  if (activeInHierarchy_) activateComponent(c);
  return c;
}

SceneObject* SceneObject::parent() const {
  return transform_->parent_ ? &transform_->parent_->sceneObject() : nullptr;
}

std::size_t SceneObject::childCount() const {
  return transform_->children_.size();
}

SceneObject& SceneObject::child(std::size_t index) const {
  return transform_->children_[index]->sceneObject();
}

// Each part takes the first direct child of that name and never backtracks: with two children
// called Panel, "Panel/Bar" looks in the first alone. Empty parts are skipped, and an empty path
// gives null.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (std::size_t i = 0; i < at->childCount(); ++i) {
      if (at->child(i).name() == part) {
        next = &at->child(i);
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::findInDescendants(std::string_view name) const {
  for (std::size_t i = 0; i < childCount(); ++i) {
    SceneObject& c = child(i);
    if (c.name() == name) return &c;
    if (SceneObject* deeper = c.findInDescendants(name)) return deeper;
  }
  return nullptr;
}

void SceneObject::moveToScene(Scene& target) {
  if (scene_ == &target) return;
  Scene& from = *scene_;
  // This local owns the object between the two scenes; pending starts change queues along with it.
  std::unique_ptr<SceneObject> self = from.releaseObject(*this);
  for (std::size_t i = 1; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.startQueued_) {
      from.forgetComponent(c);
      target.queueStart(c);
    }
  }
  scene_ = &target;
  target.takeObject(std::move(self));
  for (std::size_t i = 0; i < transform_->children_.size(); ++i) {
    transform_->children_[i]->sceneObject().moveToScene(target);
  }
}

}  // namespace platform
