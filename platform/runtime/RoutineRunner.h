// RoutineRunner: the engine's scheduler of stepped routines and of calls by name after a
// delay. Routines are resumed in the order they were started. A routine ends when it
// returns, when it is stopped, when its object becomes inactive or goes away, or when the
// component that started it is destroyed; a routine that has ended never runs another step.
// Once running, resuming allocates nothing: what the per-frame pass reads sits in one
// compact array, the rest beside it. Starting allocates nothing either once the runner
// has warmed up: coroutine frames come from the runner's frame pool (see Routine.h), and an
// object keeps its entry in the by-object index, with its memory, until the object stops
// or goes away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/detail/RoutineFrames.h"

namespace platform {

class Clock;
class Log;
class Registry;

class RoutineRunner final : public RoutineScheduler {
 public:
  RoutineRunner(const Clock& clock, Log& log, const Registry& registry);
  ~RoutineRunner() override;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineId start(Component& owner, Routine routine) override;
  void stop(RoutineId id) override;
  void stopAll(const Component& owner) override;
  void stopAll(const SceneObject& object) override;
  bool isRunning(RoutineId id) const override;
  void schedule(Component& target, std::string_view operation, float delaySeconds) override;
  void cancelScheduled(const Component& target, std::string_view operation) override;

  // Frame passes: the routines (and scheduled calls) that are due, then, after drawing,
  // the routines waiting for the end of the frame.
  void runDue();
  void runEndOfFrame();
  // Frees the frames of routines that have ended.
  void sweep();

  std::size_t runningCount() const;
  // The pool the routines of this runner's components take their frames from.
  detail::RoutineFrames& frames() { return *frames_; }
  std::size_t scheduledCount() const { return scheduled_.size(); }

 private:
  // Read on every pass.
  // Constructors, not aggregates, so records can be made in place by every compiler.
  struct Hot {
    Hot() = default;
    Hot(Routine::Handle h, const Component* s, std::uint64_t queued, WaitKind k)
        : handle(h), starter(s), frameQueued(queued), kind(k) {}
    Routine::Handle handle;
    const Component* starter = nullptr;
    std::uint64_t frameQueued = 0;   // never resumed by a pass of the frame it began waiting
    WaitKind kind = WaitKind::None;  // kEnded once the routine has ended
    bool alive() const { return kind != kEnded; }
  };
  // A record's kind once its routine has ended: one byte tells the pass both things.
  static constexpr WaitKind kEnded = static_cast<WaitKind>(0xff);
  // Read when starting, ending and stopping, and for timed waits.
  struct Cold {
    Cold() = default;
    Cold(double d, RoutineId i, const Component* s, const SceneObject* o, RoutineId p, RoutineId w,
         std::vector<RoutineId>* sib)
        : due(d), id(i), starter(s), object(o), parent(p), waitingFor(w), siblings(sib) {}
    double due = 0;
    RoutineId id;
    const Component* starter = nullptr;
    const SceneObject* object = nullptr;
    RoutineId parent;      // resumed when this one ends
    RoutineId waitingFor;  // the nested routine this one waits on
    // The object's entry in byObject_ (map nodes stay put), which outlives the routine.
    std::vector<RoutineId>* siblings = nullptr;
  };
  struct Scheduled {
    Ref<Component> target;
    std::string operation;
    double due = 0;
    std::uint64_t frameQueued = 0;
  };

  std::size_t indexOf(RoutineId id) const;
  RoutineId add(Routine::Handle handle, const Component& starter, RoutineId parent);
  void setKind(std::size_t index, WaitKind kind);
  void firstStep(std::size_t index);
  void resume(std::size_t index);
  void settle(std::size_t index);
  void reportFailure(std::size_t index);
  void end(std::size_t index);
  void finish(std::size_t index);
  void kill(std::size_t index);
  void runScheduled();

  void forgetSibling(const Cold& record);
  void forgetIfIdle(const SceneObject* object);

  // First, so it outlives every frame the runner destroys.
  std::unique_ptr<detail::RoutineFrames, detail::RoutineFrames::Retire> frames_;
  const Clock& clock_;
  Log& log_;
  const Registry& registry_;
  std::vector<Hot> hot_;
  std::vector<Cold> cold_;
  std::unordered_map<const SceneObject*, std::vector<RoutineId>> byObject_;
  const SceneObject* lastObject_ = nullptr;  // the entry add() used last
  std::vector<RoutineId>* lastSiblings_ = nullptr;
  std::vector<RoutineId> stopping_;
  std::vector<Scheduled> scheduled_;
  std::uint64_t lastId_ = 0;
  std::size_t endOfFrameWaiters_ = 0;
  int depth_ = 0;
  std::size_t ended_ = 0;  // records of ended routines the sweep has yet to free
  bool runningScheduled_ = false;
};

}  // namespace platform
