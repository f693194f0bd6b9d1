// The circuit lessons' shared feedback: the glow of lamps and coils (the "_EMISSION"
// keyword on a renderer's own material; nothing happens for a missing renderer or one
// without a material) and the hint's endless pulse towards a scale.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

inline void setEmission(const platform::Ref<platform::Renderer>& renderer, bool on) {
  if (!renderer) return;
  platform::Material* m = renderer->material();
  if (m == nullptr) return;
  if (on) {
    m->enableKeyword("_EMISSION");
  } else {
    m->disableKeyword("_EMISSION");
  }
}

// Half a second there and back without end, ease in-out cubic; nothing without a tween library.
inline void pulseHint(const platform::Component& owner,
                      const platform::Ref<platform::SceneObject>& hint, float scale) {
  if (!hint) return;
  if (auto* tweens = platform::TweenLibrary::of(owner)) {
    tweens->scale(*hint, platform::Vec3(scale), 0.5f).ease(platform::Ease::InOutCubic).pingPong();
  }
}

}  // namespace app
