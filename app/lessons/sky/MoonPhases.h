// MoonPhases: a slider turns the light around the Moon and a text label names the phase.
// From its start the component follows the slider's value changes (the value the slider has
// then is not applied). Each value v turns this object to the world Euler angles
// (90, 0, 12 * v) and, when v rounded half to even is a key of `moonLegends`, shows that
// phase name on `tooltip`; other values leave the label as it is. The names are Arabic,
// already shaped and in visual order, and are shown exactly as stored. The slider and label
// belong to the scene. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class MoonPhases : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<MoonPhases>& t);

  platform::Ref<platform::Slider> slider;
  std::map<int, std::string> moonLegends = phaseNames();  // code: filled on creation
  platform::Ref<platform::Text> tooltip;

  void UpdateLightMoon(float value);

  // The nine phases by slider unit, UTF-8 of presentation forms in visual order.
  static const std::map<int, std::string>& phaseNames();
  // The value rounded to the nearest whole number in double precision, halves to the even
  // neighbour; none when it is not finite or leaves the range of int.
  static std::optional<int> phaseKey(float value);
  // The light's z angle in degrees: 12 per slider unit, in single precision.
  static float lightAngle(float value);

  void start() override;
};

}  // namespace app
