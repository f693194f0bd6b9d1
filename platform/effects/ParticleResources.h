// ParticleResources: what particle systems draw with unless their scene data says otherwise:
// the built-in particle material (Builtin/Particle, instancing allowed) over a soft round
// picture made here, white in the middle fading to clear at the rim. Owned by the engine
// (installEffects), so the material outlives scenes; main thread only.
#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace platform {

class ParticleResources {
 public:
  static constexpr int kSpriteSide = 32;

  explicit ParticleResources(const ShaderLibrary& shaders);

  Ref<Material> defaultMaterial() const { return Ref<Material>(material_.get()); }
  Ref<Texture2D> sprite() const { return Ref<Texture2D>(sprite_.get()); }

 private:
  std::unique_ptr<Texture2D> sprite_;
  std::unique_ptr<Material> material_;
};

}  // namespace platform
