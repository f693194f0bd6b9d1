/*
 * Turns pointer presses and drags, and plain setter calls, into one constrained number. Pointer
 * input, both range setters and the whole-number switch end in setValue, so they share its
 * constraint, its test for change and its event. The silent setter stores through the same
 * constraint without raising the event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Slider::describe(TypeBuilder<Slider>& t) {
  t.name("Slider");
  t.field("interactable", static_cast<bool Slider::*>(&Slider::interactable));
  t.field("vertical", &Slider::vertical);
  t.property<float>(
      "minValue", [](const Slider& s) { return s.minValue(); },
      [](Slider& s, float v) { s.setMinValue(v); });
  t.property<float>(
      "maxValue", [](const Slider& s) { return s.maxValue(); },
      [](Slider& s, float v) { s.setMaxValue(v); });
  t.property<bool>(
      "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
      [](Slider& s, bool w) { s.setWholeNumbers(w); });
  t.property<float>(
      "value", [](const Slider& s) { return s.value(); },
      [](Slider& s, float v) { s.setValue(v); });
  t.field("onValueChanged", &Slider::onValueChanged);
  t.field("transition", static_cast<SelectableTransition Slider::*>(&Slider::transition));
  t.field("targetGraphic", static_cast<Ref<Graphic> Slider::*>(&Slider::targetGraphic));
  t.field("colors", static_cast<ColorBlock Slider::*>(&Slider::colors));
  t.operation("SetValue", &Slider::setValue);
}

// The ends are sorted first because std::clamp needs lo <= hi, and the range may be given
// backwards, for example 10 to 0.
float Slider::constrain(float v) const {
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::setValue(float v) {
  if (std::isnan(v)) return;
  const float next = constrain(v);
  // Compared after constraining, so a request past an end is silent when the value already stands
  // there.
  if (next == value_) return;
  // Stored before the event, so a listener that calls value() reads the new one.
  value_ = next;
  onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = constrain(v);
}

void Slider::setMinValue(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  // Passing the current value through setValue again fits it to the new range: a value of 2
  // becomes 5 when the minimum rises to 5, and listeners hear of it.
  setValue(value_);
}

void Slider::setMaxValue(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
  whole_ = whole;
  setValue(value_);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0.0f;
  // The signs cancel for a backwards range: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return (value_ - min_) / (max_ - min_);
}

void Slider::setFromPointer(Vec2 screenPoint) {
  if (!interactable || !groupsAcceptInput(sceneObject())) return;
  const RectTransform* rect = getComponent<RectTransform>();
  if (rect == nullptr) return;
  const Rect r = rect->localRect();
  const Vec3 local = transform().inverseTransformPoint(Vec3(screenPoint, transform().position().z));
  const float along =
      vertical ? (local.y - r.min.y) / r.size().y : (local.x - r.min.x) / r.size().x;
  // A rectangle with no extent along the slider divides by zero; the infinity or NaN is dropped
  // here.
  if (!std::isfinite(along)) return;
  // Clamping holds the end value while a drag runs outside the rectangle. A quarter along a range
  // of 10 to 20 asks for 12.5, which whole numbers round to 13.
  setValue(min_ + std::clamp(along, 0.0f, 1.0f) * (max_ - min_));
}

void Slider::onPointerDown(const PointerEvent& e) {
  Control::onPointerDown(e);
  setFromPointer(e.position);
}
void Slider::onDrag(const PointerEvent& e) {
  setFromPointer(e.position);
}

}  // namespace platform
