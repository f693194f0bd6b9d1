/*
 * Links a component to its scene object, scene and shared context, and passes its routines and
 * named calls on to the run's scheduler. The link is object_, which is null until the component is
 * attached: the plain accessors follow it unchecked, while the routine and invoke methods test it
 * first. An operation given by name to start or invoke is looked up in the registry under the
 * component's type before anything runs or is scheduled.
 */
#include "platform/core/Component.h"

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const {
  return object_->transform();
}
Scene& Component::scene() const {
  return object_->scene();
}
Context& Component::context() const {
  return object_->scene().context();
}
// Answers null for an unattached component, where context() would follow a null object_;
// service<T>() and routineFramesOf rely on that.
Context* Component::contextOrNull() const {
  return object_ ? &object_->scene().context() : nullptr;
}
Log& Component::log() const {
  return context().log();
}

// The flag is kept even when the component is unattached or not yet awake, but no activation or
// deactivation follows then.
void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ == nullptr || !awoken_) return;
  if (enabled) {
    // Under an inactive object, enabling only records the flag; disabling is passed on whatever
    // the object's state.
    if (object_->activeInHierarchy()) object_->activateComponent(*this);
  } else {
    object_->deactivateComponent(*this);
  }
}

detail::RoutineFrames* detail::routineFramesOf(const Component& component) noexcept {
  const Context* context = component.contextOrNull();
  return context != nullptr ? context->routineFrames() : nullptr;
}

// An empty id means that nothing was started. An unattached component gets it without a log line,
// since the log itself is reached through the object.
RoutineId Component::startRoutine(Routine routine) {
  if (!routine.valid()) return {};
  if (object_ == nullptr) return {};
  RoutineScheduler* scheduler = context().scheduler();
  if (scheduler == nullptr) {
    log().error("no routine scheduler: a routine of '" + object_->name() + "' was not started");
    return {};
  }
  if (!object_->activeInHierarchy()) {
    log().error("a routine cannot start on the inactive object '" + object_->name() + "'");
    return {};
  }
  return scheduler->start(*this, std::move(routine));
}

// Only an operation marked startsRoutine is accepted; the registry then calls it with the
// argument. Failures are both logged and returned, except on an unattached component, which has no
// log to write to.
Status Component::startRoutine(std::string_view operation, const Value& argument) {
  if (object_ == nullptr) return Status::fail("the component belongs to no object");
  const Registry& registry = context().registry();
  const TypeInfo* type = registry.typeOf(*this);
  const OperationInfo* op = type ? type->operation(operation) : nullptr;
  if (op == nullptr || !op->startsRoutine) {
    Status s =
        Status::fail("no routine '" + std::string(operation) + "' on '" + object_->name() + "'");
    log().error(s.error());
    return s;
  }
  Status s = registry.call(*this, operation, argument);
  if (!s) log().error(s.error());
  return s;
}

Status Component::startRoutine(std::string_view operation) {
  return startRoutine(operation, Value());
}

void Component::stopRoutine(RoutineId id) {
  if (object_ == nullptr) return;
  if (RoutineScheduler* scheduler = context().scheduler()) scheduler->stop(id);
}

void Component::stopAllRoutines() {
  if (object_ == nullptr) return;
  if (RoutineScheduler* scheduler = context().scheduler()) scheduler->stopAll(*this);
}

// The name and the absence of an argument are checked now, so a wrong name is reported at the call
// and not after the delay.
void Component::invoke(std::string_view operation, float delaySeconds) {
  if (object_ == nullptr) return;
  const TypeInfo* type = context().registry().typeOf(*this);
  const OperationInfo* op = type ? type->operation(operation) : nullptr;
  if (op == nullptr || op->argument != ValueType::None) {
    log().error("cannot call '" + std::string(operation) + "' of '" + object_->name() +
                "' by name: no such operation without arguments");
    return;
  }
  RoutineScheduler* scheduler = context().scheduler();
  if (scheduler == nullptr) {
    log().error("no routine scheduler: '" + std::string(operation) + "' was not scheduled");
    return;
  }
  scheduler->schedule(*this, operation, delaySeconds);
}

void Component::cancelInvoke(std::string_view operation) {
  if (object_ == nullptr) return;
  if (RoutineScheduler* scheduler = context().scheduler()) {
    scheduler->cancelScheduled(*this, operation);
  }
}

}  // namespace platform
