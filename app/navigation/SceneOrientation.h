// SceneOrientation: the screen orientation a scene wants, applied as soon as the component
// is created, before any component of its scene starts. Main thread only.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/registry/ValueCodec.h"
#include "platform/runtime/Application.h"

namespace platform {
template <class T>
class TypeBuilder;
}  // namespace platform

namespace app {

class SceneOrientation : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<SceneOrientation>& t);

  platform::ScreenOrientation orientation = platform::ScreenOrientation::Portrait;

  void awake() override;
};

}  // namespace app
