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
    : frames_(detail::RoutineFrames::make()), clock_(clock), log_(log), registry_(registry) {
  hot_.reserve(64);
  cold_.reserve(64);
}

RoutineRunner::~RoutineRunner() {
  for (auto& h : hot_) {
    if (h.handle) h.handle.destroy();
  }
}

std::size_t RoutineRunner::indexOf(RoutineId id) const {
  // Ids grow in start order and records keep that order, so a binary search finds them.
  auto it = std::lower_bound(cold_.begin(), cold_.end(), id.value,
                             [](const Cold& c, std::uint64_t v) { return c.id.value < v; });
  if (it == cold_.end() || it->id.value != id.value) return cold_.size();
  return static_cast<std::size_t>(it - cold_.begin());
}

RoutineId RoutineRunner::add(Routine::Handle handle, const Component& starter, RoutineId parent) {
  const RoutineId id{++lastId_};
  const SceneObject* object = &starter.sceneObject();
  // A nested routine, or a component starting one routine after another, asks again for
  // the object it asked for last: skip the map for it.
  if (object != lastObject_) {
    lastSiblings_ = &byObject_[object];
    lastObject_ = object;
  }
  std::vector<RoutineId>& siblings = *lastSiblings_;
  siblings.push_back(id);
  // Made in place: a record built on the stack and copied in is read back wider than it
  // was written, which stalls the copy.
  hot_.emplace_back(handle, &starter, clock_.frameCount(), WaitKind::None);
  cold_.emplace_back(0.0, id, &starter, object, parent, RoutineId{}, &siblings);
  return id;
}

void RoutineRunner::setKind(std::size_t index, WaitKind kind) {
  Hot& h = hot_[index];
  if (h.kind == WaitKind::EndOfFrame) --endOfFrameWaiters_;
  h.kind = kind;
  if (kind == WaitKind::EndOfFrame) ++endOfFrameWaiters_;
}

RoutineId RoutineRunner::start(Component& owner, Routine routine) {
  if (!routine.valid() || !owner.attached()) return {};
  const RoutineId id = add(routine.release(), owner, {});
  const std::size_t index = hot_.size() - 1;
  const Routine::Handle handle = hot_[index].handle;
  ++depth_;
  handle.resume();
  --depth_;
  // The short routine that ends in its first step, outside a pass and with nothing started
  // after it, is freed at once: what settle() and end() would do, without leaving the
  // record for the sweep. A fresh record still waits for nothing, and has no parent.
  const bool last = depth_ == 0 && index == hot_.size() - 1;
  if (last && hot_[index].alive() && handle.done() && !handle.promise().failure) {
    forgetSibling(cold_[index]);
    handle.destroy();
    hot_.pop_back();
    cold_.pop_back();
    return id;
  }
  settle(index);
  return id;
}

// A new record waits for nothing yet, so there is no wait to clear before its step.
void RoutineRunner::firstStep(std::size_t index) {
  const Routine::Handle handle = hot_[index].handle;
  ++depth_;
  handle.resume();
  --depth_;
  settle(index);
}

void RoutineRunner::resume(std::size_t index) {
  Routine::Handle handle = hot_[index].handle;
  setKind(index, WaitKind::None);
  ++depth_;
  handle.resume();
  --depth_;
  settle(index);
}

// After a step: record what the routine now waits for, or finish it.
void RoutineRunner::settle(std::size_t index) {
  if (!hot_[index].alive()) return;  // stopped during its own step
  Routine::Handle handle = hot_[index].handle;
  auto& promise = handle.promise();
  if (handle.done()) {
    if (promise.failure) reportFailure(index);
    finish(index);
    return;
  }
  hot_[index].frameQueued = clock_.frameCount();
  setKind(index, promise.wait);
  switch (promise.wait) {
    case WaitKind::Seconds:
      cold_[index].due = clock_.timeAsDouble() + static_cast<double>(promise.seconds);
      break;
    case WaitKind::Child: {
      Routine::Handle child = std::exchange(promise.child, {});
      const RoutineId childId = add(child, *cold_[index].starter, cold_[index].id);
      cold_[index].waitingFor = childId;
      firstStep(hot_.size() - 1);  // the nested routine's first step runs at once
      break;
    }
    default:
      break;
  }
}

// Out of the step's path, which then keeps a small stack frame.
[[gnu::cold, gnu::noinline]] void RoutineRunner::reportFailure(std::size_t index) {
  log_.error("a routine of '" + cold_[index].object->name() +
             "' ended with an error: " + describe(hot_[index].handle.promise().failure));
}

// Marks a routine ended; its frame is freed by the next sweep.
void RoutineRunner::end(std::size_t index) {
  setKind(index, kEnded);
  ++ended_;
  // The entry stays, even empty, for the object's next routine: stopAll drops it, and only
  // once it is empty, so it is still there for every routine that has not ended.
  forgetSibling(cold_[index]);
}

void RoutineRunner::forgetSibling(const Cold& record) {
  std::vector<RoutineId>& siblings = *record.siblings;
  // Most often the newest of its object's routines.
  if (!siblings.empty() && siblings.back() == record.id) {
    siblings.pop_back();
  } else if (auto it = std::find(siblings.begin(), siblings.end(), record.id);
             it != siblings.end()) {
    siblings.erase(it);
  }
}

