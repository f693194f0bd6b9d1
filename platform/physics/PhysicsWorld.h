// PhysicsWorld: the engine's physics service: fixed steps that move Rigidbodies and deliver
// trigger contacts, and ray casts against the colliders. Owned by the engine
// (installPhysics); colliders and bodies register themselves while they run. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Status.h"
#include "platform/core/math/Math.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/detail/SweepAndPrune.h"

namespace platform {

class Collider;
class Component;
class Rigidbody;
class Scene;
class SceneObject;

struct PhysicsSettings {
  float fixedTimeStep = 0.02f;  // seconds per step
  int maxStepsPerFrame = 8;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;  // what ray casts do with triggers unless told otherwise
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

// A frame's time runs at most maxStepsPerFrame steps; a longer backlog is dropped, so one
// slow frame never snowballs into ever more steps. Each step moves the dynamic bodies, then
// finds overlaps and delivers trigger contacts. A pair of colliders counts when at least one
// is a trigger; two solid colliders produce nothing (there is no collision response).
//
// Trigger contacts, per pair of colliders on different objects:
//   enter  on the first step they overlap;
//   stay   on every later step while they still overlap;
//   exit   on the first step they no longer do, or once one side leaves the world
//          (disabled, object deactivated): then only the side still in the world hears it.
//          A destroyed side cannot be named at the next step, so the other side hears its
//          exit when the destroy happens.
// Each is delivered to every enabled component of one object, then of the other (the
// collider that joined the world first goes first), each with the other collider. Within a
// step, exits come first, then enters, then stays, each in the order the pairs were formed
// (by when their colliders joined). Deliveries check their targets as they go, so a hook
// may destroy, disable or add anything.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(PhysicsSettings settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& settings() const { return settings_; }
  // Refused unless finite and above zero.
  Status setFixedTimeStep(float seconds);
  // Refused below 1.
  Status setMaxStepsPerFrame(int steps);
  void setGravity(Vec3 gravity) { settings_.gravity = gravity; }
  void setQueriesHitTriggers(bool hit) { settings_.queriesHitTriggers = hit; }
  // Which scenes may still hear the exits that a destroyed collider owes them. A scene
  // being unloaded (or an engine shutting down) should not: its objects are going too.
  // Without a filter every scene may.
  void setOpenSceneFilter(std::function<bool(const Scene&)> isOpen) {
    isOpenScene_ = std::move(isOpen);
  }

  // Adds a frame's time and runs the fixed steps it allows; returns how many ran. Negative
  // or non-finite frame times add nothing, and so does a call from inside a step.
  int advance(float frameSeconds);
  // Time carried over to the next frame, below one fixed step.
  double accumulatedTime() const { return accumulated_; }
  // One fixed step. Ignored when called from inside a delivery of this world.
  void step();
  std::uint64_t stepCount() const { return stepCount_; }

  // The nearest collider the ray enters within maxDistance, on a layer in the mask. The
  // direction need not be unit length; a zero direction hits nothing. A ray that starts
  // inside a collider does not hit that collider.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                    float maxDistance = kInfiniteDistance,
                                    LayerMask layerMask = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfiniteDistance,
                                    LayerMask layerMask = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  // Every collider the ray enters, nearest first.
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                     float maxDistance = kInfiniteDistance,
                                     LayerMask layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;

  std::size_t colliderCount() const { return colliderCount_; }
  std::size_t bodyCount() const { return bodies_.size(); }
  // Pairs in contact as of the last step.
  std::size_t contactCount() const { return contacts_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;

  // One collider's place in the world; kept until the step after it leaves, so its
  // contacts can end.
  struct Slot {
    Collider* collider = nullptr;  // null once it has left
    Ref<Collider> handle;
    const SceneObject* object = nullptr;
    std::uint64_t presence = 0;
    bool occupied = false;
  };
  struct Contact {
    std::uint64_t older = 0;  // presences, older first
    std::uint64_t newer = 0;
    std::uint32_t olderSlot = 0;
    std::uint32_t newerSlot = 0;
    bool olderIn = false;  // each side hears an exit only after it heard the enter
    bool newerIn = false;

    bool operator<(const Contact& o) const {
      return older != o.older ? older < o.older : newer < o.newer;
    }
  };
  enum class Phase : std::uint8_t { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    std::uint32_t contact;  // enter and stay: index into contacts_
    Ref<Collider> older;
    Ref<Collider> newer;
    bool olderIn = false;  // exit: which sides heard the enter
    bool newerIn = false;
    bool done = false;
  };

  void add(Collider& collider);
  void remove(Collider& collider);
  void forget(Collider& collider);
  void add(Rigidbody& body);
  void remove(Rigidbody& body);

  void integrate(float dt);
  void refreshShapes();
  void findContacts();
  void collectEvents();
  void freeLeftSlots();
  void deliverEvents();
  void deliverContact(const Event& event);
  void deliverExit(const Event& event);
  void deliver(Phase phase, Collider& receiver, const Ref<Collider>& other);
  void castRay(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
               QueryTriggers triggers, bool nearestOnly, std::vector<RaycastHit>& out) const;

  PhysicsSettings settings_;
  std::function<bool(const Scene&)> isOpenScene_;
  double accumulated_ = 0.0;
  std::uint64_t stepCount_ = 0;
  std::uint64_t lastPresence_ = 0;
  std::size_t colliderCount_ = 0;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> leftSlots_;  // left since the last step
  std::vector<WorldShape> shapes_;
  std::vector<detail::BroadProxy> proxies_;
  detail::SweepAndPrune broadPhase_;
  std::vector<detail::ProxyPair> candidates_;
  std::vector<Contact> contacts_;  // sorted; current as of the last step
  std::vector<Contact> found_;
  std::vector<Event> exits_;
  std::vector<Event> enters_;
  std::vector<Event> stays_;
  std::vector<Rigidbody*> bodies_;

  bool stepping_ = false;
  std::size_t delivering_ = 0;
  // One component list per nesting depth of deliveries (a hook's destroy can deliver).
  std::vector<std::unique_ptr<std::vector<Ref<Component>>>> receivers_;
};

}  // namespace platform
