// RotateTextureOffset: scrolls the base texture ("_BaseMap") of the own material of the
// renderer on its scene object sideways, `scrollSpeed` texture widths per second of game time
// since the run began. The material instance belongs to the renderer. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class RotateTextureOffset : public platform::Component {
 public:
  static constexpr const char* kTexture = "_BaseMap";

  static void describe(platform::TypeBuilder<RotateTextureOffset>& t);

  platform::Ref<platform::Renderer> rend;  // code: the renderer on this object, taken at start
  float scrollSpeed = 0.1f;                // texture widths per second

  void start() override;
  void update() override;
};

}  // namespace app
