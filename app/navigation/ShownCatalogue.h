// ShownCatalogue: the catalogue the topic menu showed last, kept in the engine's process-wide
// state so that it outlives the hub scene. Home from an AR level brings the hub back by
// loading it anew; the new menu shows this catalogue first, so the pupil returns to the
// subject they left. Holding the handle keeps the catalogue asset from being released while
// no scene names it. Main thread only.
#pragma once

#include "app/navigation/Topic.h"
#include "platform/core/Ref.h"

namespace app {

struct ShownCatalogue {
  platform::Ref<const TopicMenuData> last;
};

}  // namespace app
