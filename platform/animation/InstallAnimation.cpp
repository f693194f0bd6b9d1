/*
 * Adds the animation service to an engine, hooks its update into the frame and registers Animator;
 * a second call returns early.
 */
#include "platform/animation/InstallAnimation.h"
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/InstallAnimation.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installAnimation(Engine& engine) {
  if (engine.service<AnimationSystem>() != nullptr) return;
  AnimationSystem& system = engine.addService<AnimationSystem>();
  Clock& clock = engine.clock();
  // The hook holds references, so the clock and the system must outlive it.
  engine.addFrameHook(FramePhase::Animation,
                      [&clock, &system] { system.update(clock.deltaTime()); });
  registerTypes<Animator>(engine.registry(), engine.log());
}

}  // namespace platform
