#include "app/lessons/animations/AnimControl.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

void AnimControl::describe(platform::TypeBuilder<AnimControl>& t) {
  t.name("AnimControl");
  t.field("slider", &AnimControl::slider);
  t.field("animator", &AnimControl::animator, platform::FieldAccess::Code);
}

void AnimControl::start() {
  animator = getComponent<platform::Animator>();
  if (!slider) return;
  // The slider may outlive this component; the Ref then reads empty and nothing is called.
  const platform::Ref<AnimControl> self(this);
  slider->onValueChanged.addListener([self](float value) {
    if (self) self->onValueChanged(value);
  });
}

void AnimControl::onValueChanged(float value) {
  if (animator) animator->setFloat(params::kTime, value);
}

}  // namespace app
