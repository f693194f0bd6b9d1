/*
 * Keeps a list of lights without duplicates and, when asked, copies those fit for use into plain
 * FrameLight records.
 */
#include "platform/effects/SceneLights.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/effects/Light.h"

namespace platform {

namespace {

FrameLightKind frameKindOf(LightKind kind) {
  switch (kind) {
    case LightKind::Directional:
      return FrameLightKind::Directional;
    case LightKind::Point:
      return FrameLightKind::Point;
    case LightKind::Spot:
      return FrameLightKind::Spot;
  }
  // Reached only by a value outside the cases above, which then counts as a point light.
  return FrameLightKind::Point;
}

}  // namespace

void SceneLights::add(Light& light) {
  for (const Ref<Light>& known : lights_) {
    if (known.get() == &light) return;
  }
  lights_.emplace_back(light);
}

void SceneLights::remove(const Light& light) {
  // Dead references are swept out in the same pass; a light not on the list is no error.
  std::erase_if(lights_, [&light](const Ref<Light>& l) { return !l || l.get() == &light; });
}

// Appends to `out` without clearing it, so what the caller already put there stays.
void SceneLights::gatherLights(std::vector<FrameLight>& out) {
  std::erase_if(lights_, [](const Ref<Light>& l) { return !l; });
  for (const Ref<Light>& ref : lights_) {
    const Light& light = *ref;
    // Such a light keeps its place on the list and is only left out of this frame.
    if (!light.isOn() || light.isDestroyPending()) continue;
    FrameLight& f = out.emplace_back();
    f.kind = frameKindOf(light.kind());
    f.position = light.transform().position();
    f.direction = light.transform().forward();
    f.color = light.color();
    f.intensity = light.intensity();
    f.range = light.range();
    f.spotAngle = light.spotAngle();
  }
}

}  // namespace platform
