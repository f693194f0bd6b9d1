// Component: a behaviour attached to a scene object. The scene object owns its components;
// everything else refers to them through Ref<T>. The frame calls the lifecycle hooks below;
// a component overrides the ones it needs. The per-frame, late per-frame and drawing hooks are
// only called for types that override them, which makeComponent<T> detects at compile time;
// it also records the exact type, which getComponent<T> compares before any cast.
//
// Lifecycle: awake when its object is first active in the hierarchy; onEnable / onDisable
// as the component and its object become running or stop; start once, before its first
// update; onDestroy when it goes away (only if it was awake).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Status.h"

namespace platform {

class SceneObject;
class Transform;
class Scene;
class Engine;
class Log;
class Value;
class Collider;
class Camera;

class Component : public Object {
 public:
  Component() = default;
  // A copy has the original's settings but belongs to no object yet.
  Component(const Component& other)
      : Object(other), roles_(other.roles_), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& sceneObject() const { return *object_; }
  bool attached() const { return object_ != nullptr; }
  Transform& transform() const;
  Scene& scene() const;
  Context& context() const;
  Context* contextOrNull() const;
  Log& log() const;

  // The engine this component runs in. Only for a component attached to a scene of an
  // engine, which every running one is; anything else is a fault and asserts.
  Engine& engine() const;
  // The engine's service of type T, found through this component's context; null when the
  // component is not attached, its scene has no engine, or no such service is installed.
  template <class T>
  T* service() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and its object active in the hierarchy (and awake).
  bool isActiveAndEnabled() const { return running(); }

  template <class T>
  T* getComponent() const;

  // Stepped routines owned by this component's scene object; they end when the object
  // becomes inactive or goes away, or when this component is destroyed.
  RoutineId startRoutine(Routine routine);
  // Starts the registered operation `operation` (one that returns a Routine) by name.
  Status startRoutine(std::string_view operation, const Value& argument);
  Status startRoutine(std::string_view operation);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Calls the registered operation `operation` of this component after `delaySeconds` of
  // game time; cancelled when the component goes away.
  void invoke(std::string_view operation, float delaySeconds);
  void cancelInvoke(std::string_view operation);

  // Lifecycle hooks, called by the scene and the frame.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationQuit() {}
  virtual void onWillRenderObject(Camera& /*camera*/) {}
  virtual void onPostRender(Camera& /*camera*/) {}

  // The optional hooks a type overrides; a component made outside makeComponent<T> counts
  // as overriding every one.
  enum Hook : std::uint8_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookWillRenderObject = 4,
    kHookPostRender = 8,
  };
  std::uint8_t hooks() const { return hooks_; }
  bool started() const { return (frameState_ & kStarted) != 0; }

  // What the drawing step gathers, said by the types themselves (their constructors), so its
  // lists are built without a cast.
  enum Role : std::uint8_t { kRoleCamera = 1, kRoleRenderer = 2 };
  std::uint8_t roles() const { return roles_; }

  // The exact type of a component made by makeComponent<T> (addComponent<T>, the registry's
  // factories, clones), compared with typeKey<T>(); null for one made otherwise.
  const void* exactType() const { return exactType_; }
  template <class T>
  static const void* typeKey();

 protected:
  void addRole(Role role) { roles_ |= role; }

 private:
  friend class SceneObject;
  friend class Scene;

  static constexpr std::uint8_t kRunning = 1;  // awake, enabled, its object active
  static constexpr std::uint8_t kStarted = 2;
  bool running() const { return (frameState_ & kRunning) != 0; }
  void setRunning(bool on) { frameState_ = on ? frameState_ | kRunning : frameState_ & ~kRunning; }
  void markStarted() { frameState_ |= kStarted; }
  // Running and started: what the per-frame passes ask.
  bool ready() const { return (frameState_ & (kRunning | kStarted)) == (kRunning | kStarted); }

  template <class T, class... A>
  friend std::unique_ptr<T> makeComponent(A&&... args);

  SceneObject* object_ = nullptr;
  std::unique_ptr<Component> (*copy_)(const Component&) = nullptr;
  const void* exactType_ = nullptr;
  std::uint8_t hooks_ = 0xff;  // unknown type: call every hook
  std::uint8_t roles_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool startQueued_ = false;
};

template <class T>
T* Component::service() const {
  const Context* context = contextOrNull();
  return context != nullptr ? context->service<T>() : nullptr;
}

namespace detail {
// One address per type, never written: what Component::typeKey<T>() hands out.
template <class T>
struct ComponentTypeKey {
  static constexpr char key = 0;
};

// A drawing hook counts as overridden unless T plainly has the base's: one that is hidden
// from here (private) or overloaded is called, as for an unknown type.
template <class T>
constexpr bool overridesWillRenderObject() {
  if constexpr (requires { &T::onWillRenderObject; }) {
    return !std::is_same_v<decltype(&T::onWillRenderObject), void (Component::*)(Camera&)>;
  } else {
    return true;
  }
}
template <class T>
constexpr bool overridesPostRender() {
  if constexpr (requires { &T::onPostRender; }) {
    return !std::is_same_v<decltype(&T::onPostRender), void (Component::*)(Camera&)>;
  } else {
    return true;
  }
}

template <class T>
constexpr std::uint8_t hookMaskOf() {
  std::uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) {
    mask |= Component::kHookUpdate;
  }
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) {
    mask |= Component::kHookLateUpdate;
  }
  if constexpr (overridesWillRenderObject<T>()) mask |= Component::kHookWillRenderObject;
  if constexpr (overridesPostRender<T>()) mask |= Component::kHookPostRender;
  return mask;
}
}  // namespace detail

template <class T>
const void* Component::typeKey() {
  return &detail::ComponentTypeKey<T>::key;
}

// Makes a component of type T ready to attach: the frame knows which hooks it overrides
// and how to copy it when a scene object is cloned.
template <class T, class... A>
std::unique_ptr<T> makeComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "makeComponent<T>: T must derive from Component");
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  c->hooks_ = detail::hookMaskOf<T>();
  c->exactType_ = Component::typeKey<T>();
  if constexpr (std::is_copy_constructible_v<T>) {
    c->copy_ = [](const Component& original) -> std::unique_ptr<Component> {
      auto copy = std::make_unique<T>(static_cast<const T&>(original));
      copy->hooks_ = detail::hookMaskOf<T>();
      copy->exactType_ = Component::typeKey<T>();
      copy->copy_ = original.copy_;
      return copy;
    };
  }
  return c;
}

}  // namespace platform
