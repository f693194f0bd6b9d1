// Scrollbar: a scroll position from 0 to 1 (clamped), raising onValueChanged whenever it
// changes. A scroll view bound to it follows its value; `direction` says which end 0 is
// (a list read from the top uses TopToBottom, so 0 shows its first item). The pointer does not
// move it; its colour transition (Control) tints `targetGraphic`, or the handle it is drawn
// with when that is unset. Owned by its scene object.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/SceneEvent.h"
#include "platform/core/registry/ValueCodec.h"
#include "platform/ui/Control.h"

namespace platform {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<ScrollbarDirection> {
  static constexpr std::array<std::string_view, 4> names{"LeftToRight", "RightToLeft",
                                                         "BottomToTop", "TopToBottom"};
};

template <class T>
class TypeBuilder;

class Scrollbar : public Control {
 public:
  static void describe(TypeBuilder<Scrollbar>& t);

  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  SceneEvent<float> onValueChanged;

  // True when 0 stands at the right or top end, against a scroll view's own positions.
  bool reversed() const {
    return direction == ScrollbarDirection::RightToLeft ||
           direction == ScrollbarDirection::TopToBottom;
  }

  float value() const { return value_; }
  // Clamped to 0..1; a value that is not a number is refused.
  void setValue(float v);
  void setValueWithoutNotify(float v);

 private:
  float value_ = 0.0f;
};

}  // namespace platform
