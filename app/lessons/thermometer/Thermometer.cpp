/*
 * Moves a column's height by contact: the stay and exit callbacks read the current height into yt
 * and start a routine from it, which writes offset back as the column's scale. The flag temp joins
 * the parts: stay sets it, exit clears it, update grows or resets the approach factor by it, and
 * ambient stops once it is set. Each stay step starts from the height reached so far, so the steps
 * add up.
 */
#include "app/lessons/thermometer/Thermometer.h"

#include "platform/core/Transform.h"
#include "platform/core/math/Scalar.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Engine.h"

namespace app {

void Thermometer::describe(platform::TypeBuilder<Thermometer>& t) {
  t.name("Thermometer");
  t.field("mercry", &Thermometer::mercry);
  t.field("ColdSound", &Thermometer::ColdSound);
  t.field("HotSound", &Thermometer::HotSound);
  t.field("offset", &Thermometer::offset, platform::FieldAccess::Code);
  t.field("time", &Thermometer::time, platform::FieldAccess::Code);
  t.field("temp", &Thermometer::temp, platform::FieldAccess::Code);
  t.field("yt", &Thermometer::yt, platform::FieldAccess::Code);
}

void Thermometer::start() {
  // The y of 0 is never written as it stands: approach and ambient both set it before writeColumn.
  offset = platform::Vec3(1.0f, 0.0f, 1.0f);
}

void Thermometer::update() {
  if (temp) {
    time += kFactorPerSecond * frameTime();
  } else {
    time = kRestFactor;
  }
}

void Thermometer::onTriggerEnter(platform::Collider& other) {
  if (other.compareTag(kColdTag)) {
    if (ColdSound) ColdSound->play();
  } else if (other.compareTag(kHotTag)) {
    if (HotSound) HotSound->play();
  }
}

void Thermometer::onTriggerStay(platform::Collider& other) {
  if (other.compareTag(kColdTag)) {
    temp = true;
    yt = columnHeight();
    startRoutine(Cold(yt));
  } else if (other.compareTag(kHotTag)) {
    yt = columnHeight();
    startRoutine(Hot(yt));
    temp = true;
  }
}

void Thermometer::onTriggerExit(platform::Collider& /*other*/) {
  // Cleared before the routine starts, because ambient leaves its loop as soon as it finds temp
  // set.
  temp = false;
  yt = columnHeight();
  startRoutine(ambient(yt));
}

platform::Routine Thermometer::Hot(float from) {
  approach(from, kHot);
  co_await platform::NextFrame{};
}

platform::Routine Thermometer::Cold(float from) {
  approach(from, kCold);
  co_await platform::NextFrame{};
}

platform::Routine Thermometer::ambient(float from) {
  float t = 0.0f;
  for (bool first = true;; first = false) {
    if (!first && t > 1.0f) break;
    // A hot or cold contact has resumed: its approach takes over from here.
    if (temp) break;
    // From 0.98, halfway through at t = 0.5, the height is 0.84.
    offset.y = platform::lerp(from, kAmbient, t);
    writeColumn();
    t += kFactorPerSecond * frameTime();
    co_await platform::EndOfFrame{};
  }
  co_await platform::NextFrame{};
}

void Thermometer::approach(float from, float target) {
  // From 0.7 towards 0.98 with time at 0.01, the height becomes 0.7028.
  offset.y = platform::lerp(from, target, time);
  writeColumn();
}

float Thermometer::columnHeight() const {
  return mercry ? mercry->transform().localScale().y : 0.0f;
}

void Thermometer::writeColumn() {
  if (mercry) mercry->transform().setLocalScale(offset);
}

float Thermometer::frameTime() const {
  return engine().clock().deltaTime();
}

}  // namespace app
