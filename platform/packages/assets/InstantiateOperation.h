// InstantiateOperation: the creation of a copy of a catalogued asset, in progress. It
// completes on a later frame, either with the created scene object or with a failure and
// its reason. A routine waits for it with `co_await operation` (on the shared pointer) or
// `co_await *operation`. Shared between the catalogue, which completes it, and whoever
// asked; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/packages/assets/AssetReference.h"

namespace platform {

class InstantiateOperation : public std::enable_shared_from_this<InstantiateOperation> {
 public:
  explicit InstantiateOperation(AssetReference reference) : reference_(std::move(reference)) {}

  const AssetReference& reference() const { return reference_; }
  bool isDone() const { return done_; }
  bool failed() const { return done_ && failed_; }
  bool succeeded() const { return done_ && !failed_; }
  // The created object; empty until success, or once that object has been destroyed.
  Ref<SceneObject> result() const { return result_; }
  const std::string& error() const { return error_; }

  // Runs once the operation completes (at once if it already has).
  void onCompleted(std::function<void(InstantiateOperation&)> callback);

  AnyWait asWait();

  // For the catalogue.
  void succeed(SceneObject& created);
  void fail(std::string reason);

 private:
  void finish();

  AssetReference reference_;
  Ref<SceneObject> result_;
  std::string error_;
  bool done_ = false;
  bool failed_ = false;
  std::vector<std::function<void(InstantiateOperation&)>> completed_;
};

using InstantiateOperationPtr = std::shared_ptr<InstantiateOperation>;

}  // namespace platform
