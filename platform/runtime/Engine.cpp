/*
 * Wires the parts of one run together and drives its frames. The constructor registers the engine
 * as a service of its context, which is how of() gets from a component back to it. step() moves
 * the clock first, then runs hooks, scenes and routines in a fixed order; a quit request is read
 * only at its end.
 */
#include "platform/runtime/Engine.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace platform {

Engine::Engine(EngineConfig config)
    : routines_(clock_, context_.log(), context_.registry()), scenes_(context_) {
  if (config.logToStandardOutput) context_.log().addStandardOutput();
  context_.setScheduler(&routines_);
  context_.setRoutineFrames(&routines_.frames());
  context_.setService<Engine>(this);
  clock_.setFixedFrameTime(config.fixedFrameTime);
  scenes_.setBuildList(std::move(config.buildList));
  scenes_.setSource(config.sceneSource);
  scenes_.setWaitForPreparations(config.deterministicLoads);
  settings_ = std::make_unique<SettingsStore>(context_.log(), std::move(config.settingsFile));
  application_.setPauseListener([this](bool paused) {
    forEachAwakeComponent([paused](Component& c) { c.onApplicationPause(paused); });
  });
}

// Closing the scenes here, before any member is destroyed, lets components still reach the
// engine's parts in their last callbacks.
Engine::~Engine() {
  shutdown();
}

Engine* Engine::of(const Component& component) {
  Context* context = component.contextOrNull();
  return context ? context->service<Engine>() : nullptr;
}

void Engine::addFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks_[static_cast<std::size_t>(phase)].push_back(std::move(hook));
}

void Engine::runHooks(FramePhase phase) {
  auto& list = hooks_[static_cast<std::size_t>(phase)];
  if (list.empty()) return;
  // Hooks call into components that may destroy objects at once: keep the memory until
  // the hooks are done (scenes only come and go in step 9, so the list holds).
  held_.clear();
  // The scenes are noted down first, so exactly those held are released, even if the persistent
  // scene appears during a hook.
  for (std::size_t s = 0; s < scenes_.allSceneCount(); ++s) held_.push_back(&scenes_.sceneAt(s));
  for (Scene* s : held_) s->holdFrees();
  for (std::size_t i = 0; i < list.size(); ++i) list[i]();
  for (Scene* s : held_) s->releaseFrees();
}

// Components on inactive objects are skipped, so they hear neither pause nor quit.
template <class F>
void Engine::forEachAwakeComponent(F&& f) {
  for (std::size_t s = 0; s < scenes_.allSceneCount(); ++s) {
    scenes_.sceneAt(s).forEachComponent([&](Component& c) {
      if (c.attached() && c.sceneObject().activeInHierarchy()) f(c);
    });
  }
}

void Engine::step() {
  step(clock_.fixedFrameTime());
}

void Engine::step(float deltaSeconds) {
  if (!running_) return;
  clock_.beginFrame(deltaSeconds);

  runHooks(FramePhase::Input);
  runHooks(FramePhase::Physics);

  // Scenes are only added or removed in step 9, so indices hold during the passes; the
  // persistent scene may appear mid-frame and then joins at the end of the list.
  for (std::size_t s = 0; s < scenes_.allSceneCount(); ++s) scenes_.sceneAt(s).runStarts();
  for (std::size_t s = 0; s < scenes_.allSceneCount(); ++s) scenes_.sceneAt(s).runUpdates();

  // A routine started in this frame's updates carries the current frame number and is passed over
  // here: started in frame 5, it goes on in frame 6 at the earliest.
  routines_.runDue();
  routines_.sweep();

  runHooks(FramePhase::Animation);
  runHooks(FramePhase::Tweens);

  for (std::size_t s = 0; s < scenes_.allSceneCount(); ++s) scenes_.sceneAt(s).runLateUpdates();
  runHooks(FramePhase::LateUpdate);

  runHooks(FramePhase::Draw);

  routines_.runEndOfFrame();

  for (std::size_t s = 0; s < scenes_.allSceneCount(); ++s) scenes_.sceneAt(s).flushDestroyed();
  scenes_.advance();
  // Frees routines that ended after the first sweep, such as those finished by the end-of-frame
  // pass.
  routines_.sweep();

  if (application_.quitRequested()) honourQuit();
}

void Engine::honourQuit() {
  if (application_.isQuitting()) return;
  // Marked before the callbacks, so isQuitting() is already true inside onApplicationQuit.
  application_.markQuitting();
  forEachAwakeComponent([](Component& c) { c.onApplicationQuit(); });
  running_ = false;
}

std::uint64_t Engine::run(std::uint64_t maxFrames) {
  std::uint64_t frames = 0;
  while (running_ && frames < maxFrames) {
    step();
    // The frame that honours a quit is counted too.
    ++frames;
  }
  return frames;
}

void Engine::shutdown() {
  running_ = false;
  scenes_.closeAll();
  routines_.sweep();
}

}  // namespace platform
