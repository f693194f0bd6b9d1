/*
 * Holds weak references to lights and sweeps out the dead ones as the list is used. Registering,
 * unregistering and reading all erase stale entries first; only the membership test leaves the
 * list as it is.
 */
#include "app/rendering/CustomLightSystem.h"

#include <algorithm>

#include "app/rendering/CustomLight.h"
#include "platform/runtime/Engine.h"

namespace app {

CustomLightSystem& CustomLightSystem::instance(platform::Engine& engine) {
  return engine.state<CustomLightSystem>();
}

void CustomLightSystem::Add(CustomLight& light) {
  // Registering a held light again moves it to the end: with A, B held, adding A gives B, A.
  Remove(light);
  m_Lights.emplace_back(&light);
}

void CustomLightSystem::Remove(CustomLight& light) {
  // Entries whose light is gone read empty; they go too.
  std::erase_if(m_Lights,
                [&light](const platform::Ref<CustomLight>& l) { return !l || l.get() == &light; });
}

// Hands out the member itself, so an Add or Remove during a caller's loop invalidates its
// iterators.
const std::vector<platform::Ref<CustomLight>>& CustomLightSystem::lights() {
  prune();
  return m_Lights;
}

bool CustomLightSystem::contains(const CustomLight& light) const {
  return std::any_of(m_Lights.begin(), m_Lights.end(),
                     [&light](const platform::Ref<CustomLight>& l) { return l.get() == &light; });
}

void CustomLightSystem::prune() {
  std::erase_if(m_Lights, [](const platform::Ref<CustomLight>& l) { return !l; });
}

}  // namespace app
