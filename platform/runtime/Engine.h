// Engine: everything of one application run: the context (log, registry, process-wide
// state), the clock, the scene manager, the routine runner, the application, the memory
// service and the settings store; later modules add their services and their work to the
// frame through hooks. There are no globals: two engines can run side by side.
//
// step(dt) runs one frame in this order:
//   1 input hooks            2 physics hooks           3 starts, then per-frame work
//   4 routines that are due  5 animation hooks, then tween hooks
//   6 late per-frame work, late hooks
//   7 drawing hooks          8 end-of-frame routines   9 deferred destroys, scene loads and
//                                                        unloads with their notifications
// A quit request is honoured after step 9: every component hears onApplicationQuit and the
// run ends.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MemoryService.h"
#include "platform/runtime/RoutineRunner.h"
#include "platform/runtime/scenes/SceneManager.h"
#include "platform/runtime/settings/SettingsStore.h"

namespace platform {

class Component;
class Scene;

enum class FramePhase { Input, Physics, Animation, Tweens, LateUpdate, Draw };

struct EngineConfig {
  std::vector<std::string> buildList;
  SceneSource* sceneSource = nullptr;   // not owned
  std::filesystem::path settingsFile;   // empty: settings live in memory only
  float fixedFrameTime = 1.0f / 60.0f;  // the frame time of step() without an argument
  bool logToStandardOutput = false;
  // Scene files read on other threads are waited for at the end of the frame after the
  // request, so headless runs do not depend on how fast the machine is.
  bool deterministicLoads = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine a component runs in (null for a scene made outside an engine); a component
  // asks its own engine() or service<T>() instead.
  static Engine* of(const Component& component);

  Context& context() { return context_; }
  Log& log() { return context_.log(); }
  Registry& registry() { return context_.registry(); }
  Clock& clock() { return clock_; }
  SceneManager& scenes() { return scenes_; }
  RoutineRunner& routines() { return routines_; }
  Application& application() { return application_; }
  MemoryService& memory() { return memory_; }
  SettingsStore& settings() { return *settings_; }

  // Process-wide state: one slot per type, kept across scenes for the whole run.
  template <class T>
  T& state() {
    return context_.state<T>();
  }

  // Services that later modules add, owned by the engine and found by type.
  template <class T, class... A>
  T& addService(A&&... args) {
    auto owned = std::make_shared<T>(std::forward<A>(args)...);
    T& service = *owned;
    services_.push_back(owned);
    context_.setService<T>(&service);
    return service;
  }
  template <class T>
  T* service() const {
    return context_.service<T>();
  }

  void addFrameHook(FramePhase phase, std::function<void()> hook);

  void step();
  void step(float deltaSeconds);
  bool isRunning() const { return running_; }
  // Steps fixed frames until the run ends or `maxFrames` have run; returns the frames run.
  std::uint64_t run(std::uint64_t maxFrames);
  // Unloads every scene (onDisable, onDestroy); the engine can no longer step.
  void shutdown();

 private:
  void runHooks(FramePhase phase);
  void honourQuit();
  template <class F>
  void forEachAwakeComponent(F&& f);

  Context context_;
  Clock clock_;
  RoutineRunner routines_;
  SceneManager scenes_;
  Application application_;
  MemoryService memory_;
  std::unique_ptr<SettingsStore> settings_;
  std::array<std::vector<std::function<void()>>, 6> hooks_;
  std::vector<std::shared_ptr<void>> services_;
  std::vector<Scene*> held_;  // scenes holding their frees while hooks run
  bool running_ = true;
};

}  // namespace platform
