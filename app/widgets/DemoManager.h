// DemoManager: a set of pages of which exactly one is shown. ChangePanel fades the shown
// page out and the new one in, at `fadeFactor` opacity per second, through the stepped
// routine "ChangePage" started by name. A change asked for while one runs is not started
// beside it (the two would share the fade state): the latest such request is kept and
// runs once the current change ends. Asking for the page shown does nothing, also while
// it fades out. The pages belong to the scene. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class DemoManager : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<DemoManager>& t);

  std::vector<platform::Ref<platform::SceneObject>> panels;
  int currentPanelIndex = 0;
  platform::Ref<platform::SceneObject> currentPanel;
  platform::Ref<platform::CanvasGroup> canvasGroup;  // the opacity being faded
  bool fadeOut = false;
  bool fadeIn = false;
  float fadeFactor = 8.0f;  // opacity per second

  // Shows page `newPage`; an index outside `panels`, or of a missing page, is ignored.
  void ChangePanel(int newPage);
  // The change itself: fade the shown page out, swap pages, fade the new one in.
  platform::Routine ChangePage(int newPage);

  // A change is running (or about to start).
  bool changing() const { return changing_; }

  void update() override;
  void onDisable() override;

 private:
  bool isPage(int index) const;
  void takeGroupOf(const platform::Ref<platform::SceneObject>& page, float alpha);
  float alpha() const { return canvasGroup ? canvasGroup->alpha() : 0.0f; }

  bool changing_ = false;
  int target_ = 0;
  std::optional<int> queued_;
};

}  // namespace app
