// registerTypes<T...>: how an install unit registers its types. Each type is registered in
// the order given; one that the registry refuses is logged as an error with the reason, and
// the rest are still registered, so a bad description never goes unnoticed nor takes its
// neighbours with it. Returns true when every type was registered. Main thread only.
#pragma once

#include "platform/core/Log.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

template <class... T>
bool registerTypes(Registry& registry, Log& log) {
  bool all = true;
  const auto one = [&](const TypeInfo* added) {
    if (added != nullptr) return;
    all = false;
    log.error("type not registered: " + registry.lastError());
  };
  (one(registry.add<T>()), ...);
  return all;
}

}  // namespace platform
