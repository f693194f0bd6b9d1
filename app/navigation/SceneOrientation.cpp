/*
 * Exposes the wanted orientation as a field and hands it to the application once, when the
 * component awakes.
 */
#include "app/navigation/SceneOrientation.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void SceneOrientation::describe(platform::TypeBuilder<SceneOrientation>& t) {
  t.name("SceneOrientation");
  t.field("orientation", &SceneOrientation::orientation);
}

void SceneOrientation::awake() {
  engine().application().setOrientation(orientation);
}

}  // namespace app
