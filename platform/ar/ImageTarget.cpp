#include "platform/ar/ImageTarget.h"

#include "platform/ar/Tracker.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

namespace {
Tracker* trackerOf(const Component& c) {
  return c.service<Tracker>();
}
}  // namespace

void ImageTarget::describe(TypeBuilder<ImageTarget>& t) {
  t.name("ImageTarget");
  t.field("targetName", &ImageTarget::targetName_);
}

const std::string& ImageTarget::targetName() const {
  if (!targetName_.empty() || !attached()) return targetName_;
  return sceneObject().name();
}

void ImageTarget::onEnable() {
  if (Tracker* tracker = trackerOf(*this)) tracker->enlist(*this);
}

void ImageTarget::onDisable() {
  tracked_ = false;
  if (Tracker* tracker = trackerOf(*this)) tracker->withdraw(*this);
}

}  // namespace platform
