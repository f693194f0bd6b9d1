// Graphic: the base of the visible interface elements (Image, Text): a colour whose alpha is
// the element's opacity, and whether the element catches the pointer. Owned by its scene
// object; main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadable.h"
#include "platform/core/math/Color.h"

namespace platform {

class Graphic : public Component, public Fadable {
 public:
  Color color = kColorWhite;
  bool raycastTarget = true;  // the pointer can hit it
  // Multiplied into the drawn colour by the control whose state it shows (Control); white
  // when none does. Not scene data, and apart from `color` so fades and tints never meet.
  Color stateTint = kColorWhite;

  float alpha() const override { return color.a; }
  void setAlpha(float a) override { color.a = a; }
};

}  // namespace platform
