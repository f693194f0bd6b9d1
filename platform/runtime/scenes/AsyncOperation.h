// AsyncOperation: a scene load or unload in progress. Progress runs from 0 to 1; a load
// whose activation is held stops at kHeldLoadProgress until activation is allowed. A routine waits
// for it with `co_await *operation` (or `co_await operation` on a shared pointer). An operation
// that failed to start (an unknown scene) never completes; a routine waiting on it goes on after
// one frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

// The progress a load reports once its scene is ready but activation is held: callers
// that hold activation wait for it before they allow the scene in.
inline constexpr float kHeldLoadProgress = 0.9f;

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }

  bool allowSceneActivation() const { return allowActivation_; }
  void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }

  // Runs once the operation completes (at once if it already has).
  void onCompleted(std::function<void(AsyncOperation&)> callback);

  AnyWait asWait();

  // For the scene manager.
  void setProgress(float progress) { progress_ = progress; }
  void markFailed() { failed_ = true; }
  void complete();

 private:
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool allowActivation_ = true;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace platform
