// Scene: owns its scene objects (in creation order) and their root order, and runs their
// per-frame passes when the engine asks. A scene is built first and made live after: its
// components wake only when it goes live, so references inside it resolve first.
// Destroying is deferred to the end of the frame (flushDestroyed); destroyImmediate exists
// for the rare case that needs it. Single-threaded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"

namespace platform {

class Context;

struct InstantiateOptions {
  Transform* parent = nullptr;
  // Local values stay relative to the new parent unless world values are asked for.
  bool keepWorldPose = false;
  std::optional<Vec3> position;  // world position of the clone
  std::optional<Quat> rotation;  // world rotation of the clone
};

class Scene {
 public:
  Scene(Context& context, std::string name, int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Context& context() const { return *context_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // Unique among the scenes of one run; never reused.
  std::uint64_t handle() const { return handle_; }

  bool isLive() const { return live_; }
  // Wakes every object of the scene, in creation order (awake, then onEnable).
  void goLive();

  SceneObject& createObject(std::string name = "New Object", Transform* parent = nullptr);
  std::vector<SceneObject*> rootObjects() const;
  std::size_t rootCount() const { return roots_.size(); }
  // The root at that place in root order, without the copy rootObjects() makes.
  SceneObject& rootAt(std::size_t index) const;
  // A root object by name, or a path from a root ("Canvas/Panel").
  SceneObject* find(std::string_view path) const;
  std::size_t objectCount() const;

  // Clones an object with all its children and components. Registered fields are copied
  // and references into the original's subtree point into the clone's.
  SceneObject& instantiate(const SceneObject& original, const InstantiateOptions& options = {});

  // Deferred: the object (and its children) or component goes away at the end of the frame.
  void destroy(SceneObject& object);
  void destroy(Component& component);
  void destroyImmediate(SceneObject& object);
  void destroyImmediate(Component& component);
  void flushDestroyed();

  // Moves a root object of another scene (with its subtree) to the end of this scene.
  void adopt(SceneObject& root);

  // While held, objects and components destroyed at once are unlinked and silent but their
  // memory stays until the hold ends, so code still on the stack (a frame hook whose
  // callback destroyed something) never touches freed memory. Holds nest.
  void holdFrees() { ++passDepth_; }
  void releaseFrees() { endPass(); }

  // Frame passes. Components that became running since the last pass start first.
  void runStarts();
  void runUpdates();
  void runLateUpdates();
  // Every component of every object, in frame order (for notifications).
  template <class F>
  void forEachComponent(F&& f) const;
  // Changes whenever an object or a component joins or leaves the scene, or the order of
  // forEachComponent changes otherwise; lists built from that order are rebuilt when it does.
  std::uint64_t structureVersion() const { return structureVersion_; }

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Component;

  void queueStart(Component& c);
  void forgetComponent(Component& c);
  void removeRoot(SceneObject& object);
  void takeObject(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> releaseObject(SceneObject& object);
  void structureChanged() {
    passListsDirty_ = true;
    ++structureVersion_;
  }
  void rebuildPassLists();
  void runPass(const std::vector<Component*>& list, void (Component::*hook)());
  void sweepHoles();
  void retire(std::unique_ptr<SceneObject> object);
  void retire(std::unique_ptr<Component> component);
  void endPass();
  struct CloneMap;
  SceneObject& cloneTree(const SceneObject& original, Transform* parent, CloneMap& map);
  void destroySubtree(SceneObject& object);

  Context* context_;
  std::string name_;
  int buildIndex_;
  std::uint64_t handle_;
  bool live_ = false;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null holes are swept
  std::size_t holes_ = 0;
  std::vector<Transform*> roots_;  // root order
  std::uint64_t nextOrder_ = 1;

  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  bool passListsDirty_ = true;
  std::uint64_t structureVersion_ = 0;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;
  std::vector<Ref<Object>> pendingDestroy_;
  int passDepth_ = 0;
  // Destroyed while a pass was running: kept until the pass ends so no pointer dangles.
  std::vector<std::unique_ptr<SceneObject>> retiredObjects_;
  std::vector<std::unique_ptr<Component>> retiredComponents_;
};

template <class F>
void Scene::forEachComponent(F&& f) const {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    SceneObject* o = objects_[i].get();
    if (o == nullptr) continue;
    for (std::size_t j = 0; j < o->components().size(); ++j) f(*o->components()[j]);
  }
}

}  // namespace platform
