// Print: the sender of the samples' hit event. On every frame in which a key or a mouse
// button went down it raises `m_MyEvent` with a hit of 50 damage that is not fatal. The
// scene data may supply the event with its listeners; without one, an empty event is made
// when the component starts. Main thread only.
#pragma once

#include <optional>

#include "app/lessons/samples/CustomEvents.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Print : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<Print>& t);

  std::optional<CustomEvents> m_MyEvent;  // absent until the scene data or start sets it

  void start() override;
  void update() override;
};

}  // namespace app
