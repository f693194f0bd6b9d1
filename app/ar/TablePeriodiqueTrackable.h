// TablePeriodiqueTrackable: the periodic-table target's handler. Found and lost only raise
// the handler's scene events; the content is left as those events' listeners set it, so the
// default showing and hiding never runs. Owned by its scene object; main thread only.
#pragma once

#include "platform/ar/TrackingHandler.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class TablePeriodiqueTrackable : public platform::TrackingHandler {
 public:
  static void describe(platform::TypeBuilder<TablePeriodiqueTrackable>& t);

  void onTrackingFound() override { onTargetFound.invoke(); }
  void onTrackingLost() override { onTargetLost.invoke(); }
};

}  // namespace app
