// MemoryService: requests to give memory back: a full, blocking collection and an unload of
// the assets nothing references any more. Modules that hold caches register a releaser; the
// service runs them and counts the requests, so tests can see that they were made.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/scenes/AsyncOperation.h"

namespace platform {

class MemoryService {
 public:
  using Releaser = std::function<void()>;

  void addReleaser(Releaser releaser) { releasers_.push_back(std::move(releaser)); }

  // Blocking: returns once everything releasable was released.
  void collect();
  // Completes at once here; callers need not wait for it.
  AsyncOperationPtr unloadUnusedAssets();

  int collections() const { return collections_; }
  int assetUnloads() const { return assetUnloads_; }

 private:
  void releaseAll();
  std::vector<Releaser> releasers_;
  int collections_ = 0;
  int assetUnloads_ = 0;
};

}  // namespace platform
