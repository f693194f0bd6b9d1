#include "platform/effects/ParticleResources.h"

#include <algorithm>

namespace platform {

ParticleResources::ParticleResources(const ShaderLibrary& shaders)
    : sprite_(std::make_unique<Texture2D>(kSpriteSide, kSpriteSide, "Particle")) {
  // Alpha falls smoothly from the centre to the rim, so overlapping particles blend softly.
  constexpr float kHalf = kSpriteSide / 2.0f;
  for (int y = 0; y < kSpriteSide; ++y) {
    for (int x = 0; x < kSpriteSide; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - kHalf) / kHalf;
      const float dy = (static_cast<float>(y) + 0.5f - kHalf) / kHalf;
      const float falloff = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
      sprite_->setPixel(x, y, {1.0f, 1.0f, 1.0f, falloff * falloff});
    }
  }
  sprite_->setWrapMode(WrapMode::Clamp);
  sprite_->apply();

  const Shader* shader = shaders.find(kShaderParticle);
  if (shader == nullptr) return;  // every library has it; nothing to draw with otherwise
  material_ = std::make_unique<Material>(*shader);
  material_->setName("Default-Particle");
  material_->setEnableInstancing(true);
  material_->setMainTexture(Ref<Texture2D>(sprite_.get()));
}

}  // namespace platform
