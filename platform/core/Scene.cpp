/*
 * Owns a scene's objects in slots, keeps its roots in a separate list, and runs start, update and
 * late-update hooks over raw component pointers. Structural changes mark the pass lists dirty, and
 * the next pass rebuilds them. Destruction goes in stages: hooks run, the object is unlinked, its
 * handles are emptied, then its memory is freed, or parked while passDepth_ is above zero. Cloning
 * builds the whole tree first, then copies fields with references remapped, and wakes the result
 * last.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/core/Context.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Transform.h"

namespace platform {

// Filled by cloneTree and read by instantiate: components lists the pairs whose fields are still
// to be copied, and remap leads from an original object, transform or component to its copy.
struct Scene::CloneMap {
  std::vector<std::pair<const Component*, Component*>> components;
  std::unordered_map<const Object*, Object*> remap;
};

namespace {
// A reference with no entry in remap is left alone, so a list holding a child of the original and
// an outside object ends up with the child's clone and the same outside object.
void remapValue(Value& value, const std::unordered_map<const Object*, Object*>& remap) {
  if (Ref<Object>* ref = value.get<Ref<Object>>()) {
    auto it = remap.find(ref->get());
    if (it != remap.end()) *ref = Ref<Object>(it->second);
  } else if (Value::List* list = value.get<Value::List>()) {
    for (Value& item : *list) remapValue(item, remap);
  }
}
}  // namespace

Scene::Scene(Context& context, std::string name, int buildIndex)
    : context_(&context),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      handle_(context.nextObjectId()) {}

Scene::~Scene() {
  // From the back: each root then leaves the end of the root list, which costs nothing.
  while (!roots_.empty()) destroyImmediate(roots_.back()->sceneObject());
  // If a hold is still open, the loop above parks objects here instead of freeing them.
  retiredObjects_.clear();
  retiredComponents_.clear();
}

void Scene::goLive() {
  if (live_) return;
  live_ = true;
  // Walks a copy, because hooks run on waking may create roots, and growth of roots_ would
  // invalidate the iteration.
  const std::vector<Transform*> roots = roots_;
  for (Transform* root : roots) root->sceneObject().refreshActive();
}

std::vector<SceneObject*> Scene::rootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (Transform* t : roots_) out.push_back(&t->sceneObject());
  return out;
}

// The index must be below rootCount(); it is not checked here.
SceneObject& Scene::rootAt(std::size_t index) const {
  return roots_[index]->sceneObject();
}

std::size_t Scene::objectCount() const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

void Scene::takeObject(std::unique_ptr<SceneObject> object) {
  object->order_ = nextOrder_++;
  // The slot lets releaseObject find the object without a search. It holds until sweepHoles
  // renumbers.
  object->slot_ = objects_.size();
  objects_.push_back(std::move(object));
  structureChanged();
}

std::unique_ptr<SceneObject> Scene::releaseObject(SceneObject& object) {
  if (object.slot_ >= objects_.size() || objects_[object.slot_].get() != &object) return nullptr;
  structureChanged();
  ++holes_;
  return std::move(objects_[object.slot_]);  // leaves a hole, swept later
}

// Survivors keep their order, so the pass lists stay valid, but slots must be renumbered: [A,
// null, C] becomes [A, C] and C's slot goes from 2 to 1.
void Scene::sweepHoles() {
  holes_ = 0;
  std::erase_if(objects_, [](const auto& o) { return o == nullptr; });
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

SceneObject& Scene::createObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& object = *owned;
  takeObject(std::move(owned));
  roots_.push_back(&object.transform());
  if (parent != nullptr) object.transform().setParent(parent, false);
  object.refreshActive();
  return object;
}

// For "Canvas/Panel" the slash is at 6, so the root must be named "Canvas" and "Panel" is looked
// up below it. Root names may repeat: when one root lacks the rest of the path, the next root of
// that name is tried.
SceneObject* Scene::find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Transform* root : roots_) {
    SceneObject& object = root->sceneObject();
    if (object.name() != rootName) continue;
    if (slash == std::string_view::npos) return &object;
    if (SceneObject* found = object.find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// Copies parent first, then recurses into the children in order. Each copy is marked constructing_
// and linked directly into its parent's children or the roots, and stays so marked until
// instantiate has filled in the fields.
SceneObject& Scene::cloneTree(const SceneObject& original, Transform* parent, CloneMap& map) {
  auto owned = std::make_unique<SceneObject>(*this, original.name());
  SceneObject& copy = *owned;
  takeObject(std::move(owned));
  copy.constructing_ = true;
  copy.activeSelf_ = original.activeSelf_;
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  Transform& from = original.transform();
  Transform& to = copy.transform();
  to.localPosition_ = from.localPosition_;
  to.localRotation_ = from.localRotation_;
  to.localScale_ = from.localScale_;
  if (parent != nullptr) {
    to.parent_ = parent;
    parent->children_.push_back(&to);
  } else {
    roots_.push_back(&to);
  }
  map.remap.emplace(&original, &copy);
  map.remap.emplace(&from, &to);

  const Registry& registry = context_->registry();
  // Starts at 1 because the transform comes with the new object and was copied above.
  for (std::size_t i = 1; i < original.components_.size(); ++i) {
    const Component& source = *original.components_[i];
    const TypeInfo* type = registry.typeOf(source);
    std::unique_ptr<Component> made;
    // A registered factory is preferred over the component's own copy function. With neither, the
    // component is left out of the clone, and since it gets no remap entry, references to it keep
    // pointing at the original.
    if (type != nullptr && type->create) {
      made = type->create();
    } else if (source.copy_ != nullptr) {
      made = source.copy_(source);
    }
    if (!made) {
      context_->log().error("cannot clone a component of '" + original.name() +
                            "': its type is neither registered nor copyable");
      continue;
    }
    made->enabled_ = source.enabled_;
    made->setName(source.name());
    made->object_ = &copy;
    map.remap.emplace(&source, made.get());
    map.components.emplace_back(&source, made.get());
    copy.components_.push_back(std::move(made));
    ++copy.componentsVersion_;
    structureChanged();
  }
  for (std::size_t i = 0; i < from.children_.size(); ++i) {
    cloneTree(from.children_[i]->sceneObject(), &to, map);
  }
  return copy;
}

SceneObject& Scene::instantiate(const SceneObject& original, const InstantiateOptions& options) {
  Scene& target = options.parent ? options.parent->sceneObject().scene() : *this;
  // The clone must be owned by its parent's scene, so that scene does the whole job.
  if (&target != this) return target.instantiate(original, options);

  CloneMap map;
  SceneObject& root = cloneTree(original, nullptr, map);
  root.setName(original.name() + "(Clone)");

  // Fields are copied once the whole tree exists, so references inside it can be remapped.
  const Registry& registry = context_->registry();
  for (auto [source, made] : map.components) {
    const TypeInfo* type = registry.typeOf(*source);
    // Without registered fields, the component keeps what its copy function gave it.
    if (type == nullptr) continue;
    for (const FieldInfo& field : type->fields) {
      Value value = field.get(*source);
      remapValue(value, map.remap);
      (void)field.set(*made, value);
    }
  }

  // Later steps override earlier ones: local values under the parent, then the original's world
  // pose if asked for, then the explicit position and rotation. With keepWorldPose and only a
  // position given, the rotation is still the original's.
  Transform& t = root.transform();
  if (options.parent != nullptr) {
    t.setParent(options.parent, false);
    if (options.keepWorldPose) {
      t.setPosition(original.transform().position());
      t.setRotation(original.transform().rotation());
    }
  }
  if (options.position) t.setPosition(*options.position);
  if (options.rotation) t.setRotation(*options.rotation);

  // Wake the clone only now, as one piece.
  std::vector<SceneObject*> stack{&root};
  // The flag is cleared on the whole tree before the single refreshActive, so no object is still
  // marked as constructing when the first hook runs.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->constructing_ = false;
    for (Transform* c : o->transform_->children_) stack.push_back(&c->sceneObject());
  }
  root.refreshActive();
  return root;
}

void Scene::destroy(SceneObject& object) {
  if (object.isDestroyPending()) return;
  object.markDestroyPending();
  // Queued as a handle, not a pointer, so an object destroyed at once before the flush simply
  // reads empty there.
  pendingDestroy_.emplace_back(&object);
}

void Scene::destroy(Component& component) {
  if (component.isDestroyPending()) return;
  if (dynamic_cast<Transform*>(&component) != nullptr) {
    context_->log().error("a Transform cannot be destroyed; destroy its scene object instead");
    return;
  }
  component.markDestroyPending();
  if (component.attached()) ++component.sceneObject().componentsVersion_;
  pendingDestroy_.emplace_back(&component);
}

void Scene::flushDestroyed() {
  // onDestroy hooks may destroy more: keep going until nothing is pending.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    // Hooks append to pendingDestroy_, so the batch is taken out before iterating. If a parent and
    // its child are both queued, destroying the parent empties the child's handle and the child is
    // skipped.
    batch.swap(pendingDestroy_);
    for (const Ref<Object>& ref : batch) {
      Object* target = ref.get();
      if (target == nullptr) continue;
      if (auto* object = dynamic_cast<SceneObject*>(target)) {
        // The object may have been adopted by another scene since it was queued, so its current
        // scene is asked.
        object->scene().destroyImmediate(*object);
      } else if (auto* component = dynamic_cast<Component*>(target)) {
        component->scene().destroyImmediate(*component);
      }
    }
  }
  // Holes stay while a pass or hold is open, so slots do not shift under code walking objects_ by
  // index.
  if (passDepth_ == 0 && holes_ > 0) sweepHoles();
}

void Scene::destroySubtree(SceneObject& object) {
  // onDestroy for every component that woke, parent first, then children.
  for (std::size_t i = 1; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    // Components that never woke get no onDestroy.
    if (c.awoken_) c.onDestroy();
  }
  for (std::size_t i = 0; i < object.transform_->children_.size(); ++i) {
    destroySubtree(object.transform_->children_[i]->sceneObject());
  }
}

void Scene::destroyImmediate(SceneObject& object) {
  if (&object.scene() != this) {
    object.scene().destroyImmediate(object);
    return;
  }
  // Stop first (onDisable, routines), then onDestroy, then unlink and free.
  object.constructing_ = true;
  // Runs while the subtree is still linked and its handles still resolve, so the hooks can reach
  // their neighbours.
  object.refreshActive();
  destroySubtree(object);

  Transform& t = object.transform();
  detail::eraseLast(t.siblings(), &t);
  t.parent_ = nullptr;

  RoutineScheduler* scheduler = context_->scheduler();
  std::vector<SceneObject*> stack{&object};
  // Collected first, so no destructor runs until every handle into the subtree reads empty.
  std::vector<std::unique_ptr<SceneObject>> freed;
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (Transform* c : o->transform_->children_) stack.push_back(&c->sceneObject());
    for (auto& c : o->components_) {
      // pendingStart_ holds raw pointers, so the component must leave it before it is freed.
      forgetComponent(*c);
      if (scheduler) scheduler->stopAll(*c);
      c->detachHandles();
    }
    o->detachHandles();
    freed.push_back(o->scene().releaseObject(*o));
  }
  for (auto& o : freed) retire(std::move(o));
}

// The component is deactivated and told onDestroy while still attached and reachable. Only then do
// the start queue and scheduler drop it, its handles go empty and it leaves the object's list.
void Scene::destroyImmediate(Component& component) {
  SceneObject& object = component.sceneObject();
  if (&object.scene() != this) {
    object.scene().destroyImmediate(component);
    return;
  }
  if (dynamic_cast<Transform*>(&component) != nullptr) {
    context_->log().error("a Transform cannot be destroyed; destroy its scene object instead");
    return;
  }
  object.deactivateComponent(component);
  if (component.awoken_) component.onDestroy();
  forgetComponent(component);
  if (RoutineScheduler* scheduler = context_->scheduler()) scheduler->stopAll(component);
  component.detachHandles();
  auto& list = object.components_;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it == list.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  list.erase(it);
  ++object.componentsVersion_;
  // updaters_ and lateUpdaters_ may still hold this pointer; marking them dirty makes the next
  // pass rebuild them before reading it.
  structureChanged();
  retire(std::move(owned));
}

void Scene::adopt(SceneObject& root) {
  if (&root.scene() == this) return;
  Transform& t = root.transform();
  // A child is first detached and becomes a root of its old scene, where the next line expects to
  // find it. That removal must precede moveToScene, after which root.scene() is this scene.
  if (t.parent_ != nullptr) t.setParent(nullptr, true);
  detail::eraseLast(root.scene().roots_, &t);
  root.moveToScene(*this);
  roots_.push_back(&t);
  root.refreshActive();
}

void Scene::queueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.push_back(&c);
}

// Clearing the flag also covers a component already swapped into startBatch_, which is not
// searched here: runStarts skips entries whose flag is off.
void Scene::forgetComponent(Component& c) {
  if (!c.startQueued_) return;
  c.startQueued_ = false;
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &c),
                      pendingStart_.end());
}

// At depth zero nothing takes the object over, so it is freed as the parameter goes out of scope.
void Scene::retire(std::unique_ptr<SceneObject> object) {
  if (passDepth_ > 0) retiredObjects_.push_back(std::move(object));
}

void Scene::retire(std::unique_ptr<Component> component) {
  if (passDepth_ > 0) retiredComponents_.push_back(std::move(component));
}

void Scene::endPass() {
  // With a hold around a pass, depth drops from 2 to 1 and nothing is freed; the drop from 1 to 0
  // frees everything parked.
  if (--passDepth_ > 0) return;
  retiredObjects_.clear();
  retiredComponents_.clear();
}

void Scene::rebuildPassLists() {
  updaters_.clear();
  lateUpdaters_.clear();
  // Walking objects_ in slot order makes hooks run in creation order, and within an object in
  // component order.
  for (const auto& o : objects_) {
    if (o == nullptr) continue;
    for (std::size_t i = 1; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->hooks_ & Component::kHookUpdate) updaters_.push_back(c);
      if (c->hooks_ & Component::kHookLateUpdate) lateUpdaters_.push_back(c);
    }
  }
  passListsDirty_ = false;
}

void Scene::runStarts() {
  if (pendingStart_.empty()) return;
  // Components queued by a start() go into the emptied pendingStart_ and wait for the next
  // runStarts.
  startBatch_.swap(pendingStart_);
  ++passDepth_;
  for (std::size_t i = 0; i < startBatch_.size(); ++i) {
    Component* c = startBatch_[i];
    if (!c->startQueued_) continue;  // forgotten while the batch ran
    c->startQueued_ = false;
    // One that stopped running before its turn is dropped with its flag off, so it can be queued
    // again later.
    if (c->running() && !c->started()) {
      c->markStarted();
      c->start();
    }
  }
  startBatch_.clear();
  endPass();
}

void Scene::runPass(const std::vector<Component*>& list, void (Component::*hook)()) {
  // Must precede the count: list refers to one of the vectors that this refills.
  if (passListsDirty_) rebuildPassLists();
  ++passDepth_;
  // Components made during the pass wait for the next one; removed ones stay readable.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // Checked at each turn, since an earlier hook may have disabled or destroyed this component.
    if (c->ready()) (c->*hook)();
  }
  endPass();
}

void Scene::runUpdates() {
  runPass(updaters_, &Component::update);
}

void Scene::runLateUpdates() {
  runPass(lateUpdaters_, &Component::lateUpdate);
}

}  // namespace platform
