// Scrollbar: a scroll position from 0 to 1 (clamped), raising onValueChanged whenever it
// changes. A scroll view bound to it follows its value. Owned by its scene object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace platform {

template <class T>
class TypeBuilder;

class Scrollbar : public Component {
 public:
  static void describe(TypeBuilder<Scrollbar>& t);

  bool interactable = true;
  SceneEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to 0..1; a value that is not a number is refused.
  void setValue(float v);
  void setValueWithoutNotify(float v);

 private:
  float value_ = 0.0f;
};

}  // namespace platform
