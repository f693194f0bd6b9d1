// MoonSystem: lights the Moon from the turning Earth. Every frame the local z angle of
// `earth` becomes v = angle * 0.5 / 180 (0 up to 1), written to the vector "Vector3_BB28AB1D"
// of the own material of the renderer on this object as (-1, 0, v, 0), or as (v, 0, -1, 0)
// in the last stretch of the turn (0.99 < v < 1), and written to the log. The Earth belongs
// to the scene; the renderer's own material belongs to the renderer. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"
#include "platform/render/Renderer.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class MoonSystem : public platform::Component {
 public:
  static constexpr const char* kProperty = "Vector3_BB28AB1D";

  static void describe(platform::TypeBuilder<MoonSystem>& t);

  platform::Ref<platform::Renderer> rend;  // code: the renderer on this object, taken at start
  platform::Ref<platform::SceneObject> earth;

  // The value of an Earth angle in degrees, in single precision.
  static float valueOf(float angle);
  // The vector written for v; the 0.99 test is made in double precision.
  static platform::Vec4 lighting(float v);

  void start() override;
  void update() override;
};

}  // namespace app
