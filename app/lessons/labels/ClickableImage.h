// ClickableImage: a picture on a screen-overlay layer that the pupil drags around while it
// stays wholly on the screen. Each drag step moves it by the pointer's movement since the
// last step and undoes the move when any corner would leave the screen; the pointer's
// position is recorded either way, so the picture never catches up with the pointer. A
// click writes "clicked", the start of a drag "Begin Drag". Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ClickableImage : public platform::Component,
                       public platform::BeginDragHandler,
                       public platform::DragHandler,
                       public platform::EndDragHandler,
                       public platform::PointerClickHandler {
 public:
  static void describe(platform::TypeBuilder<ClickableImage>& t);

  platform::Vec2 lastMousePosition{0.0f};  // the pointer at the last drag step

  void onBeginDrag(const platform::PointerEvent& e) override;
  void onDrag(const platform::PointerEvent& e) override;
  void onEndDrag(const platform::PointerEvent& e) override;
  void onPointerClick(const platform::PointerEvent& e) override;

  // All four corners lie on the screen: x in [0, width), y in [0, height), in pixels.
  bool IsRectTransformInsideSreen(const platform::RectTransform& rectTransform) const;
};

}  // namespace app
