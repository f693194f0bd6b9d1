// CustomLight: one sphere or tube light that the platform's own lights do not offer. While the
// component is enabled it is registered with the run's CustomLightSystem, and every
// CustomLightRenderer adds it to the cameras' deferred lighting and light shapes. Owned by its
// scene object; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class CustomLight : public platform::Component {
 public:
  enum class Kind : std::int32_t { Sphere = 0, Tube = 1 };

  static void describe(platform::TypeBuilder<CustomLight>& t);

  Kind m_Kind = Kind::Sphere;
  platform::Color m_Color = platform::kColorWhite;  // gamma space; alpha unused
  float m_Intensity = 1.0f;
  float m_Range = 10.0f;      // radius of influence
  float m_Size = 0.5f;        // sphere radius, or half the tube's thickness
  float m_TubeLength = 1.0f;  // half the tube's length along local x

  // The colour the shader gets: intensity applied in gamma space, then converted to linear;
  // alpha is always 1.
  platform::Color GetLinearColor() const;

  void onEnable() override;
  void start() override;
  void onDisable() override;

 private:
  void registerSelf();
};

}  // namespace app

template <>
struct platform::EnumNames<app::CustomLight::Kind> {
  static constexpr std::array<std::string_view, 2> names{"Sphere", "Tube"};
};
