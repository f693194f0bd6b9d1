// SceneLights: the lights that are on, told to the drawing step once a frame (LightGatherer).
// A Light joins when it is enabled on an active object and leaves when it is disabled; the
// list keeps them in the order they came on, through Ref, so a destroyed light is simply
// skipped. Owned by the engine (installEffects); main thread only.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/FrameLights.h"

namespace platform {

class Light;

class SceneLights final : public LightGatherer {
 public:
  // Adding a light already on the list keeps it once, in its place.
  void add(Light& light);
  void remove(const Light& light);
  std::size_t size() const { return lights_.size(); }

  void gatherLights(std::vector<FrameLight>& out) override;

 private:
  std::vector<Ref<Light>> lights_;
};

}  // namespace platform
