// Player: a plain record of the samples (health and name). Nothing reads it; whatever holds
// one keeps its values in its scene data.
#pragma once

#include <string>

#include "platform/core/registry/ValueCodec.h"

namespace app {

struct Player {
  float health = 0.0f;
  std::string name;

  static void describeRecord(platform::RecordBuilder<Player>& r);
};

}  // namespace app
