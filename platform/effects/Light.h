// Light: a built-in light source of the render model: its kind (directional, point, spot),
// colour, intensity, range and, for spots, cone angle. It is on while the component is
// enabled on an active object (isOn), and shines along its object's forward axis. It holds
// data only: while on, it is on the engine's SceneLights, which tells the drawing step about
// it. Main thread.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/math/Color.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class LightKind { Directional, Point, Spot };

class Light final : public Component {
 public:
  LightKind kind() const { return kind_; }
  void setKind(LightKind kind) { kind_ = kind; }
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  float intensity() const { return intensity_; }
  void setIntensity(float intensity);  // negative and bad numbers read as 0
  float range() const { return range_; }
  void setRange(float range);  // negative and bad numbers read as 0
  float spotAngle() const { return spotAngle_; }
  void setSpotAngle(float degrees);  // kept within 1..179

  // Enabled on an active object: the light shines.
  bool isOn() const { return isActiveAndEnabled(); }

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Light>& t);

 private:
  LightKind kind_ = LightKind::Point;
  Color color_ = kColorWhite;
  float intensity_ = 1;
  float range_ = 10;
  float spotAngle_ = 30;
};

// Scene data names light kinds.
template <>
struct EnumNames<LightKind> {
  static constexpr std::array<std::string_view, 3> names{"Directional", "Point", "Spot"};
};

}  // namespace platform
