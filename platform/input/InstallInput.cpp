/*
 * Wires the input service into an engine.
 */
#include "platform/input/InstallInput.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/input/Selectable.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installInput(Engine& engine) {
  // A second hook would sample twice a frame, making both samples alike and losing the presses and
  // releases.
  if (engine.service<Input>() != nullptr) return;
  Input& input = engine.addService<Input>(engine.application(), engine.log());
  Clock& clock = engine.clock();
  // The hook holds references, so the service and clock must outlive it.
  engine.addFrameHook(FramePhase::Input, [&input, &clock] { input.sample(clock.timeAsDouble()); });
  registerTypes<Selectable>(engine.registry(), engine.log());
}

}  // namespace platform
