/*
 * Turns the events of a tracker source into the state of image targets and buttons, and tells
 * their handlers. Once a frame advance() polls the source, applies the events in order, settles
 * the targets and then places the tracked ones in the world. Two lists meet in settle(): inView_,
 * the pages seen, by name, and running_, the enabled targets. A target whose flag differs from
 * what inView_ says is changed and its handlers are called. Handlers may alter scenes, so calls
 * are collected first and checked again before each is made.
 */
#include "platform/ar/Tracker.h"

#include <algorithm>

#include "platform/ar/ImageTarget.h"
#include "platform/ar/TrackingHandler.h"
#include "platform/ar/VirtualButton.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/Registry.h"
#include "platform/runtime/scenes/SceneManager.h"

namespace platform {

namespace {

// Running and not on its way out: what may hear the tracker.
bool hears(const Component& c) {
  if (!c.attached() || !c.isActiveAndEnabled() || c.isDestroyPending()) return false;
  // A component also counts as leaving when just an ancestor of its object is due to be destroyed.
  for (const SceneObject* o = &c.sceneObject(); o != nullptr; o = o->parent()) {
    if (o->isDestroyPending()) return false;
  }
  return true;
}

}  // namespace

Tracker::Tracker(SceneManager& scenes, const Registry& registry)
    : scenes_(scenes), registry_(registry) {
  // Installed after some scenes went live: their targets are already running.
  forEachComponent([this](Component& c) {
    // These targets were enabled while there was no Tracker to enlist with, so they are taken in
    // here.
    if (auto* t = dynamic_cast<ImageTarget*>(&c); t != nullptr && t->isActiveAndEnabled()) {
      enlist(*t);
    }
  });
}

template <class F>
void Tracker::forEachComponent(F&& f) const {
  for (std::size_t s = 0; s < scenes_.allSceneCount(); ++s) {
    // The callable is passed on as an lvalue, not forwarded, because it is used again for the next
    // scene.
    scenes_.sceneAt(s).forEachComponent(f);
  }
}

bool Tracker::isContent(const Component& component) const {
  const TypeInfo* type = registry_.typeOf(component);
  return type != nullptr &&
         std::find(contentTypes_.begin(), contentTypes_.end(), type->name) != contentTypes_.end();
}

// The pointer leads into inView_ and is good until setInView next adds or removes an entry.
const Tracker::InView* Tracker::findInView(std::string_view name) const {
  for (const InView& v : inView_) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

bool Tracker::inView(std::string_view targetName) const {
  return findInView(targetName) != nullptr;
}

std::optional<TargetPose> Tracker::pose(std::string_view targetName) const {
  const InView* v = findInView(targetName);
  return v ? v->pose : std::nullopt;
}

std::optional<ImageCorners> Tracker::corners(std::string_view targetName) const {
  const InView* v = findInView(targetName);
  return v ? v->corners : std::nullopt;
}

std::optional<TargetPose> Tracker::pose(const ImageTarget& target) const {
  // A page can stay in view by name after its target stopped running; the flag keeps such a target
  // from reporting a pose.
  return target.isTracked() ? pose(target.targetName()) : std::nullopt;
}

std::optional<ImageCorners> Tracker::corners(const ImageTarget& target) const {
  return target.isTracked() ? corners(target.targetName()) : std::nullopt;
}

// Pages are recorded by name whether or not a target of that name is running, so a target enabled
// later can still be found.
void Tracker::setInView(const TrackingEvent& event) {
  if (event.target.empty()) return;
  if (event.kind == TrackingEvent::Kind::Lost) {
    std::erase_if(inView_, [&event](const InView& v) { return v.name == event.target; });
    return;
  }
  auto it = std::find_if(inView_.begin(), inView_.end(),
                         [&event](const InView& v) { return v.name == event.target; });
  InView& v = it != inView_.end() ? *it : inView_.emplace_back(InView{event.target, {}, {}});
  // An event without a pose or corners keeps the last ones known. A lost drops the whole entry, so
  // the next find starts with neither.
  if (event.pose) v.pose = event.pose;
  if (event.corners) v.corners = event.corners;
}

void Tracker::enlist(ImageTarget& target) {
  // Keeps a target from being listed twice, which would place it twice a frame.
  for (const auto& r : running_) {
    if (r.get() == &target) return;
  }
  running_.emplace_back(target);
}

void Tracker::withdraw(ImageTarget& target) {
  std::erase_if(running_, [&target](const Ref<ImageTarget>& r) { return r.get() == &target; });
}

void Tracker::advance(double time) {
  // A handler that advances again would clear the events being applied.
  if (advancing_) return;
  advancing_ = true;
  events_.clear();
  source().poll(time, objectTracker_, events_);
  for (std::size_t i = 0; i < events_.size(); ++i) apply(events_[i]);
  // Needed even when no event came: a target enabled or renamed since the last frame gets its
  // state here.
  settle();
  // Comes after settling, so a target found in this frame is placed in the same frame.
  placeTargets();
  advancing_ = false;
}

namespace {

// The first running camera of the scene, in object order, depth first.
const Component* cameraOf(const SceneObject& o) {
  // An inactive object or one due to be destroyed rules out its whole subtree.
  if (!o.activeInHierarchy() || o.isDestroyPending()) return nullptr;
  for (const auto& c : o.components()) {
    if ((c->roles() & Component::kRoleCamera) != 0 && c->isActiveAndEnabled() &&
        !c->isDestroyPending()) {
      return c.get();
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) {
    if (const Component* found = cameraOf(o.child(i))) return found;
  }
  return nullptr;
}

const Component* sceneCamera(const Scene& scene) {
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    if (const Component* found = cameraOf(scene.rootAt(i))) return found;
  }
  return nullptr;
}

}  // namespace

void Tracker::placeTargets() {
  for (const Ref<ImageTarget>& ref : running_) {
    // Handlers have run since the list was last pruned, so a reference may be empty by now.
    if (!ref || !ref->isTracked()) continue;
    const std::optional<TargetPose> seen = pose(ref->targetName());
    if (!seen) continue;
    Transform& t = ref->transform();
    Vec3 position = seen->position;
    Quat rotation = seen->rotation;
    if (const Component* camera = sceneCamera(ref->sceneObject().scene())) {
      const Transform& c = camera->transform();
      // Takes the pose from camera space to world space. With an unrotated camera at (0, 1, 0), a
      // page at (0, 0, 0.5) lands at (0, 1, 0.5). Without a camera the pose is used as a world
      // pose.
      position = c.position() + c.rotation() * position;
      rotation = c.rotation() * rotation;
    }
    t.setPosition(position);
    t.setRotation(rotation);
    // Content under a target is laid out in page widths: one unit across the page.
    const float width = seen->pageWidth > 0.0f ? seen->pageWidth : ref->printedWidth();
    // At a width of 0.21, a child one unit wide with a scale of 1 spans 0.21 world units.
    t.setLossyScale(Vec3(width));
  }
}

void Tracker::apply(const TrackingEvent& event) {
  switch (event.kind) {
    case TrackingEvent::Kind::Found:
    case TrackingEvent::Kind::Lost:
      setInView(event);
      // Settling after each event, not after the batch, lets a find and a lose of one page in the
      // same frame both reach the handlers.
      settle();
      break;
    case TrackingEvent::Kind::Pressed:
      pressButtons(event, true);
      break;
    case TrackingEvent::Kind::Released:
      pressButtons(event, false);
      break;
  }
}

void Tracker::settle() {
  // Must come first, since the loop below dereferences each entry unchecked.
  std::erase_if(running_, [](const Ref<ImageTarget>& r) { return !r; });
  changed_.clear();
  for (const Ref<ImageTarget>& ref : running_) {
    ImageTarget& t = *ref;
    // A target that cannot hear keeps its old flag, and is compared again at the next settling.
    if (!hears(t)) continue;
    const bool tracked = inView(t.targetName());
    if (t.tracked_ == tracked) continue;
    t.tracked_ = tracked;
    changed_.push_back(ref);
  }
  if (!changed_.empty()) notifyHandlers();
}

// Collects the calls in scene order, then makes them. The references go empty when an object is
// destroyed, so a handler may remove a later one safely.
void Tracker::notifyHandlers() {
  struct Call {
    Ref<TrackingHandler> handler;
    Ref<ImageTarget> target;
    bool found;
  };
  // Gathered before any handler runs, so handlers may change the scenes or apply events.
  std::vector<Call> calls;
  forEachComponent([&](Component& c) {
    auto* h = dynamic_cast<TrackingHandler*>(&c);
    if (h == nullptr || !hears(*h)) return;
    ImageTarget* t = h->imageTarget();
    if (t == nullptr) return;
    for (const Ref<ImageTarget>& changed : changed_) {
      if (changed.get() == t) {
        calls.push_back({Ref<TrackingHandler>(h), Ref<ImageTarget>(t), t->tracked_});
        break;
      }
    }
  });
  for (const Call& call : calls) {
    TrackingHandler* h = call.handler.get();
    const ImageTarget* t = call.target.get();
    // An earlier handler may have stopped this one, or the target.
    if (h == nullptr || t == nullptr || !hears(*h)) continue;
    if (call.found) {
      // If an earlier handler disabled the target, its flag is already cleared and this found is
      // dropped.
      if (t->tracked_) h->onTrackingFound();
    } else {
      h->onTrackingLost();
    }
  }
}

// Sets the flag on the matching buttons first and invokes their events afterwards, so a listener
// sees them all in the new state. A button already in that state is passed over, so a repeated
// press fires once.
void Tracker::pressButtons(const TrackingEvent& event, bool pressed) {
  std::vector<Ref<VirtualButton>> changed;
  forEachComponent([&](Component& c) {
    auto* b = dynamic_cast<VirtualButton*>(&c);
    if (b == nullptr || b->pressed_ == pressed || !hears(*b)) return;
    if (b->buttonName() != event.button) return;
    if (!event.target.empty()) {
      const ImageTarget* t = b->imageTarget();
      if (t == nullptr || t->targetName() != event.target) return;
    }
    b->pressed_ = pressed;
    changed.emplace_back(b);
  });
  for (const Ref<VirtualButton>& ref : changed) {
    VirtualButton* b = ref.get();
    if (b == nullptr || !hears(*b)) continue;
    if (pressed) {
      b->onPressed.invoke();
    } else {
      b->onReleased.invoke();
    }
  }
}

}  // namespace platform
