/*
 * Runs the registered releasers in the order they were added, for either request, and counts the
 * two kinds separately.
 */
#include "platform/runtime/MemoryService.h"

namespace platform {

void MemoryService::releaseAll() {
  for (auto& release : releasers_) release();
}

void MemoryService::collect() {
  ++collections_;
  releaseAll();
}

AsyncOperationPtr MemoryService::unloadUnusedAssets() {
  ++assetUnloads_;
  releaseAll();
  auto op = std::make_shared<AsyncOperation>();
  op->complete();
  return op;
}

}  // namespace platform
