/*
 * Turns frame time into fixed steps and reports which colliders began, kept or ended touching. A
 * step moves the bodies, recomputes the shapes, finds the touching pairs, compares them with the
 * pairs of the step before and then calls the component hooks. Colliders live in numbered slots,
 * and each stay in the world gets its own presence number, by which pairs are identified and
 * sorted. Hooks may change the world while they run, so delivery works on handles and checks
 * presences again before each call. Ray casts bypass the step's data and ask each collider for its
 * current shape.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

// Keeps a counter raised for a scope, also when a hook throws.
struct Raise {
  explicit Raise(std::size_t& counter) : counter_(counter) { ++counter_; }
  ~Raise() { --counter_; }
  Raise(const Raise&) = delete;
  Raise& operator=(const Raise&) = delete;
  std::size_t& counter_;
};

// Clears the flag on leaving, also when a hook throws. It does not restore an earlier value, so
// step() tests the flag before raising it.
struct Flag {
  explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
  ~Flag() { flag_ = false; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;
  bool& flag_;
};

}  // namespace

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : settings_(settings) {
  // Written as a negated comparison so that NaN is caught too; such a step falls back to the
  // default.
  if (!(settings_.fixedTimeStep > 0.0f) || !std::isfinite(settings_.fixedTimeStep)) {
    settings_.fixedTimeStep = PhysicsSettings{}.fixedTimeStep;
  }
  settings_.maxStepsPerFrame = std::max(1, settings_.maxStepsPerFrame);
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders and bodies that outlive the world must not keep pointing at it: a collider's
  // destructor calls remove() through world_ when that is set.
  for (Slot& s : slots_) {
    if (s.collider != nullptr) {
      s.collider->world_ = nullptr;
      s.collider->presence_ = 0;
    }
  }
  for (Rigidbody* body : bodies_) body->world_ = nullptr;
}

Status PhysicsWorld::setFixedTimeStep(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    return Status::fail("the fixed time step must be a number of seconds above zero");
  }
  settings_.fixedTimeStep = seconds;
  return Status::ok();
}

Status PhysicsWorld::setMaxStepsPerFrame(int steps) {
  if (steps < 1) return Status::fail("at least one physics step per frame is needed");
  settings_.maxStepsPerFrame = steps;
  return Status::ok();
}

// With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over to the next frame.
int PhysicsWorld::advance(float frameSeconds) {
  if (!(frameSeconds > 0.0f) || !std::isfinite(frameSeconds) || stepping_) return 0;
  accumulated_ += frameSeconds;
  const double stepSeconds = settings_.fixedTimeStep;
  // Frame times in float rarely add up to an exact multiple of the step.
  const double tolerance = stepSeconds * 1e-5;
  int steps = 0;
  while (accumulated_ + tolerance >= stepSeconds && steps < settings_.maxStepsPerFrame) {
    accumulated_ -= stepSeconds;
    step();
    ++steps;
  }
  // Past the cap the backlog is dropped: catching up would only make the next frame slower.
  if (accumulated_ + tolerance >= stepSeconds) {
    // With a step of 0.02 and a cap of 8, a frame of 0.51 uses up 0.16; of the 0.35 left, the
    // part-step of 0.01 stays and 17 whole steps are dropped.
    accumulated_ = std::fmod(accumulated_, stepSeconds);
    // The remainder can fall within the tolerance of a whole step, which would count as a step
    // next time.
    if (accumulated_ + tolerance >= stepSeconds) accumulated_ = 0.0;
  }
  // The tolerance lets a step run slightly early, which can leave the sum a little below zero.
  accumulated_ = std::max(0.0, accumulated_);
  return steps;
}

// The order matters. Shapes are taken after the bodies have moved, slots are freed after
// collectEvents() has copied their handles, and hooks run last, when the contact list is complete.
void PhysicsWorld::step() {
  if (stepping_) return;
  Flag stepping(stepping_);
  ++stepCount_;
  integrate(settings_.fixedTimeStep);
  refreshShapes();
  findContacts();
  collectEvents();
  freeLeftSlots();
  deliverEvents();
}

// Registration ---------------------------------------------------------------------------

void PhysicsWorld::add(Collider& collider) {
  if (collider.world_ != nullptr) return;
  std::uint32_t index;
  // slots_, shapes_ and proxies_ share one index, so they grow together. A freed slot is reused
  // before a new one is made.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    shapes_.emplace_back();
    proxies_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.collider = &collider;
  slot.handle = Ref<Collider>(collider);
  slot.object = &collider.sceneObject();
  // Counts up and is not reused, unlike the slot index, so a collider that leaves and returns is a
  // new participant, and a smaller number means it joined earlier.
  slot.presence = ++lastPresence_;
  slot.occupied = true;
  collider.world_ = this;
  collider.slot_ = index;
  collider.presence_ = slot.presence;
  collider.lastPresence_ = slot.presence;
  ++colliderCount_;
}

void PhysicsWorld::remove(Collider& collider) {
  if (collider.world_ != this) return;
  Slot& slot = slots_[collider.slot_];
  // The slot keeps its handle and presence until the next step, which needs them to end this
  // collider's contacts. Only then can the index be reused.
  slot.collider = nullptr;
  proxies_[collider.slot_].live = false;
  leftSlots_.push_back(collider.slot_);
  collider.world_ = nullptr;
  collider.presence_ = 0;
  --colliderCount_;
}

// Tells the colliders that touched this one that it is going. It goes by lastPresence_, since
// presence_ is already 0 if the collider was disabled first; zeroing lastPresence_ makes a second
// call do nothing.
void PhysicsWorld::forget(Collider& collider) {
  const std::uint64_t presence = collider.lastPresence_;
  if (presence == 0) return;
  collider.lastPresence_ = 0;
  const Ref<Collider> self(collider);
  std::vector<Ref<Collider>> others;
  // The other sides are gathered before any hook runs, because a hook may change the contacts.
  // Clearing both flags stops collectEvents() from reporting the same exit again.
  for (Contact& k : contacts_) {
    if (k.older == presence && k.newerIn) others.push_back(slots_[k.newerSlot].handle);
    if (k.newer == presence && k.olderIn) others.push_back(slots_[k.olderSlot].handle);
    if (k.older == presence || k.newer == presence) k.olderIn = k.newerIn = false;
  }
  // Exits of this step not delivered yet (a hook destroyed this collider meanwhile).
  for (Event& e : exits_) {
    if (e.done) continue;
    // Pairs that ended in the running step are no longer in contacts_, so they are looked up here;
    // done makes deliverEvents() pass over them.
    if (e.older == &collider && e.newerIn) {
      e.done = true;
      others.push_back(e.newer);
    } else if (e.newer == &collider && e.olderIn) {
      e.done = true;
      others.push_back(e.older);
    }
  }
  for (const Ref<Collider>& other : others) {
    Collider* c = other.get();
    if (c == nullptr || !c->inWorld()) continue;
    if (isOpenScene_ && !isOpenScene_(c->scene())) continue;
    deliver(Phase::Exit, *c, self);
  }
}

void PhysicsWorld::add(Rigidbody& body) {
  if (body.world_ != nullptr) return;
  body.world_ = this;
  body.index_ = static_cast<std::uint32_t>(bodies_.size());
  bodies_.push_back(&body);
}

// Fills the gap with the last body, so removal takes constant time but does not keep the order.
// Removing index 1 of four moves the body at 3 to 1.
void PhysicsWorld::remove(Rigidbody& body) {
  if (body.world_ != this) return;
  Rigidbody* last = bodies_.back();
  bodies_[body.index_] = last;
  last->index_ = body.index_;
  bodies_.pop_back();
  body.world_ = nullptr;
}

// The step --------------------------------------------------------------------------------

void PhysicsWorld::integrate(float dt) {
  // Integration calls no component code, so the list holds still.
  for (Rigidbody* body : bodies_) {
    if (body->isKinematic_) continue;
    // Velocity changes before position, so the new velocity already counts in this step: from
    // rest, with the default gravity and a step of 0.02, it becomes -0.1962 and the body falls
    // about 0.0039.
    if (body->useGravity_) body->velocity_ += settings_.gravity * dt;
    Transform& t = body->transform();
    t.setPosition(t.position() + body->velocity_ * dt);
  }
}

void PhysicsWorld::refreshShapes() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    detail::BroadProxy& proxy = proxies_[i];
    const Collider* collider = slots_[i].collider;
    if (collider == nullptr) {
      proxy.live = false;
      continue;
    }
    shapes_[i] = collider->worldShape();
    proxy.bounds = boundsOf(shapes_[i]);
    proxy.trigger = collider->isTrigger();
    // A shape with no finite place (a NaN position, an infinite size) touches nothing.
    proxy.live = isFinite(proxy.bounds.min) && isFinite(proxy.bounds.max);
  }
}

void PhysicsWorld::findContacts() {
  broadPhase_.findPairs(proxies_, candidates_);
  found_.clear();
  for (const auto& [a, b] : candidates_) {
    const Slot& sa = slots_[a];
    const Slot& sb = slots_[b];
    if (sa.object == sb.object) continue;  // an object never touches itself
    if (!overlaps(shapes_[a], shapes_[b])) continue;
    Contact k;
    // Ordering by presence gives a pair the same key in every step, whichever way round the broad
    // phase names it.
    const bool aFirst = sa.presence < sb.presence;
    k.older = aFirst ? sa.presence : sb.presence;
    k.newer = aFirst ? sb.presence : sa.presence;
    k.olderSlot = aFirst ? a : b;
    k.newerSlot = aFirst ? b : a;
    found_.push_back(k);
  }
  // collectEvents() walks this list alongside contacts_ and needs both in the same order.
  std::sort(found_.begin(), found_.end());
}

void PhysicsWorld::collectEvents() {
  exits_.clear();
  enters_.clear();
  stays_.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  const auto eventFor = [this](Phase phase, std::size_t index, const Contact& k) {
    return Event{phase, static_cast<std::uint32_t>(index), slots_[k.olderSlot].handle,
                 slots_[k.newerSlot].handle};
  };
  // Merges the old and new sorted lists. Old pairs (1,2), (1,3) against new pairs (1,3), (2,3)
  // give an exit for (1,2), a stay or retried enter for (1,3) and an enter for (2,3).
  while (i < contacts_.size() || j < found_.size()) {
    if (j == found_.size() || (i < contacts_.size() && contacts_[i] < found_[j])) {
      const Contact& ended = contacts_[i++];
      // If neither side heard the enter, the pair ends silently.
      if (ended.olderIn || ended.newerIn) {
        Event e = eventFor(Phase::Exit, 0, ended);
        e.olderIn = ended.olderIn;
        e.newerIn = ended.newerIn;
        exits_.push_back(std::move(e));
      }
    } else if (i == contacts_.size() || found_[j] < contacts_[i]) {
      enters_.push_back(eventFor(Phase::Enter, j, found_[j]));
      ++j;
    } else {
      Contact& kept = found_[j];
      // The new contact starts with both flags down, so what each side has heard is carried over
      // from the old one.
      kept.olderIn = contacts_[i].olderIn;
      kept.newerIn = contacts_[i].newerIn;
      // A pair whose enter never reached anyone tries its enter again.
      const bool begun = kept.olderIn || kept.newerIn;
      (begun ? stays_ : enters_).push_back(eventFor(begun ? Phase::Stay : Phase::Enter, j, kept));
      ++i;
      ++j;
    }
  }
  // Enter and stay events hold indices into found_, which become indices into contacts_ with this
  // swap.
  contacts_.swap(found_);
  found_.clear();
}

void PhysicsWorld::freeLeftSlots() {
  // Their contacts ended above; the events hold their own handles.
  for (std::uint32_t index : leftSlots_) {
    Slot& slot = slots_[index];
    slot = Slot{};
    freeSlots_.push_back(index);
  }
  leftSlots_.clear();
}

// Delivery --------------------------------------------------------------------------------

void PhysicsWorld::deliverEvents() {
  for (std::size_t i = 0; i < exits_.size(); ++i) {
    if (exits_[i].done) continue;
    // Set before the hooks run, so a destroy inside one of them does not deliver this exit a
    // second time.
    exits_[i].done = true;
    deliverExit(exits_[i]);
  }
  for (std::size_t i = 0; i < enters_.size(); ++i) deliverContact(enters_[i]);
  for (std::size_t i = 0; i < stays_.size(); ++i) deliverContact(stays_[i]);
  exits_.clear();
  enters_.clear();
  stays_.clear();
}

void PhysicsWorld::deliverExit(const Event& e) {
  // The side still in the world hears it, with the other side if that still exists.
  if (Collider* a = e.older.get(); a && e.olderIn && a->inWorld() && e.newer) {
    deliver(Phase::Exit, *a, e.newer);
  }
  if (Collider* b = e.newer.get(); b && e.newerIn && b->inWorld() && e.older) {
    deliver(Phase::Exit, *b, e.older);
  }
}

void PhysicsWorld::deliverContact(const Event& e) {
  // Both sides must still be in the world as they were when the pair was found.
  const auto present = [&] {
    const Contact& k = contacts_[e.contact];
    const Collider* a = e.older.get();
    const Collider* b = e.newer.get();
    // Comparing presences also rejects a collider that was disabled and enabled again in a hook:
    // it is back in the world, but as a new stay.
    return a && b && a->presence_ == k.older && b->presence_ == k.newer;
  };
  if (e.phase == Phase::Enter) {
    if (!present()) return;
    // Raised before the hook, so if the hook destroys the other collider, forget() sees that this
    // side is owed an exit.
    contacts_[e.contact].olderIn = true;
    deliver(Phase::Enter, *e.older.get(), e.newer);
    // The first side's hooks may have removed either collider, so the second side hears the enter
    // only if both are still there.
    if (!present()) return;
    contacts_[e.contact].newerIn = true;
    deliver(Phase::Enter, *e.newer.get(), e.older);
    return;
  }
  // A side that has not heard the enter gets no stay.
  if (present() && contacts_[e.contact].olderIn) deliver(Phase::Stay, *e.older.get(), e.newer);
  if (present() && contacts_[e.contact].newerIn) deliver(Phase::Stay, *e.newer.get(), e.older);
}

void PhysicsWorld::deliver(Phase phase, Collider& receiver, const Ref<Collider>& other) {
  // Each nesting depth has its own list, so a delivery started from a hook does not overwrite the
  // one being walked. The lists are held by pointer, which keeps the reference below valid when
  // receivers_ grows.
  if (delivering_ == receivers_.size()) {
    receivers_.push_back(std::make_unique<std::vector<Ref<Component>>>());
  }
  std::vector<Ref<Component>>& list = *receivers_[delivering_];
  Raise depth(delivering_);
  // Handles, not pointers: a hook may destroy any of these components, or their object.
  list.clear();
  for (const auto& c : receiver.sceneObject().components()) list.emplace_back(c.get());
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i].get();
    // Looked up again for each component, since the previous hook may have destroyed the other
    // collider; the rest then hear nothing.
    Collider* o = other.get();
    if (o == nullptr) break;
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    switch (phase) {
      case Phase::Enter:
        c->onTriggerEnter(*o);
        break;
      case Phase::Stay:
        c->onTriggerStay(*o);
        break;
      case Phase::Exit:
        c->onTriggerExit(*o);
        break;
    }
  }
  list.clear();
}

// Queries ---------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask layerMask, QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  // With nearestOnly set, the list holds at most one hit.
  castRay(origin, direction, maxDistance, layerMask, triggers, true, hits);
  if (hits.empty()) return std::nullopt;
  return std::move(hits.front());
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance,
                                                LayerMask layerMask, QueryTriggers triggers) const {
  return raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask layerMask,
                                                 QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  castRay(origin, direction, maxDistance, layerMask, triggers, false, hits);
  // Hits at equal distance keep their slot order.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

void PhysicsWorld::castRay(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
                           QueryTriggers triggers, bool nearestOnly,
                           std::vector<RaycastHit>& out) const {
  // Unit length is what intersectRay() requires, and it makes distances world lengths whatever the
  // length of the given direction.
  const Vec3 unit = normalizeSafe(direction);
  // An infinite maxDistance is allowed; NaN needs its own test, as it would pass the comparison
  // with zero.
  if (unit == kVec3Zero || !isFinite(origin) || std::isnan(maxDistance) || maxDistance < 0.0f) {
    return;
  }
  const bool hitTriggers = triggers == QueryTriggers::UseWorldDefault
                               ? settings_.queriesHitTriggers
                               : triggers == QueryTriggers::Hit;
  // Queries see the Transforms as they stand now, not as of the last step.
  for (const Slot& slot : slots_) {
    Collider* collider = slot.collider;
    if (collider == nullptr) continue;
    if (!hitTriggers && collider->isTrigger()) continue;
    if (!layerInMask(collider->layer(), layerMask)) continue;
    const std::optional<ShapeHit> hit =
        intersectRay(collider->worldShape(), origin, unit, maxDistance);
    if (!hit) continue;
    // Only a strictly nearer hit replaces the one held, so of two at the same distance the lower
    // slot wins.
    if (nearestOnly && !out.empty() && !(hit->distance < out.front().distance)) continue;
    RaycastHit h{origin + unit * hit->distance, hit->normal, hit->distance,
                 Ref<Collider>(collider)};
    if (nearestOnly) {
      out.clear();
    }
    out.push_back(std::move(h));
  }
}

}  // namespace platform
