/*
 * Turns each frame's touches and mouse state into handler calls on scene objects. dispatch()
 * gathers samples, updates mouse hover and wheel, then passes each sample to handle(), which keeps
 * one Pointer record per id from press to release. release() ends a press, and hover() sends enter
 * and exit for what changed. Targets come from raycast() and a climb through the parents with
 * bubble(). They are held as Ref handles between frames, since handlers may destroy objects.
 */
#include "platform/ui/Interface.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace platform {

namespace {

// Lists the enabled components that implement H, in component order. One marked for destruction
// but not yet removed is left out, so it gets no further events.
template <class H>
std::vector<H*> handlersOn(const SceneObject& object) {
  std::vector<H*> out;
  for (const auto& c : object.components()) {
    if (c->isDestroyPending() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  }
  return out;
}

// Asked for every element a ray cast passes, each frame the mouse is there: getComponent
// remembers which types have H, so most objects cost no cast, and nothing is listed.
template <class H>
bool handles(const SceneObject& object) {
  // The lookup only rules objects out. The loop below still has to find an implementing component
  // that is enabled and not about to be destroyed.
  if (object.getComponent<H>() == nullptr) return false;
  for (const auto& c : object.components()) {
    if (c->isDestroyPending() || !c->isActiveAndEnabled()) continue;
    if (dynamic_cast<const H*>(c.get()) != nullptr) return true;
  }
  return false;
}

bool handlesDrag(const SceneObject& o) {
  return handles<DragHandler>(o) || handles<BeginDragHandler>(o) || handles<EndDragHandler>(o);
}

bool handlesAny(const SceneObject& o) {
  return handles<PointerDownHandler>(o) || handles<PointerUpHandler>(o) ||
         handles<PointerClickHandler>(o) || handles<PointerEnterHandler>(o) ||
         handles<PointerExitHandler>(o) || handles<ScrollHandler>(o) || handlesDrag(o);
}

// The nearest object from `from` up that passes the test.
template <class Test>
SceneObject* bubble(SceneObject* from, Test test) {
  // The climb starts with the object itself, and a null start gives null, so callers can pass a
  // raycast() that hit nothing.
  for (SceneObject* o = from; o != nullptr; o = o->parent()) {
    if (test(*o)) return o;
  }
  return nullptr;
}

// Handlers may add or remove components while they run: call a snapshot.
template <class H, class F>
void send(const Ref<SceneObject>& target, F call) {
  // The target was chosen at press time, perhaps many frames ago, and may be gone by now.
  if (!target) return;
  for (H* h : handlersOn<H>(*target)) call(*h);
}

// A graphic with raycastTarget off lets the pointer through, unless an enabled handler sits on the
// same object.
bool catchesPointer(const SceneObject& o) {
  if (o.getComponent<Graphic>() == nullptr) return handlesAny(o);
  for (const auto& c : o.components()) {
    if (c->isDestroyPending()) continue;
    const auto* g = dynamic_cast<const Graphic*>(c.get());
    if (g != nullptr && g->raycastTarget && g->isActiveAndEnabled()) return true;
  }
  return handlesAny(o);
}

// One enabled group that refuses is enough, whatever other groups on the object say. Reading only
// the group's own enabled flag suffices, as visit() has already turned away inactive objects.
bool refusesInput(const SceneObject& o) {
  if (o.getComponent<CanvasGroup>() == nullptr) return false;
  for (const auto& c : o.components()) {
    if (c->isDestroyPending()) continue;
    const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
    if (g != nullptr && g->enabled() && !g->acceptsInput) return true;
  }
  return false;
}

// The object is a scroll view's viewport and the point lies outside it; drawing clips the
// same way, whether or not the view is enabled.
bool clipsOut(const SceneObject& o, Vec2 point) {
  const ScrollView* view = o.getComponent<ScrollView>();
  if (view == nullptr || view->isDestroyPending()) return false;
  const RectTransform* rect = o.getComponent<RectTransform>();
  return rect != nullptr && !rect->contains(point);
}

struct Hit {
  SceneObject* object = nullptr;
  int sortingOrder = 0;
  std::uint64_t order = 0;
};

// Goes depth first, parent before children, with canvas being the nearest one at or above the
// object. Each early return drops the whole subtree, so a nested canvas that is disabled or not an
// overlay hides its children from the pointer too.
void visit(SceneObject& o, const Canvas* canvas, Vec2 point, std::uint64_t& order, Hit& best) {
  if (!o.activeInHierarchy() || o.isDestroyPending()) return;
  if (refusesInput(o)) return;
  if (const Canvas* own = o.getComponent<Canvas>()) {
    if (!own->isActiveAndEnabled() || !own->screenOverlay) return;
    canvas = own;
  }
  // Numbers every object that gets this far, hit or not, to settle ties.
  const std::uint64_t mine = ++order;
  if (canvas != nullptr) {
    const RectTransform* rect = o.getComponent<RectTransform>();
    if (rect != nullptr && catchesPointer(o) && rect->contains(point)) {
      // Sorting order decides first: object 3 on a canvas of order 1 beats object 9 on one of
      // order 0. On equal orders, object 9 beats object 3.
      const bool above = best.object == nullptr || canvas->sortingOrder > best.sortingOrder ||
                         (canvas->sortingOrder == best.sortingOrder && mine > best.order);
      if (above) best = {&o, canvas->sortingOrder, mine};
    }
  }
  // A scroll view shows its content only inside its own rectangle: what is scrolled out of
  // sight cannot be pressed either.
  if (canvas != nullptr && clipsOut(o, point)) return;
  for (std::size_t i = 0; i < o.childCount(); ++i) visit(o.child(i), canvas, point, order, best);
}

}  // namespace

Interface::Interface(Engine& engine, Input& input) : engine_(engine), input_(input) {}

// The counter and the best hit run on through all live scenes, so on equal sorting orders a later
// scene wins. The walk starts with no canvas, so objects outside one are never hit.
SceneObject* Interface::raycast(Vec2 screenPoint) const {
  Hit best;
  std::uint64_t order = 0;
  SceneManager& scenes = engine_.scenes();
  for (std::size_t s = 0; s < scenes.allSceneCount(); ++s) {
    Scene& scene = scenes.sceneAt(s);
    if (!scene.isLive()) continue;
    for (SceneObject* root : scene.rootObjects()) visit(*root, nullptr, screenPoint, order, best);
  }
  return best.object;
}

// Gives null while a pointer is pressed but has not crossed the drag threshold, although its
// target is already chosen.
SceneObject* Interface::dragTarget(int pointerId) const {
  for (const Pointer& p : pointers_) {
    if (p.id == pointerId && p.dragging) return p.dragTarget.get();
  }
  return nullptr;
}

// The result points into pointers_ and goes stale when a record is added, which is why handle()
// takes the address again after push_back.
Interface::Pointer* Interface::find(int id) {
  for (Pointer& p : pointers_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

void Interface::dispatch() {
  samples_.clear();
  for (const Touch& t : input_.touches()) {
    samples_.push_back({t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began,
                        t.phase == TouchPhase::Ended, t.phase == TouchPhase::Cancelled});
  }
  // On the release frame the button no longer counts as held, so mouseButtonUp is asked as well.
  // Without that sample the press would end as cancelled and never click.
  if (input_.mouseButton(0) || input_.mouseButtonUp(0)) {
    samples_.push_back({kMousePointerId, input_.mousePosition(), input_.mouseDelta(),
                        input_.mouseButtonDown(0), input_.mouseButtonUp(0), false});
  }
  const Vec2 wheel = input_.mouseScrollDelta();
  mouseSeen_ = mouseSeen_ || input_.mouseDelta() != kVec2Zero || wheel != kVec2Zero ||
               input_.mouseButton(0) || input_.mouseButton(1) || input_.mouseButton(2);
  if (mouseSeen_) {
    const Vec2 at = input_.mousePosition();
    const Pointer* held = find(kMousePointerId);
    // While the mouse is held, hover and wheel events carry the place of the press; otherwise the
    // current position stands in for it.
    const PointerEvent e{kMousePointerId, at, input_.mouseDelta(), held ? held->pressPosition : at};
    hover(mouseEntered_, raycast(at), e);
    if (wheel != kVec2Zero) {
      // Cast again: hover handlers may have changed what is there.
      const Ref<SceneObject> target =
          bubble(raycast(at), [](const SceneObject& o) { return handles<ScrollHandler>(o); });
      send<ScrollHandler>(target, [&](ScrollHandler& h) { h.onScroll(e, wheel); });
    }
  }
  // handle() sets the flag again, so a record still unseen after the loop had no sample this
  // frame.
  for (Pointer& p : pointers_) p.seen = false;
  for (const Sample& s : samples_) handle(s);
  // A pointer that vanished without a release (its source changed) is cancelled.
  for (Pointer& p : pointers_) {
    if (!p.seen && !p.done) {
      // With no sample there is no current position, so the event reports the press position and
      // no movement.
      const PointerEvent e{p.id, p.pressPosition, Vec2(0.0f), p.pressPosition};
      release(p, e, true);
    }
  }
  std::erase_if(pointers_, [](const Pointer& p) { return !p.seen || p.done; });
}

void Interface::handle(const Sample& s) {
  Pointer* p = find(s.id);
  // A sample without a record starts a press even if began is not set, so a pointer first noticed
  // midway still gets its targets.
  if (s.began || p == nullptr) {
    if (s.ended || s.cancelled) return;  // never seen pressed: nothing to finish
    if (p == nullptr) {
      pointers_.push_back({});
      p = &pointers_.back();
    } else {
      // The same finger down again without a release in between: finish the old press.
      const PointerEvent old{p->id, s.position, Vec2(0.0f), p->pressPosition};
      release(*p, old, true);
    }
    Entered entered = std::move(p->entered);  // emptied by the release above
    *p = Pointer{};
    p->entered = std::move(entered);
    p->id = s.id;
    p->pressPosition = s.position;
    p->seen = true;
    SceneObject* hit = raycast(s.position);
    p->pressed = hit;
    // Press and release share one target, the nearest object with either handler. An object with
    // only an up handler therefore keeps the press from reaching a down handler on its parent.
    p->upTarget = bubble(hit, [](const SceneObject& o) {
      return handles<PointerDownHandler>(o) || handles<PointerUpHandler>(o);
    });
    p->clickTarget =
        bubble(hit, [](const SceneObject& o) { return handles<PointerClickHandler>(o); });
    p->dragTarget = bubble(hit, handlesDrag);
    const PointerEvent e{s.id, s.position, s.delta, s.position};
    // The mouse enters as it moves; a finger when it touches down.
    if (s.id != kMousePointerId) hover(p->entered, hit, e);
    send<PointerDownHandler>(p->upTarget, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    // The press frame ends here; dragging and release are considered from the next sample on.
    return;
  }

  p->seen = true;
  const PointerEvent e{s.id, s.position, s.delta, p->pressPosition};
  // Distance is measured from the press, so slow movement adds up. Pressed at (100, 100), a
  // pointer at (106, 107) is about 9.2 pixels away and waits; at (106, 108) it is 10 away and the
  // drag begins.
  if (!p->dragging && p->dragTarget && !s.cancelled &&
      glm::length(s.position - p->pressPosition) >= kDragThresholdPixels) {
    p->dragging = true;
    send<BeginDragHandler>(p->dragTarget, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
  }
  // The first onDrag can follow onBeginDrag in the same frame. Its delta covers that frame alone,
  // not the whole way from the press.
  if (p->dragging && s.delta != kVec2Zero) {
    send<DragHandler>(p->dragTarget, [&](DragHandler& h) { h.onDrag(e); });
  }
  if (s.ended || s.cancelled) {
    release(*p, e, s.cancelled);
    p->done = true;  // forgotten at the end of this dispatch
  }
}

// Handlers are called in a fixed order: up, click, end drag, exit. A cancelled press skips only
// the click, so up and end drag still pair with what was sent before.
void Interface::release(Pointer& p, const PointerEvent& e, bool cancelled) {
  send<PointerUpHandler>(p.upTarget, [&](PointerUpHandler& h) { h.onPointerUp(e); });
  if (!cancelled && !p.dragging && p.clickTarget) {
    // Cast after onPointerUp has run, since that may have changed what is there. Pressing a
    // button's label and releasing on its icon still clicks, as both climb to the same handler.
    SceneObject* over = bubble(
        raycast(e.position), [](const SceneObject& o) { return handles<PointerClickHandler>(o); });
    if (over == p.clickTarget.get()) {
      send<PointerClickHandler>(p.clickTarget,
                                [&](PointerClickHandler& h) { h.onPointerClick(e); });
    }
  }
  if (p.dragging) {
    send<EndDragHandler>(p.dragTarget, [&](EndDragHandler& h) { h.onEndDrag(e); });
  }
  // Cleared before the exits go out, so dragTarget() no longer reports the control to those
  // handlers although the record lasts until the end of the dispatch.
  p.dragging = false;
  // Sends exits for a finger only: what the mouse entered is kept in mouseEntered_, and its
  // record's own list stays empty.
  hover(p.entered, nullptr, e);
}

void Interface::hover(Entered& entered, SceneObject* hit, const PointerEvent& e) {
  // Taken before any handler runs: handlers may change the hierarchy.
  chain_.clear();
  for (SceneObject* o = hit; o != nullptr; o = o->parent()) chain_.emplace_back(o);
  const auto holds = [](const Entered& list, const SceneObject* o) {
    return std::any_of(list.begin(), list.end(),
                       [o](const Ref<SceneObject>& r) { return r.get() == o; });
  };
  // Each handle is tested when its turn comes, because a handler called earlier in the loop may
  // have destroyed the object.
  for (const Ref<SceneObject>& o : entered) {
    if (o && !holds(chain_, o.get())) {
      send<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.onPointerExit(e); });
    }
  }
  for (const Ref<SceneObject>& o : chain_) {
    if (o && !holds(entered, o.get())) {
      send<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.onPointerEnter(e); });
    }
  }
  std::swap(entered, chain_);  // both keep their storage
}

}  // namespace platform
