// Control: what the selectable controls (Button, Slider, Scrollbar) share: whether they take
// input, and the colour transition that shows their state. The state is disabled while the
// control is not interactable or a canvas group above it refuses input, pressed while a
// pointer that went down on it is still down, highlighted while a pointer is over it, else
// normal. With the ColorTint transition the state's colour fades in (ColorTransition) and is
// multiplied into the drawn colour of `targetGraphic` (Graphic::stateTint, never the
// graphic's own colour, which scene data and fades own); without a target, a button tints
// the graphic on its own object and a slider or scroll bar the handle it is drawn with.
// Worked out in the late per-frame step, so what this frame's behaviours set shows in this
// frame's drawing. Owned by its scene object; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/registry/ValueCodec.h"
#include "platform/ui/ColorTransition.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

enum class SelectableTransition : std::uint8_t { None, ColorTint };

template <>
struct EnumNames<SelectableTransition> {
  static constexpr std::array<std::string_view, 2> names{"None", "ColorTint"};
};

class Control : public Component,
                public PointerEnterHandler,
                public PointerExitHandler,
                public PointerDownHandler,
                public PointerUpHandler {
 public:
  Control() = default;
  // A copy takes the settings, not the state: no pointer is over or on it, it tints nothing yet.
  Control(const Control& other)
      : Component(other),
        PointerEnterHandler(other),
        PointerExitHandler(other),
        PointerDownHandler(other),
        PointerUpHandler(other),
        interactable(other.interactable),
        transition(other.transition),
        targetGraphic(other.targetGraphic),
        colors(other.colors) {}

  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  // The state as it stands now.
  SelectionState currentState() const;
  // What the transition multiplies in now; white without the ColorTint transition.
  Color tint() const { return fade_.tint(); }
  // The graphic that takes the tint: `targetGraphic`, else a button's own graphic; null for
  // none (a slider or scroll bar then tints the handle it is drawn with).
  Graphic* tintTarget() const;

  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  void onDestroy() override;

 protected:
  // True for a control whose unset target means the graphic on its own object.
  virtual bool tintsOwnGraphic() const { return false; }

 private:
  void applyTint(SelectionState state, float deltaSeconds, bool instant);
  void letGo();

  ColorTransition fade_;
  Ref<Graphic> tinted_;  // the graphic whose stateTint this control set last
  bool pointerInside_ = false;
  bool pointerDown_ = false;
};

}  // namespace platform
