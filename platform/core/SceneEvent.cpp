/*
 * Runs one persistent call: the target leads to its context, whose registry runs the operation by
 * name, and a failed status ends in that context's log.
 */
#include "platform/core/SceneEvent.h"

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform::detail {

namespace {
Context* contextOf(Object& target) {
  if (auto* c = dynamic_cast<Component*>(&target)) return c->contextOrNull();
  if (auto* o = dynamic_cast<SceneObject*>(&target)) return &o->scene().context();
  return nullptr;
}
}  // namespace

void invokePersistent(const PersistentCall& call, const Value* eventArgument) {
  Object* target = call.target.get();
  if (target == nullptr) return;  // a missing or destroyed target is skipped
  Context* context = contextOf(*target);
  if (context == nullptr) return;
  // A dynamic call raised without an event argument falls back to the bound one.
  const Value& argument = call.dynamic && eventArgument ? *eventArgument : call.argument;
  Status s = context->registry().call(*target, call.operation, argument);
  if (!s) context->log().error(s.error());
}

}  // namespace platform::detail
