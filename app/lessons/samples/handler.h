// handler: the listener of the samples' hit event; it writes what it hears to the log.
// Main thread only.
#pragma once

#include "app/lessons/samples/HitEventArgs.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class handler : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<handler>& t);

  // Writes "player die :( True" or "player die :( False".
  void HandleDeath(const HitEventArgs& args);
};

}  // namespace app
