/*
 * Ties an image target's running state to the Tracker service and keeps its width usable. Enabling
 * enlists the target and disabling withdraws it, where the engine has a Tracker. The setter and
 * the registered field share validWidth, which refuses NaN, infinity, zero and negative widths.
 */
#include "platform/ar/ImageTarget.h"

#include <cmath>

#include "platform/ar/Tracker.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

namespace {
Tracker* trackerOf(const Component& c) {
  return c.service<Tracker>();
}

bool validWidth(float metres) {
  return std::isfinite(metres) && metres > 0.0f;
}
}  // namespace

void ImageTarget::describe(TypeBuilder<ImageTarget>& t) {
  t.name("ImageTarget");
  t.field("targetName", &ImageTarget::targetName_);
  t.contentPath("referenceImage", &ImageTarget::referenceImage_);
  t.field("printedWidth", &ImageTarget::printedWidth_, [](const float& metres) {
    return validWidth(metres) ? std::string() : "takes a positive width in metres";
  });
}

bool ImageTarget::setPrintedWidth(float metres) {
  if (!validWidth(metres)) return false;
  printedWidth_ = metres;
  return true;
}

const std::string& ImageTarget::targetName() const {
  if (!targetName_.empty() || !attached()) return targetName_;
  return sceneObject().name();
}

void ImageTarget::onEnable() {
  if (Tracker* tracker = trackerOf(*this)) tracker->enlist(*this);
}

void ImageTarget::onDisable() {
  // Cleared here because the tracker settles enlisted targets alone, and withdraw does not touch
  // this flag.
  tracked_ = false;
  if (Tracker* tracker = trackerOf(*this)) tracker->withdraw(*this);
}

}  // namespace platform
