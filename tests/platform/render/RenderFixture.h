// Shared pieces of the render suites: an engine with rendering installed and one open scene,
// and helpers that build cameras and drawn objects in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

class RenderTest : public EngineTest {
 protected:
  RenderTest() {
    installRendering(engine);
    open("lesson");
  }

  Scene& scene() { return *engine.scenes().activeScene(); }
  RenderSystem& render() { return *engine.service<RenderSystem>(); }
  Graphics& graphics() { return *engine.service<Graphics>(); }
  RecordingDevice& device() { return render().recorder(); }
  const Shader& litShader() { return *render().shaders().find(kShaderLit); }

  // A camera at `position` looking along +z.
  Camera& makeCamera(const std::string& name, Vec3 position = kVec3Zero) {
    SceneObject& o = scene().createObject(name);
    o.transform().setPosition(position);
    return o.addComponent<Camera>();
  }

  // A cube drawn with `material` on `layer`.
  MeshRenderer& makeDrawn(const std::string& name, Material& material, int layer = 0) {
    SceneObject& o = scene().createObject(name);
    o.setLayer(layer);
    o.addComponent<MeshFilter>().mesh = render().primitive(PrimitiveType::Cube);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.setSharedMaterial(Ref<Material>(material));
    return r;
  }

  const RecordedCameraFrame& frameOf(const Camera& camera) {
    const RecordedCameraFrame* f = device().frameOf(camera);
    EXPECT_NE(f, nullptr) << "camera did not draw";
    static const RecordedCameraFrame kEmpty;
    return f ? *f : kEmpty;
  }
};

}  // namespace platform::test
