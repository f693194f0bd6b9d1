// ShowLungsDetails: fades the lungs model to half opacity while the page's virtual button is
// pressed and back to opaque once it is released, one step per frame on "_Color" of the
// renderer's own material instance. The fade advances by the frame time plus 0.01, so it
// ends after the same number of frames give or take the frame rate. Owned by its scene
// object; main thread only.
#pragma once

#include "platform/ar/VirtualButton.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ShowLungsDetails : public platform::Component {
 public:
  static constexpr float kHalf = 0.5f;
  static constexpr float kStepExtra = 0.01f;

  static void describe(platform::TypeBuilder<ShowLungsDetails>& t);

  platform::Ref<platform::SceneObject> lungs;
  platform::Ref<platform::MeshRenderer> meshRenderer;
  float Interpolation_time = 0.0f;
  float alpha = 1.0f;
  bool isDown = false;

  void HandleVirtualButtonPressed();
  void HandleVirtualButtonReleased();

  // Takes the renderer from `lungs` and listens to the virtual buttons on this object.
  void awake() override;
  void update() override;

 private:
  void applyAlpha(float from, float to, float deltaTime);
};

}  // namespace app
