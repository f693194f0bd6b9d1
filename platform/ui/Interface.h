// Interface: delivers pointer events to interface controls. Each frame, right after input
// sampling, every finger and the left mouse button are followed through press, release,
// click, begin drag, drag and end drag:
//   - press goes to the topmost control under the pointer: the element with a rectangle on
//     an enabled screen-overlay canvas, outside any canvas group that refuses input, that
//     has a pointer-catching graphic or a handler; topmost means the higher canvas sorting
//     order, then the later element in hierarchy order (scenes in load order, depth first).
//     Each event goes to the nearest object, from that control up, that handles it;
//   - a drag begins once the pointer has moved kDragThresholdPixels from where it was
//     pressed, and stays with the control it began on until release;
//   - a click is a release over the same click handler as the press, without a drag;
//   - enter and exit follow what a pointer is over: the mouse's topmost control each frame
//     once the mouse has moved or been pressed (a mouse that never did is not there), a
//     finger's from press to release. The control and its ancestors up to the first one
//     shared with the previous control get exit, then the new control and its ancestors get
//     enter, each innermost first;
//   - a turn of the mouse wheel goes, in the frame it turned, to the nearest object with a
//     scroll handler from the mouse's topmost control up; a turning wheel shows the mouse is
//     there, as a move does.
// Owned by the Engine (installInterface); main thread only.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Vector.h"

namespace platform {

class Engine;
class Input;
struct PointerEvent;

class Interface {
 public:
  static constexpr float kDragThresholdPixels = 10.0f;

  Interface(Engine& engine, Input& input);

  // Runs one frame of pointer events; the engine calls it after input sampling.
  void dispatch();
  // The topmost control under a screen point, or null.
  SceneObject* raycast(Vec2 screenPoint) const;
  // The control a pointer is dragging, or null.
  SceneObject* dragTarget(int pointerId) const;

 private:
  // The objects a pointer entered, innermost first; storage kept between frames.
  using Entered = std::vector<Ref<SceneObject>>;

  struct Pointer {
    int id = 0;
    Vec2 pressPosition{0.0f};
    Ref<SceneObject> pressed;  // the control hit on press
    Ref<SceneObject> upTarget;
    Ref<SceneObject> clickTarget;
    Ref<SceneObject> dragTarget;
    bool dragging = false;
    bool seen = false;  // reported this frame
    bool done = false;  // released this frame
    Entered entered;    // a finger's
  };
  struct Sample {
    int id;
    Vec2 position;
    Vec2 delta;
    bool began;
    bool ended;
    bool cancelled;
  };

  void handle(const Sample& s);
  void release(Pointer& p, const PointerEvent& e, bool cancelled);
  // Moves what `entered` holds to `hit` and its ancestors, sending exit and enter.
  void hover(Entered& entered, SceneObject* hit, const PointerEvent& e);
  Pointer* find(int id);

  Engine& engine_;
  Input& input_;
  std::vector<Pointer> pointers_;
  std::vector<Sample> samples_;
  Entered mouseEntered_;
  Entered chain_;  // scratch for hover()
  bool mouseSeen_ = false;
};

}  // namespace platform
