// Context: what every scene of one engine run shares: the log, the registry of types, the
// routine scheduler, what is known of how component types relate, and typed slots. Slots hold the
// engine's services and process-wide state (one slot per type), so such state outlives scenes but
// never the run, and two engines side by side never see each other's.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/detail/TypeRelations.h"
#include "platform/core/registry/Registry.h"

namespace platform {

class RoutineScheduler;
namespace detail {
class RoutineFrames;
}

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Log& log() { return log_; }
  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }

  RoutineScheduler* scheduler() const { return scheduler_; }
  void setScheduler(RoutineScheduler* scheduler) { scheduler_ = scheduler; }
  // Where the routines of this run take their coroutine frames from (null: the heap).
  detail::RoutineFrames* routineFrames() const { return routineFrames_; }
  void setRoutineFrames(detail::RoutineFrames* frames) { routineFrames_ = frames; }

  // Process-wide state of type T, made on first use and kept for the run.
  template <class T>
  T& state() {
    auto& slot = states_[std::type_index(typeid(T))];
    if (!slot) slot = std::shared_ptr<void>(std::make_shared<T>());
    return *static_cast<T*>(slot.get());
  }

  // Services: objects owned elsewhere (by the engine) and found here by type.
  template <class T>
  void setService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // A fresh identity for an object made in this run.
  std::uint64_t nextObjectId() { return ++lastObjectId_; }

  // Which component types derive from which, as getComponent<T> has found out.
  detail::TypeRelations& typeRelations() { return typeRelations_; }

 private:
  Log log_;
  Registry registry_;
  RoutineScheduler* scheduler_ = nullptr;
  detail::RoutineFrames* routineFrames_ = nullptr;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  std::unordered_map<std::type_index, void*> services_;
  std::uint64_t lastObjectId_ = 0;
  detail::TypeRelations typeRelations_;
};

}  // namespace platform
