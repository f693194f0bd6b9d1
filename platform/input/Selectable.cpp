/*
 * Drags a held object along with its pointer. The selecting calls and deselect() set the hold that
 * update() reads each frame, and update() ends it through deselect() once the pointer is up.
 */
#include "platform/input/Selectable.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"

namespace platform {

void Selectable::describe(TypeBuilder<Selectable>& t) {
  t.name("Selectable");
  t.field("view", &Selectable::view);
  t.field("unitsPerPixel", &Selectable::unitsPerPixel);
  t.field("onSelected", &Selectable::onSelected);
  t.field("onDeselected", &Selectable::onDeselected);
  // The lambda picks the overload without arguments; a bare &Selectable::select would be
  // ambiguous.
  t.operation("Select", [](Selectable& s) { s.select(); });
  t.operation("Deselect", &Selectable::deselect);
}

void Selectable::select(int pointerId) {
  const bool wasSelected = selected_;
  selected_ = true;
  pointerId_ = pointerId;
  // Selecting again while held only switches the pointer, with no second event.
  if (!wasSelected) onSelected.invoke();
}

void Selectable::select() {
  int pointer = kMousePointerId;
  if (Input* input = service<Input>()) {
    for (const Touch& t : input->touches()) {
      if (t.down()) {
        pointer = t.fingerId;
        break;
      }
    }
  }
  select(pointer);
}

void Selectable::deselect() {
  if (!selected_) return;
  // Cleared before the event, so a listener calling deselect() again returns at once.
  selected_ = false;
  onDeselected.invoke();
}

// Quietly: the object may be going away with its scene, and listeners with it.
void Selectable::onDisable() {
  selected_ = false;
}

void Selectable::update() {
  if (!selected_) return;
  Input* input = service<Input>();
  if (input == nullptr) return;

  Vec2 moved{0.0f};
  bool released = false;
  if (pointerId_ == kMousePointerId) {
    moved = input->mouseDelta();
    released = !input->mouseButton(0);
  } else if (const Touch* t = input->touchById(pointerId_)) {
    moved = t->deltaPosition;
    released = !t->down();
  } else {
    // A finger no longer reported ends the hold without movement.
    released = true;
  }

  const Vec3 right = view ? view->right() : kVec3Right;
  const Vec3 up = view ? view->up() : kVec3Up;
  // Applied before deselect(), so the last frame's movement counts: 30 pixels right at 0.01 adds
  // 0.3 units.
  transform().setPosition(transform().position() +
                          (right * moved.x + up * moved.y) * unitsPerPixel);
  if (released) deselect();
}

}  // namespace platform
