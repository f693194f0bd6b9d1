/*
 * Lists the hit's two values under the names by which record data refers to them.
 */
#include "app/lessons/samples/HitEventArgs.h"

namespace app {

void HitEventArgs::describeRecord(platform::RecordBuilder<HitEventArgs>& r) {
  r.name("HitEventArgs")
      .member("damage", &HitEventArgs::damage)
      .member("IsDead", &HitEventArgs::IsDead);
}

}  // namespace app
