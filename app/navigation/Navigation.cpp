#include "app/navigation/Navigation.h"

#include "app/navigation/Topic.h"
#include "platform/runtime/Engine.h"

namespace app {

void installNavigation(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  if (registry.find("TopicMenuData") != nullptr) return;
  registry.add<TopicMenuData>();
}

}  // namespace app
