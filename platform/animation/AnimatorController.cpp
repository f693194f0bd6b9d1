/*
 * Turns the controller's editable data into the layout that animators share. validate builds a
 * throwaway layout for its faults and leaves the cached one alone.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/detail/ControllerLayout.h"
#include "platform/core/Log.h"

namespace platform {

AnimatorController::AnimatorController(std::string name) : Object(std::move(name)) {}
AnimatorController::~AnimatorController() = default;

Status AnimatorController::validate() const {
  const detail::ControllerLayout built = detail::buildLayout(*this);
  if (built.faults.empty()) return Status::ok();
  std::string all;
  for (const std::string& f : built.faults) all += (all.empty() ? "" : "; ") + f;
  return Status::fail(all);
}

const std::shared_ptr<const detail::ControllerLayout>& AnimatorController::layout(Log* log) const {
  if (!layout_) {
    auto built = std::make_shared<detail::ControllerLayout>(detail::buildLayout(*this));
    // Only the call that builds reports faults; after a build with a null log they stay unlogged
    // until markChanged forces another.
    if (log != nullptr) {
      for (const std::string& f : built->faults) log->warning(f);
    }
    layout_ = std::move(built);
  }
  return layout_;
}

}  // namespace platform
