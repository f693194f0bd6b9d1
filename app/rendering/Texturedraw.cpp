/*
 * Builds a texture pixel by pixel at start and shows it through the material of the renderer on
 * the same object. The component keeps ownership, and the material receives only a reference.
 */
#include "app/rendering/Texturedraw.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/Renderer.h"

namespace app {

void Texturedraw::describe(platform::TypeBuilder<Texturedraw>& t) {
  t.name("Texturedraw");
}

void Texturedraw::start() {
  auto* renderer = sceneObject().getComponent<platform::Renderer>();
  platform::Material* material = renderer != nullptr ? renderer->material() : nullptr;
  // Without a renderer and a material there is nothing to show the pattern on.
  if (material == nullptr) return;

  texture_ = std::make_unique<platform::Texture2D>(kSide, kSide, "Texturedraw");
  const platform::Ref<platform::Texture2D> texture(texture_.get());
  material->setMainTexture(texture);
  for (int y = 0; y < texture_->height(); ++y) {
    for (int x = 0; x < texture_->width(); ++x) {
      // Column 3, row 1 gives 1 and is red; column 1, row 2 gives 0 and is green. Row 0 and column
      // 0 are green throughout.
      texture_->setPixel(x, y, (x & y) != 0 ? platform::kColorRed : platform::kColorGreen);
    }
  }
  // Called once, after the last pixel is written, not per pixel.
  texture_->apply();
  material->setMainTexture(texture);
}

}  // namespace app
