// CustomLightSystem: the registry of the custom lights that are enabled now. One per run, kept
// in the engine's process-wide state, so it outlives scenes; lights leave it only by
// unregistering themselves. Its order is the order of registration, which is the order the
// lights are drawn in. Main thread only, without locks.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

namespace app {

class CustomLight;

class CustomLightSystem {
 public:
  // The run's single instance, made empty on first use.
  static CustomLightSystem& instance(platform::Engine& engine);

  // Takes the light out, then puts it in at the end: a light is never held twice.
  void Add(CustomLight& light);
  // Does nothing for a light that is not registered.
  void Remove(CustomLight& light);

  // The registered lights that still exist, in registration order.
  const std::vector<platform::Ref<CustomLight>>& lights();
  bool contains(const CustomLight& light) const;

  std::vector<platform::Ref<CustomLight>> m_Lights;

 private:
  void prune();
};

}  // namespace app
