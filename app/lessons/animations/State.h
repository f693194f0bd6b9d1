// State: sits on an animated stage object and passes its "Started" and "Ended" alerts on to
// the ANimationStart that runs the lesson, which lives elsewhere. Every other message stops
// here. Main thread only.
#pragma once

#include <string>

#include "app/lessons/animations/ANimationStart.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class State : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<State>& t);

  platform::Ref<ANimationStart> script;

  void Alert(std::string message);
};

}  // namespace app
