// VirtualButton: a region of an image target's page that the tracker reports as pressed
// while it is covered. It belongs to the nearest image target on its object or above it,
// and hears pressed and released from the Tracker while it runs; each raises onPressed or
// onReleased once per change. It stops being pressed, without a release, when it stops
// running. Owned by its scene object; main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace platform {

template <class T>
class TypeBuilder;
class ImageTarget;

class VirtualButton final : public Component {
 public:
  static void describe(TypeBuilder<VirtualButton>& t);

  VirtualButton() = default;
  // A copy is a new button: it is not pressed.
  VirtualButton(const VirtualButton& other)
      : Component(other),
        onPressed(other.onPressed),
        onReleased(other.onReleased),
        buttonName_(other.buttonName_) {}

  SceneEvent<> onPressed;
  SceneEvent<> onReleased;

  // The name set, or the object's name when none is.
  const std::string& buttonName() const;
  void setButtonName(std::string name) { buttonName_ = std::move(name); }
  // The image target on this object or its nearest ancestor with one, or null.
  ImageTarget* imageTarget() const;

  bool isPressed() const { return pressed_; }

  void onDisable() override { pressed_ = false; }

 private:
  friend class Tracker;

  std::string buttonName_;
  bool pressed_ = false;
};

}  // namespace platform
