// Image: shows a sprite tinted by its colour. Its type says how the sprite covers the
// rectangle: Simple stretches it over all of it; Sliced keeps the sprite's borders at their
// size and stretches the edges and centre between them (a sprite without borders draws as
// Simple); Filled shows part of it, `fillAmount` (0..1) of the way along `fillMethod` from
// `fillOrigin`. A Simple image honours `fillAmount` too, from the left edge, as images here
// always have (progress bars set only the amount); a Sliced one shows all of its sprite.
// preserveAspect shrinks a Simple or Filled image's quad to its sprite's proportions, centred.
// Fades through the tint's alpha. Owned by its scene object.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/registry/ValueCodec.h"
#include "platform/render/RenderCommands.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::string_view, 3> names{"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<std::string_view, 5> names{"Horizontal", "Vertical", "Radial90",
                                                         "Radial180", "Radial360"};
};

class Image : public Graphic {
 public:
  static void describe(TypeBuilder<Image>& t);

  Ref<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Where the fill starts: 0 or 1 for Horizontal (left, right) and Vertical (bottom, top),
  // 0 to 3 for the radial methods (see QuadFill). Drawn as 0 when out of range.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not a number is refused.
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
