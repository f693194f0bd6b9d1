/*
 * Ties tweening into an engine's frame; the TweenLibrary service doubles as the sign that this was
 * already done, so the hook is never added twice.
 */
#include "platform/tween/InstallTweening.h"

#include "platform/runtime/Engine.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/TweenLibrary.h"

namespace platform {

void installTweening(Engine& engine) {
  if (engine.service<TweenLibrary>() != nullptr) return;
  TweenLibrary& tweens = engine.addService<TweenLibrary>();
  Transitions& transitions = engine.addService<Transitions>();
  Clock& clock = engine.clock();
  // The hook keeps references, so both services and the clock must outlive it.
  engine.addFrameHook(FramePhase::Tweens, [&tweens, &transitions, &clock] {
    tweens.update(clock.deltaTime());
    transitions.update(clock.deltaTime());
  });
}

}  // namespace platform
