// Pointer events and the handler interfaces that receive them. A component takes part by
// implementing the interfaces it cares about; the Interface service finds them on the
// control under the pointer (or its nearest ancestor that handles the event) and calls
// them on the main thread. Positions are pixels from the bottom-left of the screen.
#pragma once

#include "platform/core/math/Vector.h"

namespace platform {

struct PointerEvent {
  int pointerId = 0;  // a finger id, or kMousePointerId
  Vec2 position{0.0f};
  Vec2 delta{0.0f};  // movement since the previous frame
  Vec2 pressPosition{0.0f};
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEvent& e) = 0;
};

// The pointer came over the handler's object or one of its children: the mouse as it moves, a
// finger when it touches down.
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void onPointerEnter(const PointerEvent& e) = 0;
};

// The pointer left what it entered: the mouse moved off it, a finger lifted.
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void onPointerExit(const PointerEvent& e) = 0;
};

// Pressed and released over the same handler without dragging in between.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& e) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& e) = 0;
};

// The drag target is the nearest object, from the pressed control up, with any of the
// three drag handlers. It keeps the drag until the pointer is released, wherever the
// pointer goes.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEvent& e) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(const PointerEvent& e) = 0;
};

// The mouse wheel turned this frame: the nearest object, from the control under the mouse up,
// with a scroll handler gets the turn, `notches` as Input::mouseScrollDelta gives them (x to
// the right, y away from the person: up).
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void onScroll(const PointerEvent& e, Vec2 notches) = 0;
};

}  // namespace platform
