/*
 * Registers the image's settings by name and keeps its fill amount within range.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

void Image::describe(TypeBuilder<Image>& t) {
  t.name("Image");
  t.field("sprite", &Image::sprite);
  // The member is inherited from Graphic, so the cast gives its pointer the Image type.
  t.field("color", static_cast<Color Image::*>(&Image::color));
  // Goes through the setter, so values set by name are clamped too.
  t.property<float>(
      "fillAmount", [](const Image& i) { return i.fillAmount(); },
      [](Image& i, float v) { i.setFillAmount(v); });
  t.field("raycastTarget", static_cast<bool Image::*>(&Image::raycastTarget));
  t.field("type", &Image::type);
  t.field("fillMethod", &Image::fillMethod);
  t.field("fillOrigin", &Image::fillOrigin, [](const int& origin) {
    return origin >= 0 && origin <= 3 ? std::string() : std::string("takes 0 to 3");
  });
  t.field("fillClockwise", &Image::fillClockwise);
  t.field("preserveAspect", &Image::preserveAspect);
}

void Image::setFillAmount(float amount) {
  // std::clamp would return NaN unchanged; here the previous amount stays, while 1.5 becomes 1.
  if (std::isnan(amount)) return;
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace platform
