// saison: the seasons animation. A month button sends the Earth along its orbit to that
// month: the animation runs and the month's button spins until the animation's alert message
// equals the month word, where the animation freezes and the button comes to rest. Month
// buttons pressed during a trip are ignored. The controller and buttons belong to the scene.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class saison : public platform::Component {
 public:
  // The month words, in the order of `button`.
  static constexpr const char* kJune = "juin";
  static constexpr const char* kSeptember = "septembre";
  static constexpr const char* kDecember = "d\u00E9cembre";
  static constexpr const char* kMarch = "mars";

  static void describe(platform::TypeBuilder<saison>& t);

  platform::Ref<platform::Animator> PauseAnimator;     // bool parameter "Start"
  std::vector<platform::Ref<platform::Image>> button;  // June, September, December, March
  std::string PauseHere;                               // code: the month word of the trip under way
  bool started = true;                                 // code: true while no trip is under way
  int num = 0;                                         // code: the month button of the trip

  // Starts a trip to the month `text` names, unless one is under way or the text is empty.
  void StartAnimate(std::string text);
  // Ends the trip when the message is its month word; other messages are ignored.
  void Alert(std::string pause);

 private:
  platform::SceneObject* monthButton() const;
};

}  // namespace app
