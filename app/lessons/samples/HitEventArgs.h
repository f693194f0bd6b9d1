// HitEventArgs: what the hit event of the samples carries: the damage dealt and whether the
// hit was fatal. A plain value record.
#pragma once

#include "platform/core/registry/ValueCodec.h"

namespace app {

struct HitEventArgs {
  float damage = 0.0f;
  bool IsDead = false;

  HitEventArgs() = default;
  HitEventArgs(float dealt, bool isDead) : damage(dealt), IsDead(isDead) {}

  static void describeRecord(platform::RecordBuilder<HitEventArgs>& r);
};

}  // namespace app
