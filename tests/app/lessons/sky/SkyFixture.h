// Shared pieces of the sky lesson suites: the lesson engine with the sky lesson components,
// objects with a renderer and a material of their own, and calls by name as scene bindings
// make them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/registry/Registry.h"
#include "platform/core/registry/Value.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "tests/app/lessons/LessonFixture.h"

namespace app::test {

class SkyTest : public LessonTest {
 protected:
  SkyTest() {
    shared = std::make_unique<platform::Material>(
        *engine.service<platform::RenderSystem>()->shaders().find(platform::kShaderLit));
  }

  platform::SceneObject& object(const std::string& name) { return scene->createObject(name); }

  // An object drawn with the shared material, as a lesson's moon or Earth is.
  platform::SceneObject& drawn(const std::string& name) {
    platform::SceneObject& o = object(name);
    o.addComponent<platform::MeshRenderer>().setSharedMaterial(
        platform::Ref<platform::Material>(shared.get()));
    return o;
  }

  // The renderer's own material, made on first access.
  platform::Material& ownMaterial(platform::SceneObject& o) {
    return *o.getComponent<platform::Renderer>()->material();
  }

  std::unique_ptr<platform::Material> shared;
};

}  // namespace app::test
