/*
 * Records the custom lights into two command lists per camera. Each render callback finds or
 * creates the current camera's entry, empties its lists and refills them from the lights in the
 * shared system. The entries own the lists and the cameras only refer to them, so Cleanup detaches
 * them before freeing them. It runs on disable, on destruction and when a callback finds the
 * component inactive.
 */
#include "app/rendering/CustomLightRenderer.h"

#include <algorithm>

#include "app/rendering/CustomLight.h"
#include "app/rendering/CustomLightSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::Camera;
using platform::RenderStage;
using platform::Vec3;
using platform::Vec4;

// Copies only the shader and meshes. The camera entries and the material belong to one renderer,
// so a copy starts without them and creates its own when it first renders.
CustomLightRenderer::CustomLightRenderer(const CustomLightRenderer& other)
    : platform::Component(other),
      m_LightShader(other.m_LightShader),
      m_CubeMesh(other.m_CubeMesh),
      m_SphereMesh(other.m_SphereMesh) {}

CustomLightRenderer::~CustomLightRenderer() {
  // A camera that outlives the renderer must not keep running lists nobody refills.
  Cleanup();
}

void CustomLightRenderer::describe(platform::TypeBuilder<CustomLightRenderer>& t) {
  using platform::FieldAccess;
  t.name("CustomLightRenderer");
  t.field("m_LightShader", &CustomLightRenderer::m_LightShader);
  t.field("m_LightMaterial", &CustomLightRenderer::m_LightMaterial, FieldAccess::Code);
  t.field("m_CubeMesh", &CustomLightRenderer::m_CubeMesh);
  t.field("m_SphereMesh", &CustomLightRenderer::m_SphereMesh);
  // Exposes just the camera references, because the entries beside them are move-only and cannot
  // be copied out.
  t.readOnly<std::vector<platform::Ref<Camera>>>("m_Cameras", [](const CustomLightRenderer& r) {
    std::vector<platform::Ref<Camera>> cameras;
    for (const auto& [camera, entry] : r.m_Cameras) cameras.push_back(camera);
    return cameras;
  });
  t.operation("Cleanup", &CustomLightRenderer::Cleanup);
}

// Can be called repeatedly: afterwards there are no entries and no material, and the next render
// callback builds both again.
void CustomLightRenderer::Cleanup() {
  for (auto& [camera, entry] : m_Cameras) {
    if (!camera) continue;  // destroyed cameras have nothing to detach
    camera->removeCommandList(RenderStage::AfterDeferredLighting,
                              platform::Ref<platform::RenderCommandList>(*entry.m_AfterLighting));
    camera->removeCommandList(RenderStage::BeforeForwardTransparent,
                              platform::Ref<platform::RenderCommandList>(*entry.m_BeforeAlpha));
  }
  // Frees the lists, so it has to follow the loop that detaches them from the cameras.
  m_Cameras.clear();
  platform::destroyImmediate(material_);
  m_LightMaterial.reset();
}

void CustomLightRenderer::onDisable() {
  Cleanup();
}

const CmdBufferEntry* CustomLightRenderer::entryOf(const Camera& camera) const {
  for (const auto& [c, entry] : m_Cameras) {
    if (c.get() == &camera) return &entry;
  }
  return nullptr;
}

// A known camera gets its lists back emptied but still attached; attaching happens only when the
// entry is created, so no list is added to a camera twice.
CmdBufferEntry& CustomLightRenderer::entryFor(Camera& camera) {
  for (auto& [c, entry] : m_Cameras) {
    if (c.get() != &camera) continue;
    entry.m_AfterLighting->clear();
    entry.m_BeforeAlpha->clear();
    return entry;
  }
  auto& [c, entry] = m_Cameras.emplace_back(platform::Ref<Camera>(camera), CmdBufferEntry::make());
  camera.addCommandList(RenderStage::AfterDeferredLighting,
                        platform::Ref<platform::RenderCommandList>(*entry.m_AfterLighting));
  camera.addCommandList(RenderStage::BeforeForwardTransparent,
                        platform::Ref<platform::RenderCommandList>(*entry.m_BeforeAlpha));
  return entry;
}

void CustomLightRenderer::onWillRenderObject(Camera& /*camera*/) {
  if (!sceneObject().activeInHierarchy() || !enabled()) {
    Cleanup();
    return;
  }
  // The lists go to the camera rendering now, as the engine reports it, not to the one passed in.
  Camera* camera = Camera::current(engine());
  if (camera == nullptr) return;
  if (!m_LightMaterial) {
    // Without a shader there is no material to draw the lights with.
    if (!m_LightShader) return;
    // Created once on demand and shared by the draws for all cameras until Cleanup destroys it.
    material_ = std::make_unique<platform::Material>(*m_LightShader);
    material_->setHideFlags(platform::HideFlags::HideAndDontSave);
    m_LightMaterial = platform::Ref<platform::Material>(material_.get());
  }
  CmdBufferEntry& entry = entryFor(*camera);
  fill(entry, CustomLightSystem::instance(engine()).lights());
}

// Sets the globals before each draw, since the commands run in recorded order and every light uses
// the same property names.
void CustomLightRenderer::fill(CmdBufferEntry& entry,
                               const std::vector<platform::Ref<CustomLight>>& lights) const {
  platform::RenderCommandList& a = *entry.m_AfterLighting;
  platform::RenderCommandList& b = *entry.m_BeforeAlpha;
  for (const platform::Ref<CustomLight>& light : lights) {
    const float kind = light->m_Kind == CustomLight::Kind::Tube ? 1.0f : 0.0f;
    const Vec3 position = light->transform().position();
    const platform::Quat rotation = light->transform().rotation();
    // A default light packs to (1, 0.5, 0.01, 0): half length, size, 1 / (10 * 10) and 0 for a
    // sphere. Storing the inverse square spares the shader a division.
    a.setGlobalVector(kParamsProperty, Vec4(light->m_TubeLength, light->m_Size,
                                            1.0f / (light->m_Range * light->m_Range), kind));
    a.setGlobalColor(kColorProperty, light->GetLinearColor());
    // The scale is twice the range, a diameter: range 10 gives 20. A tube also uses the sphere
    // here, as this mesh covers the area of influence, not the visible shape.
    a.drawMesh(m_SphereMesh, platform::trs(position, rotation, Vec3(2.0f * light->m_Range)),
               m_LightMaterial, 0, 0);
  }
  for (const platform::Ref<CustomLight>& light : lights) {
    const Vec3 position = light->transform().position();
    const platform::Quat rotation = light->transform().rotation();
    b.setGlobalColor(kColorProperty, light->GetLinearColor());
    if (light->m_Kind == CustomLight::Kind::Tube) {
      // The fields hold half extents, so each is doubled: length 1 and size 0.5 give a box of 2 by
      // 1 by 1 along local x.
      const Vec3 size(2.0f * light->m_TubeLength, 2.0f * light->m_Size, 2.0f * light->m_Size);
      b.drawMesh(m_CubeMesh, platform::trs(position, rotation, size), m_LightMaterial, 0, 1);
    } else {
      b.drawMesh(m_SphereMesh, platform::trs(position, rotation, Vec3(2.0f * light->m_Size)),
                 m_LightMaterial, 0, 1);
    }
  }
}

}  // namespace app
