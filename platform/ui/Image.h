// Image: shows a sprite tinted by its colour, filled up to a fill amount (0..1, for
// progress bars). Fades through the tint's alpha. Owned by its scene object.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

template <class T>
class TypeBuilder;

class Image : public Graphic {
 public:
  static void describe(TypeBuilder<Image>& t);

  Ref<Sprite> sprite;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not a number is refused.
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
