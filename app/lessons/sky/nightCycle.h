// nightCycle: the night side of an Earth turning about its y axis: the local y angle of `earth`
// becomes v = angle * 0.5 / -180 (0 down to -1), written every frame to the float
// "Vector1_4385052A" of the own material of the renderer on this object, and to the log.
// The Earth belongs to the scene; the renderer's own material belongs to the renderer.
// Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class nightCycle : public platform::Component {
 public:
  static constexpr const char* kProperty = "Vector1_4385052A";

  static void describe(platform::TypeBuilder<nightCycle>& t);

  platform::Ref<platform::Renderer> rend;  // code: the renderer on this object, taken at start
  platform::Ref<platform::SceneObject> earth;

  // The value of an Earth angle in degrees, in single precision.
  static float valueOf(float angle);

  void start() override;
  void update() override;
};

}  // namespace app
