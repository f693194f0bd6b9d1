/*
 * Draws its lines in immediate mode once a camera has finished. The material comes from a holder
 * in the engine's state, filled by the first draw that finds a render system and the shader, and
 * reused by later draws of every instance. Each draw then sets the pass, pushes the object's
 * matrix, emits pairs of vertices and pops the matrix again.
 */
#include "app/rendering/NewBehaviourScript.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace app {

namespace {
// Blend factors and modes as the line shader reads them.
constexpr int kBlendSrcAlpha = 5;
constexpr int kBlendOneMinusSrcAlpha = 10;
constexpr int kCullOff = 0;
}  // namespace

void NewBehaviourScript::describe(platform::TypeBuilder<NewBehaviourScript>& t) {
  t.name("NewBehaviourScript");
  t.field("lineCount", &NewBehaviourScript::lineCount);
  t.field("radius", &NewBehaviourScript::radius);
  t.readOnly<platform::Ref<platform::Material>>(
      "lineMaterial", [](const NewBehaviourScript& s) -> platform::Ref<platform::Material> {
        // Looks into the holder directly instead of calling lineMaterial(), so inspecting the
        // field does not create the material; it reads null until something has been drawn.
        platform::Engine* engine = s.service<platform::Engine>();
        if (engine == nullptr) return {};
        return engine->state<LineMaterial>().material.get();
      });
}

platform::Material* NewBehaviourScript::lineMaterial(platform::Engine& engine) {
  LineMaterial& shared = engine.state<LineMaterial>();
  if (shared.material) return shared.material.get();
  platform::RenderSystem* render = engine.service<platform::RenderSystem>();
  if (render == nullptr) return nullptr;
  const platform::Shader* shader = render->shaders().find(platform::kShaderVertexColor);
  // Nothing has been stored at this point, so a later call tries again.
  if (shader == nullptr) return nullptr;
  shared.material = std::make_unique<platform::Material>(*shader);
  platform::Material& m = *shared.material;
  m.setHideFlags(platform::HideFlags::HideAndDontSave);
  m.setInt("_SrcBlend", kBlendSrcAlpha);
  m.setInt("_DstBlend", kBlendOneMinusSrcAlpha);
  m.setInt("_Cull", kCullOff);
  // The lines are blended, so they leave the depth buffer unwritten and do not hide what is drawn
  // behind them later.
  m.setInt("_ZWrite", 0);
  return &m;
}

void NewBehaviourScript::onPostRender(platform::Camera& /*camera*/) {
  platform::Graphics* graphics = service<platform::Graphics>();
  platform::Material* material = lineMaterial(engine());
  if (graphics == nullptr || material == nullptr) return;

  platform::ImmediateLines& gl = graphics->lines();
  gl.setPass(platform::Ref<platform::Material>(material), 0);
  // Paired with the pop at the end, so the object's transform does not leak into later immediate
  // drawing.
  gl.pushMatrix();
  gl.multMatrix(transform().localToWorldMatrix());
  gl.begin();
  // A count of zero or less skips the loop, and with it the division by lineCount.
  for (int i = 0; i < lineCount; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(lineCount);
    gl.color(platform::Color{a, 1.0f - a, 0.0f, 0.8f});
    gl.vertex(platform::Vec3(0.0f));
    const float angle = a * kPi * 2.0f;
    gl.vertex(platform::Vec3(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f));
  }
  gl.end();
  gl.popMatrix();
}

}  // namespace app
