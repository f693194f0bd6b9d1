// CustomEvents: the hit event of the samples, a scene event whose listeners take one
// HitEventArgs. Scene data sets it like any event (a list of calls); a new one has no
// run-time listeners.
#pragma once

#include "app/lessons/samples/HitEventArgs.h"
#include "platform/core/SceneEvent.h"

namespace app {

class CustomEvents : public platform::SceneEvent<HitEventArgs> {
 public:
  CustomEvents();
};

}  // namespace app

namespace platform {

template <>
struct ValueCodec<app::CustomEvents> : ValueCodec<SceneEvent<app::HitEventArgs>> {};

}  // namespace platform
