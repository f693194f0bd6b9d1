// Component::engine() is declared with the component in core but defined here: the engine
// is a runtime type, and core must not depend on the runtime module.
#include <cassert>

#include "platform/core/Component.h"
#include "platform/runtime/Engine.h"

namespace platform {

Engine& Component::engine() const {
  assert(attached() && "Component::engine(): the component is attached to no scene object");
  Engine* engine = Engine::of(*this);
  assert(engine != nullptr && "Component::engine(): the component's scene belongs to no engine");
  return *engine;
}

}  // namespace platform
