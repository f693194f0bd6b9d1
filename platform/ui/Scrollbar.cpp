/*
 * Holds a bar's value within 0..1 and tells listeners when it changes.
 */
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void Scrollbar::describe(TypeBuilder<Scrollbar>& t) {
  t.name("Scrollbar");
  t.field("interactable", static_cast<bool Scrollbar::*>(&Scrollbar::interactable));
  t.field("direction", &Scrollbar::direction);
  t.property<float>(
      "value", [](const Scrollbar& s) { return s.value(); },
      [](Scrollbar& s, float v) { s.setValue(v); });
  t.field("onValueChanged", &Scrollbar::onValueChanged);
  t.field("transition", static_cast<SelectableTransition Scrollbar::*>(&Scrollbar::transition));
  t.field("targetGraphic", static_cast<Ref<Graphic> Scrollbar::*>(&Scrollbar::targetGraphic));
  t.field("colors", static_cast<ColorBlock Scrollbar::*>(&Scrollbar::colors));
  t.operation("SetValue", &Scrollbar::setValue);
}

void Scrollbar::setValue(float v) {
  // NaN would pass through the clamp, as its comparisons are all false.
  if (std::isnan(v)) return;
  const float next = std::clamp(v, 0.0f, 1.0f);
  // Compared after clamping, so setting 1.5 on a bar at 1 is silent. This also stops the echo when
  // a ScrollView listener writes the value back.
  if (next == value_) return;
  // Stored first, so listeners reading value() see the new one.
  value_ = next;
  onValueChanged.invoke(value_);
}

void Scrollbar::setValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace platform
