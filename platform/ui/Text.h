// Text: a text label. The text is kept and shown exactly as given: right-to-left texts
// arrive already shaped and in visual order, so nothing here reshapes or reorders them.
// Fades through its colour's alpha. Owned by its scene object.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

template <class T>
class TypeBuilder;

class Text : public Graphic {
 public:
  static void describe(TypeBuilder<Text>& t);

  std::string text;  // UTF-8
  int fontSize = 14;
};

}  // namespace platform
