// What a ray cast reports, and the layer masks that select what it can hit. A hit refers to
// its collider weakly: the handle reads empty once the collider is destroyed.
#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"

namespace platform {

class Collider;

// Bit n selects layer n (0 to 31); objects on other layers are never hit.
using LayerMask = std::uint32_t;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
// Every layer but "ignore ray casts", as engines do.
inline constexpr LayerMask kDefaultRaycastLayers =
    kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);

inline bool layerInMask(int layer, LayerMask mask) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Whether a query hits trigger colliders; the world's default is to hit them.
enum class QueryTriggers : std::uint8_t { UseWorldDefault, Hit, Ignore };

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // the surface's outward normal at the point
  float distance = 0.0f;
  Ref<Collider> collider;
};

}  // namespace platform
