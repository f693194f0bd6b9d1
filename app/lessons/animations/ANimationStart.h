// ANimationStart: the cell-division lesson. Five stages, each with its model, its button and
// its animation controller; a stage button starts its stage, hides the other four, and the
// stage's alert messages lock the buttons while it runs and pulse the running button.
// Stage models keep the visibility the last start gave them. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ANimationStart : public platform::Component {
 public:
  static constexpr int kStages = 5;

  static void describe(platform::TypeBuilder<ANimationStart>& t);

  std::vector<platform::Ref<platform::Animator>> devision_cellulaire;
  std::vector<platform::Ref<platform::SceneObject>> devision;
  std::vector<platform::Ref<platform::SceneObject>> Buttons;

  // Starts stage `WichOne` (0 to 4) unless a stage is running. An index outside the stages
  // the three lists hold does nothing.
  void StartAnimation(int WichOne);
  void Alert(std::string message);

 private:
  bool holdsStage(int index) const;

  platform::Ref<platform::SceneObject> TargetButton;
  bool Started = false;
};

}  // namespace app
