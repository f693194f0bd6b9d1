// Slider: a value kept within [minValue, maxValue] (rounded when wholeNumbers is set),
// raising onValueChanged with the new value whenever it changes and only then. Pressing or
// dragging on an interactable slider sets the value from the pointer's place along the
// slider's rectangle (left to right, or bottom to top when vertical). Its colour transition
// (Control) tints `targetGraphic`, or the handle it is drawn with when that is unset. Owned
// by its scene object.
#pragma once

#include "platform/core/SceneEvent.h"
#include "platform/ui/Control.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

template <class T>
class TypeBuilder;

class Slider : public Control, public DragHandler {
 public:
  static void describe(TypeBuilder<Slider>& t);

  bool vertical = false;
  SceneEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamps (and rounds) first; raises onValueChanged when the result differs. A value that
  // is not a number is refused.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Changing the range keeps the value inside it, notifying if that moves it.
  void setMinValue(float v);
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool whole);
  // Where the value lies within the range, 0..1 (0 for an empty range).
  float normalizedValue() const;

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;

 private:
  float constrain(float v) const;
  void setFromPointer(Vec2 screenPoint);

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
  float value_ = 0.0f;
};

}  // namespace platform
