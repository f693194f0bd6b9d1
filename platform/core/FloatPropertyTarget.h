// FloatPropertyTarget: a component that takes named float properties from outside (a renderer
// sets them on its material), so animation curves can drive them without knowing the kind
// of component that holds them.
#pragma once

#include <string_view>

namespace platform {

class FloatPropertyTarget {
 public:
  virtual ~FloatPropertyTarget() = default;
  // False when the component has no such property to set.
  virtual bool setAnimatedFloat(std::string_view property, float value) = 0;
  // The property's current value, so an animation can restore it; false when unknown.
  virtual bool animatedFloat(std::string_view /*property*/, float& /*out*/) const { return false; }
};

}  // namespace platform
