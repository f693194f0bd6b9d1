/*
 * Adds a TextSystem that uses the engine's log; a repeated call changes nothing.
 */
#include "platform/text/InstallText.h"

#include "platform/runtime/Engine.h"
#include "platform/text/TextSystem.h"

namespace platform {

void installText(Engine& engine) {
  if (engine.service<TextSystem>() != nullptr) return;
  engine.addService<TextSystem>(engine.log());
}

}  // namespace platform