// Called when the object stops or one of its components goes away, which is also how an
// object leaves: an index entry never outlives its object.
void RoutineRunner::forgetIfIdle(const SceneObject* object) {
  auto it = byObject_.find(object);
  if (it == byObject_.end() || !it->second.empty()) return;
  byObject_.erase(it);
  if (object == lastObject_) {
    lastObject_ = nullptr;
    lastSiblings_ = nullptr;
  }
}

void RoutineRunner::finish(std::size_t index) {
  end(index);
  const RoutineId self = cold_[index].id;
  const RoutineId parent = cold_[index].parent;
  if (!parent) return;
  const std::size_t p = indexOf(parent);
  if (p < cold_.size() && hot_[p].alive() && cold_[p].waitingFor == self) {
    cold_[p].waitingFor = {};
    resume(p);  // the awaiting routine goes on at once
  }
}

void RoutineRunner::kill(std::size_t index) {
  if (!hot_[index].alive()) return;
  end(index);
  const RoutineId self = cold_[index].id;
  const RoutineId child = cold_[index].waitingFor;
  const RoutineId parent = cold_[index].parent;
  if (child) {
    const std::size_t c = indexOf(child);
    if (c < cold_.size()) kill(c);
  }
  if (parent) {
    // A nested routine stopped on its own: its parent goes on at the next pass.
    const std::size_t p = indexOf(parent);
    if (p < cold_.size() && hot_[p].alive() && cold_[p].waitingFor == self) {
      cold_[p].waitingFor = {};
      setKind(p, WaitKind::NextFrame);
    }
  }
}

void RoutineRunner::stop(RoutineId id) {
  const std::size_t i = indexOf(id);
  if (i < cold_.size()) kill(i);
}

void RoutineRunner::stopAll(const Component& owner) {
  if (!owner.attached()) return;
  auto it = byObject_.find(&owner.sceneObject());
  if (it == byObject_.end()) return;
  stopping_ = it->second;  // kill edits the list
  for (RoutineId id : stopping_) {
    const std::size_t i = indexOf(id);
    if (i < cold_.size() && cold_[i].starter == &owner) kill(i);
  }
  stopping_.clear();
  forgetIfIdle(&owner.sceneObject());
}

void RoutineRunner::stopAll(const SceneObject& object) {
  auto it = byObject_.find(&object);
  if (it == byObject_.end()) return;
  stopping_ = it->second;
  for (RoutineId id : stopping_) {
    const std::size_t i = indexOf(id);
    if (i < cold_.size()) kill(i);
  }
  stopping_.clear();
  forgetIfIdle(&object);
}

bool RoutineRunner::isRunning(RoutineId id) const {
  const std::size_t i = indexOf(id);
  return i < cold_.size() && hot_[i].alive();
}

std::size_t RoutineRunner::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(hot_.begin(), hot_.end(), [](const Hot& h) { return h.alive(); }));
}

void RoutineRunner::runDue() {
  const std::uint64_t frame = clock_.frameCount();
  const double now = clock_.timeAsDouble() + kTimeSlack;
  const std::size_t count = hot_.size();  // routines started during the pass wait
  constexpr std::size_t kPrefetchAhead = 8;
  ++depth_;  // nothing is swept while the pass runs
  for (std::size_t i = 0; i < count; ++i) {
    // Coroutine frames, and the fields of the components whose routines they are, live apart
    // from this array: ask for the next ones early, so resuming does not wait on memory.
    if (i + kPrefetchAhead < count) {
      const Hot& ahead = hot_[i + kPrefetchAhead];
      __builtin_prefetch(ahead.handle.address());
      __builtin_prefetch(reinterpret_cast<const char*>(ahead.starter) + sizeof(Component));
    }
    const Hot& h = hot_[i];
    if (h.frameQueued >= frame) continue;
    const Routine::Handle handle = h.handle;
    const WaitKind kind = h.kind;
    if (kind == WaitKind::NextFrame) {
      // The common case, kept tight.
      handle.resume();
      Hot& after = hot_[i];  // the step may have started routines and moved the array
      // Waiting for the next frame again (an ended routine waits for nothing): the record
      // already says so, and no later pass of this frame resumes it.
      if (after.kind == WaitKind::NextFrame && handle.promise().wait == WaitKind::NextFrame)
        continue;
      if (after.alive()) after.kind = WaitKind::None;
      settle(i);
      continue;
    }
    bool due = false;
    if (kind == WaitKind::Seconds) {
      due = now >= cold_[i].due;
    } else if (kind == WaitKind::Until) {
      const auto* condition = handle.promise().condition.get();
      due = condition == nullptr || (*condition)();  // may start or stop routines
    }
    if (due && hot_[i].alive()) resume(i);
  }
  --depth_;
  runScheduled();
}

void RoutineRunner::runEndOfFrame() {
  if (endOfFrameWaiters_ == 0) return;
  const std::size_t count = hot_.size();
  for (std::size_t i = 0; i < count && endOfFrameWaiters_ > 0; ++i) {
    if (hot_[i].kind == WaitKind::EndOfFrame) resume(i);
  }
}

void RoutineRunner::sweep() {
  if (depth_ > 0 || ended_ == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < hot_.size(); ++i) {
    if (!hot_[i].alive()) {
      if (hot_[i].handle) hot_[i].handle.destroy();
      continue;
    }
    if (out != i) {
      hot_[out] = hot_[i];
      cold_[out] = cold_[i];
    }
    ++out;
  }
  hot_.resize(out);
  cold_.resize(out);
  ended_ = 0;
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
