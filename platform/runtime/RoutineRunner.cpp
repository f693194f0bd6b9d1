#include "platform/runtime/RoutineRunner.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/Registry.h"
#include "platform/runtime/Clock.h"

namespace platform {

namespace {
// Accumulated frame times drift by a few ulps; a wait that is due "now" must not slip a frame.
constexpr double kTimeSlack = 1e-6;

std::string describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

RoutineRunner::RoutineRunner(const Clock& clock, Log& log, const Registry& registry)
    : clock_(clock), log_(log), registry_(registry) {
  records_.reserve(64);
}

RoutineRunner::~RoutineRunner() {
  for (auto& r : records_) {
    if (r.handle) r.handle.destroy();
  }
}

std::size_t RoutineRunner::indexOf(RoutineId id) const {
  // Ids grow in start order and records keep that order, so a binary search finds them.
  auto it = std::lower_bound(records_.begin(), records_.end(), id.value,
                             [](const Record& r, std::uint64_t v) { return r.id.value < v; });
  if (it == records_.end() || it->id.value != id.value) return records_.size();
  return static_cast<std::size_t>(it - records_.begin());
}

RoutineId RoutineRunner::add(Routine::Handle handle, const Component& starter, RoutineId parent) {
  Record r;
  r.id = RoutineId{++lastId_};
  r.handle = handle;
  r.starter = &starter;
  r.object = &starter.sceneObject();
  r.parent = parent;
  r.frameQueued = clock_.frameCount();
  records_.push_back(r);
  ++perObject_[r.object];
  return r.id;
}

RoutineId RoutineRunner::start(Component& owner, Routine routine) {
  if (!routine.valid() || !owner.attached()) return {};
  const RoutineId id = add(routine.release(), owner, {});
  resume(records_.size() - 1);
  return id;
}

void RoutineRunner::resume(std::size_t index) {
  Routine::Handle handle = records_[index].handle;
  ++depth_;
  handle.resume();
  --depth_;
  settle(index);
}

// After a step: record what the routine now waits for, or finish it.
void RoutineRunner::settle(std::size_t index) {
  if (!records_[index].alive) return;  // stopped during its own step
  Routine::Handle handle = records_[index].handle;
  auto& promise = handle.promise();
  if (handle.done()) {
    if (promise.failure) {
      log_.error("a routine of '" + records_[index].object->name() +
                 "' ended with an error: " + describe(promise.failure));
    }
    finish(index);
    return;
  }
  records_[index].frameQueued = clock_.frameCount();
  switch (promise.wait) {
    case WaitKind::Seconds:
      records_[index].due = clock_.timeAsDouble() + static_cast<double>(promise.seconds);
      break;
    case WaitKind::Child: {
      Routine::Handle child = std::exchange(promise.child, {});
      const RoutineId childId = add(child, *records_[index].starter, records_[index].id);
      records_[index].waitingFor = childId;
      resume(records_.size() - 1);  // the nested routine's first step runs at once
      break;
    }
    default:
      break;
  }
}

void RoutineRunner::finish(std::size_t index) {
  Record& r = records_[index];
  r.alive = false;
  hasDead_ = true;
  if (auto it = perObject_.find(r.object); it != perObject_.end() && --it->second == 0) {
    perObject_.erase(it);
  }
  const RoutineId self = r.id;
  const RoutineId parent = r.parent;
  if (!parent) return;
  const std::size_t p = indexOf(parent);
  if (p < records_.size() && records_[p].alive && records_[p].waitingFor == self) {
    records_[p].waitingFor = {};
    resume(p);  // the awaiting routine goes on at once
  }
}

void RoutineRunner::kill(std::size_t index) {
  Record& r = records_[index];
  if (!r.alive) return;
  r.alive = false;
  hasDead_ = true;
  if (auto it = perObject_.find(r.object); it != perObject_.end() && --it->second == 0) {
    perObject_.erase(it);
  }
  const RoutineId child = r.waitingFor;
  const RoutineId parent = r.parent;
  const RoutineId self = r.id;
  if (child) {
    const std::size_t c = indexOf(child);
    if (c < records_.size()) kill(c);
  }
  if (parent) {
    // A nested routine stopped on its own: its parent goes on at the next pass.
    const std::size_t p = indexOf(parent);
    if (p < records_.size() && records_[p].alive && records_[p].waitingFor == self) {
      records_[p].waitingFor = {};
      records_[p].handle.promise().wait = WaitKind::NextFrame;
    }
  }
}

void RoutineRunner::stop(RoutineId id) {
  const std::size_t i = indexOf(id);
  if (i < records_.size()) kill(i);
}

void RoutineRunner::stopAll(const Component& owner) {
  if (!owner.attached() || perObject_.count(&owner.sceneObject()) == 0) return;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].alive && records_[i].starter == &owner) kill(i);
  }
}

