// Shared pieces of the circuit, friction and atom suites: an engine with the modules those
// lessons use and their components, a scene to build in, helpers that make audio sources,
// lamps and trigger volumes, and calls by name through the registry as scene bindings make
// them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/lessons/InstallLessons.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/registry/Registry.h"
#include "platform/core/registry/Value.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "tests/app/lessons/LessonFixture.h"

namespace app::test {

class ExperimentTest : public LessonTest {
 protected:
  ExperimentTest() = default;

  platform::SceneObject& object(const std::string& name) { return scene->createObject(name); }

  // A source with a one-second clip that does not play by itself.
  platform::AudioSource& audio(const std::string& name) {
    platform::AudioSource& s = object(name).addComponent<platform::AudioSource>();
    s.setPlayOnAwake(false);
    s.setClip(platform::Ref<platform::AudioClip>(clip));
    return s;
  }

  // A cube drawn with a material of its own shader's defaults.
  platform::MeshRenderer& drawn(const std::string& name) {
    platform::SceneObject& o = object(name);
    auto* render = engine.service<platform::RenderSystem>();
    o.addComponent<platform::MeshFilter>().mesh = render->primitive(platform::PrimitiveType::Cube);
    auto& r = o.addComponent<platform::MeshRenderer>();
    materials.push_back(
        std::make_unique<platform::Material>(*render->shaders().find(platform::kShaderLit)));
    r.setSharedMaterial(platform::Ref<platform::Material>(*materials.back()));
    return r;
  }

  platform::AudioClip clip{"click", 1.0f};
  std::vector<std::unique_ptr<platform::Material>> materials;
};

}  // namespace app::test
