// CustomLightRenderer: on a drawable object that the cameras see. Each time a camera is about
// to draw that object, the renderer refills the camera's two command lists from the run's
// registered custom lights: the range sphere of each light (pass 0 of the light material)
// after the deferred lighting, and each light's shape (pass 1) before transparent objects.
// A camera's lists are made and attached once and then cleared and refilled at every build.
//
// Owns the light material (made lazily from m_LightShader, hidden and never saved) and the
// lists; Cleanup() detaches the lists from every camera still alive, forgets them and destroys
// the material at once. It is also what disabling does. Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "app/rendering/CmdBufferEntry.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class CustomLight;

class CustomLightRenderer : public platform::Component {
 public:
  static constexpr const char* kParamsProperty = "_CustomLightParams";
  static constexpr const char* kColorProperty = "_CustomLightColor";

  CustomLightRenderer() = default;
  // Copies the settings; the material and the lists stay with the original.
  CustomLightRenderer(const CustomLightRenderer& other);
  ~CustomLightRenderer() override;

  static void describe(platform::TypeBuilder<CustomLightRenderer>& t);

  platform::Ref<platform::Shader> m_LightShader;
  platform::Ref<platform::Material> m_LightMaterial;  // the component's own, see material_
  platform::Ref<platform::Mesh> m_CubeMesh;           // edge 1, centred
  platform::Ref<platform::Mesh> m_SphereMesh;         // diameter 1, centred
  // Camera to its lists, in the order the cameras first built.
  std::vector<std::pair<platform::Ref<platform::Camera>, CmdBufferEntry>> m_Cameras;

  void Cleanup();

  void onWillRenderObject(platform::Camera& camera) override;
  void onDisable() override;

  // The entry of that camera, or null.
  const CmdBufferEntry* entryOf(const platform::Camera& camera) const;

 private:
  CmdBufferEntry& entryFor(platform::Camera& camera);
  void fill(CmdBufferEntry& entry, const std::vector<platform::Ref<CustomLight>>& lights) const;

  std::unique_ptr<platform::Material> material_;
};

}  // namespace app
