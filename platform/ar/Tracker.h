// Tracker: the image-target tracking service. In each frame's input phase it polls its
// source (the scripted one unless another is set) and applies the events in order:
//   - found / lost: the tracker remembers which target names are in view; every running
//     image target of that name becomes tracked (found) or untracked (lost), and the
//     running handlers of the targets that changed hear onTrackingFound / onTrackingLost,
//     in scene order (scene load order, then object order, then component order). A found
//     for a tracked target or a lost for an untracked one is not heard.
//   - a found's pose and corners are kept for the name while it is in view, each replaced
//     by the next found that carries one and dropped by the lost. After the events, every
//     tracked target with a pose is placed where the page is: its object's world position
//     and rotation become the pose seen from the first running camera of the target's scene
//     (the AR camera), or from the world's origin in a scene without one, and its scale the
//     page's width (the pose's, else the target's printed width), so that what lies under it
//     is laid out in page widths. Scripted finds carry no pose and move nothing.
//   - pressed / released: every running virtual button of that name (on the named target,
//     if one is named) that changes state raises onPressed / onReleased, in scene order.
//     Whether the button's target is tracked does not matter: the source reports presses
//     only where it sees them.
// After the events, targets that started running since (a scene loaded later, an object
// activated) while their name is in view are found too, and a renamed target follows its
// new name. Handlers and buttons that are destroyed, pending destruction or not running
// hear nothing. The object tracker and its data sets live here. Owned by the Engine; main
// thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ar/DataSet.h"
#include "platform/ar/ScriptedTracker.h"
#include "platform/ar/TrackerSource.h"
#include "platform/core/Ref.h"

namespace platform {

class Component;
class ImageTarget;
class Registry;
class SceneManager;

class Tracker {
 public:
  Tracker(SceneManager& scenes, const Registry& registry);
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  // Registry type names of the components that the default handling shows and hides
  // (renderers, colliders, canvases); exact type names, empty until the application sets it.
  void setContentTypes(std::vector<std::string> typeNames) { contentTypes_ = std::move(typeNames); }
  const std::vector<std::string>& contentTypes() const { return contentTypes_; }
  bool isContent(const Component& component) const;

  ScriptedTracker& scripted() { return scripted_; }
  // A source owned by the caller, which must outlive its use; null goes back to the scripted.
  void setSource(TrackerSource* source) { source_ = source; }
  TrackerSource& source() { return source_ ? *source_ : scripted_; }

  ObjectTracker& objectTracker() { return objectTracker_; }
  const ObjectTracker& objectTracker() const { return objectTracker_; }

  // Whether the last found/lost events leave that target name in view.
  bool inView(std::string_view targetName) const;
  // The last pose / corners a found gave for a name in view; none when the name is not in
  // view or no found since it came into view carried one.
  std::optional<TargetPose> pose(std::string_view targetName) const;
  std::optional<ImageCorners> corners(std::string_view targetName) const;
  // The same for a target while it is tracked; none while it is not.
  std::optional<TargetPose> pose(const ImageTarget& target) const;
  std::optional<ImageCorners> corners(const ImageTarget& target) const;

  // The input phase: polls the source and applies its events; ignored from inside a handler.
  void advance(double time);
  // Applies one event now, as advance does for each polled one.
  void apply(const TrackingEvent& event);

  // For ImageTarget: the targets that run now.
  void enlist(ImageTarget& target);
  void withdraw(ImageTarget& target);

 private:
  struct InView {
    std::string name;
    std::optional<TargetPose> pose;
    std::optional<ImageCorners> corners;
  };
  const InView* findInView(std::string_view name) const;
  void setInView(const TrackingEvent& event);
  // Brings every running target's tracked state in line with the names in view and tells
  // the handlers of the targets that changed.
  void settle();
  // Places each tracked target that has a pose on its page.
  void placeTargets();
  void notifyHandlers();
  void pressButtons(const TrackingEvent& event, bool pressed);
  template <class F>
  void forEachComponent(F&& f) const;

  SceneManager& scenes_;
  const Registry& registry_;
  std::vector<std::string> contentTypes_;
  ScriptedTracker scripted_;
  TrackerSource* source_ = nullptr;
  ObjectTracker objectTracker_;
  std::vector<InView> inView_;
  std::vector<Ref<ImageTarget>> running_;
  std::vector<Ref<ImageTarget>> changed_;  // reused by settle()
  std::vector<TrackingEvent> events_;      // reused by advance()
  bool advancing_ = false;
};

}  // namespace platform
