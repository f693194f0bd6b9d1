// The glow of the circuit lessons' lamps and coils: the "_EMISSION" keyword on a renderer's
// own material. Nothing happens for a missing renderer or one without a material.
#pragma once

#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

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

}  // namespace app
