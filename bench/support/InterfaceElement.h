// An interface element for the benchmarks' canvases: a child object with a rectangle of that
// size, centred on a screen position.
#pragma once

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace bench {

inline platform::SceneObject& element(platform::Scene& scene, platform::SceneObject& parent,
                                      const std::string& name, platform::Vec2 centre,
                                      platform::Vec2 size) {
  platform::SceneObject& o = scene.createObject(name, &parent.transform());
  o.transform().setPosition(platform::Vec3(centre, 0));
  o.addComponent<platform::RectTransform>().size = size;
  return o;
}

}  // namespace bench