void RoutineRunner::stopAll(const SceneObject& object) {
  if (perObject_.count(&object) == 0) return;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].alive && records_[i].object == &object) kill(i);
  }
}

bool RoutineRunner::isRunning(RoutineId id) const {
  const std::size_t i = indexOf(id);
  return i < records_.size() && records_[i].alive;
}

std::size_t RoutineRunner::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](const Record& r) { return r.alive; }));
}

void RoutineRunner::runDue() {
  const std::uint64_t frame = clock_.frameCount();
  const double now = clock_.timeAsDouble() + kTimeSlack;
  const std::size_t count = records_.size();  // routines started during the pass wait
  for (std::size_t i = 0; i < count; ++i) {
    const Record& r = records_[i];
    if (!r.alive || r.frameQueued >= frame) continue;
    auto& promise = r.handle.promise();
    bool due = false;
    switch (promise.wait) {
      case WaitKind::NextFrame:
        due = true;
        break;
      case WaitKind::Seconds:
        due = now >= r.due;
        break;
      case WaitKind::Until:
        due = !promise.condition || promise.condition();
        break;
      default:
        break;
    }
    if (due && records_[i].alive) resume(i);
  }
  runScheduled();
}

void RoutineRunner::runEndOfFrame() {
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (records_[i].alive && records_[i].handle.promise().wait == WaitKind::EndOfFrame) resume(i);
  }
}

void RoutineRunner::sweep() {
  if (depth_ > 0 || !hasDead_) return;
  for (auto& r : records_) {
    if (!r.alive && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  }
  std::erase_if(records_, [](const Record& r) { return !r.alive; });
  hasDead_ = false;
}

void RoutineRunner::schedule(Component& target, std::string_view operation, float delaySeconds) {
  scheduled_.push_back({Ref<Component>(target), std::string(operation),
                        clock_.timeAsDouble() + static_cast<double>(delaySeconds),
                        clock_.frameCount()});
}

void RoutineRunner::cancelScheduled(const Component& target, std::string_view operation) {
  for (auto& s : scheduled_) {
    if (s.target.get() == &target && (operation.empty() || s.operation == operation)) {
      s.target.reset();
    }
  }
  if (!runningScheduled_) std::erase_if(scheduled_, [](const Scheduled& s) { return !s.target; });
}

void RoutineRunner::runScheduled() {
  if (scheduled_.empty()) return;
  const std::uint64_t frame = clock_.frameCount();
  const double now = clock_.timeAsDouble() + kTimeSlack;
  const std::size_t count = scheduled_.size();  // calls scheduled by these calls wait
  runningScheduled_ = true;
  for (std::size_t i = 0; i < count; ++i) {
    Scheduled& s = scheduled_[i];
    if (!s.target || s.frameQueued >= frame || now < s.due) continue;
    const Ref<Component> target = std::move(s.target);  // fired: swept below
    const std::string operation = s.operation;
    Status status = registry_.call(*target, operation);
    if (!status) log_.error(status.error());
  }
  runningScheduled_ = false;
  // Fired, cancelled, or their component went away.
  std::erase_if(scheduled_, [](const Scheduled& s) { return !s.target; });
}

}  // namespace platform
