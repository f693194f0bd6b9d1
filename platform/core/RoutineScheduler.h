// RoutineScheduler: what components need of the engine's routine runner. The runtime
// implements it; core code only starts and stops routines through it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Routine.h"

namespace platform {

class Component;
class SceneObject;

// Identifies one started routine; zero is "no routine".
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

class RoutineScheduler {
 public:
  virtual ~RoutineScheduler() = default;
  // Takes the routine and runs its first step at once.
  virtual RoutineId start(Component& owner, Routine routine) = 0;
  virtual void stop(RoutineId id) = 0;
  virtual void stopAll(const Component& owner) = 0;
  // The object left the hierarchy's active part or is going away: its routines end.
  virtual void stopAll(const SceneObject& object) = 0;
  virtual bool isRunning(RoutineId id) const = 0;
  // A call of the registered operation `operation` on `target` after `delaySeconds`.
  virtual void schedule(Component& target, std::string_view operation, float delaySeconds) = 0;
  virtual void cancelScheduled(const Component& target, std::string_view operation) = 0;
};

}  // namespace platform
