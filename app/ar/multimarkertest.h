// multimarkertest: asks the object tracker for a new, empty data set when it starts and does
// nothing more with it. Owned by its scene object; main thread only.
#pragma once

#include "platform/core/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class multimarkertest : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<multimarkertest>& t);

  void start() override;
};

}  // namespace app
