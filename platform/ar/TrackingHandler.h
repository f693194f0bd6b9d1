// TrackingHandler: the default tracking handler of an image target. It sits on the target's
// object, or anywhere with `target` set, and hears the target's found and lost events from
// the Tracker while it runs. The default handling shows (found) or hides (lost) the target's
// content, the components under the target whose types are the tracker's content types, and
// then raises onTargetFound or onTargetLost. A handler of its own overrides the hooks and
// calls the default handling where it wants it. Owned by its scene object; main thread only.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"

namespace platform {

template <class T>
class TypeBuilder;
class ImageTarget;

class TrackingHandler : public Component {
 public:
  static void describe(TypeBuilder<TrackingHandler>& t);

  Ref<ImageTarget> target;  // empty: the image target on this handler's object
  SceneEvent<> onTargetFound;
  SceneEvent<> onTargetLost;

  // The referenced target, else the one on this object, else null.
  ImageTarget* imageTarget() const;
  // The target's name; empty without a target.
  std::string targetName() const;
  bool isTracked() const;

  // Called by the Tracker when the target becomes tracked / stops being tracked.
  virtual void onTrackingFound() { defaultFoundHandling(); }
  virtual void onTrackingLost() { defaultLostHandling(); }

  // Shows the content, then raises onTargetFound.
  void defaultFoundHandling();
  // Hides the content, then raises onTargetLost.
  void defaultLostHandling();
  // Enables or disables the content under the target, inactive children included.
  void setContentEnabled(bool enabled);
};

}  // namespace platform
