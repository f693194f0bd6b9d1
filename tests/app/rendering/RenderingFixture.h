// Shared pieces of the rendering suites: an engine with input, physics, rendering, jobs and
// the rendering types, one open scene to build in, cameras and drawable objects made in code,
// and what the recording device drew in the last frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/rendering/InstallRenderingEffects.h"
#include "platform/core/math/Math.h"
#include "platform/input/Input.h"
#include "platform/input/InstallInput.h"
#include "platform/jobs/InstallJobs.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RecordingDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

using namespace platform;

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(Vec4 actual, Vec4 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void expectNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-4f) {
  for (int c = 0; c < 4; ++c) expectNear(Vec4(actual[c]), Vec4(expected[c]), tolerance);
}

class RenderingTest : public platform::test::EngineTest {
 protected:
  RenderingTest() {
    installJobs(engine, 2);
    app::installRenderingEffects(engine);
    scene = &open("lesson");
  }

  RenderSystem& render() { return *engine.service<RenderSystem>(); }
  RecordingDevice& device() { return render().recorder(); }
  ScriptedInput& input() { return engine.service<Input>()->scripted(); }

  SceneObject& object(const std::string& name, Vec3 position = kVec3Zero) {
    SceneObject& o = scene->createObject(name);
    o.transform().setPosition(position);
    return o;
  }

  // A camera at `position` looking along +z.
  Camera& camera(const std::string& name, Vec3 position = Vec3(0.0f, 0.0f, -10.0f)) {
    return object(name, position).addComponent<Camera>();
  }

  // An object drawn with a cube, so cameras call its about-to-draw hooks.
  SceneObject& drawable(const std::string& name, Vec3 position = kVec3Zero) {
    SceneObject& o = object(name, position);
    o.addComponent<MeshFilter>().mesh = render().primitive(PrimitiveType::Cube);
    Shader* lit = render().shaders().find(kShaderLit);
    auto& owned = materials_.emplace_back(std::make_unique<Material>(*lit));
    o.addComponent<MeshRenderer>().setSharedMaterial(Ref<Material>(owned.get()));
    return o;
  }

  Material& material(std::string_view shader = kShaderUnlit) {
    return *materials_.emplace_back(std::make_unique<Material>(*render().shaders().find(shader)));
  }

  const RecordedCameraFrame& frameOf(const Camera& c) {
    const RecordedCameraFrame* f = device().frameOf(c);
    EXPECT_NE(f, nullptr);
    static const RecordedCameraFrame empty;
    return f != nullptr ? *f : empty;
  }

  Scene* scene = nullptr;

 private:
  std::vector<std::unique_ptr<Material>> materials_;
};

}  // namespace app::test
