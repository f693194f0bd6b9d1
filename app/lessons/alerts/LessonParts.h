// Small shared reads of the staged lesson components: the scene object a button image sits
// on, and the frame time of the engine a component runs in. Missing references read as
// null, so callers skip what the scene data left out.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Image.h"

namespace app::lesson {

inline platform::SceneObject* objectOf(const platform::Ref<platform::Image>& image) {
  return image ? &image->sceneObject() : nullptr;
}

inline float frameSeconds(const platform::Component& c) {
  return c.engine().clock().deltaTime();
}

}  // namespace app::lesson
