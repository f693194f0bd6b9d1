// NewBehaviourScript: after each camera has drawn, draws a fan of lineCount coloured lines of
// length radius in its object's x-y plane, shading from green to red at 80 % opacity, in
// immediate mode under the object's transform. The line material is shared by every instance
// of one run (kept in the engine's process-wide state), made on first use. Main thread only.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {
class Engine;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace app {

class NewBehaviourScript : public platform::Component {
 public:
  static constexpr float kPi = 3.1415927f;

  // The run's shared line material.
  struct LineMaterial {
    std::unique_ptr<platform::Material> material;
  };

  static void describe(platform::TypeBuilder<NewBehaviourScript>& t);

  int lineCount = 100;
  float radius = 3.0f;

  // The shared material, made from the vertex-colour shader when first asked for; null when
  // the run has no render system.
  static platform::Material* lineMaterial(platform::Engine& engine);

  void onPostRender(platform::Camera& camera) override;
};

}  // namespace app
