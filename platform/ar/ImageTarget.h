// ImageTarget: a printed page that the tracker can recognise, on the scene object that
// carries the page's content. Its name is the target's name (the object's name unless set)
// and is what found and lost events and the level scenes go by. While it runs it is known
// to the Tracker; it is tracked from a found until a lost, and stops being tracked, without
// a lost, when it stops running. Owned by its scene object; main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

class ImageTarget final : public Component {
 public:
  static void describe(TypeBuilder<ImageTarget>& t);

  ImageTarget() = default;
  // A copy is a new target: it is not tracked until the tracker finds it.
  ImageTarget(const ImageTarget& other) : Component(other), targetName_(other.targetName_) {}

  // The name set, or the object's name when none is.
  const std::string& targetName() const;
  void setTargetName(std::string name) { targetName_ = std::move(name); }

  bool isTracked() const { return tracked_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Tracker;

  std::string targetName_;
  bool tracked_ = false;
};

}  // namespace platform
