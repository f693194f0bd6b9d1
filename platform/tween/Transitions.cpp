/*
 * Runs timed changes of position and scale from one flat list of records, each driving the axes
 * whose bits it holds. start() takes those bits from older records of the same object and
 * property; update() then advances each record, writes its axes and ends it when its time is up. A
 * record without bits is over: the code that clears its last bit also lowers live_, and the record
 * stays in the list, skipped, until sweep() at the end of a pass.
 */
#include "platform/tween/Transitions.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/tween/detail/EaseCurves.h"
#include "platform/tween/detail/TimeEpsilon.h"

namespace platform {

namespace {

using detail::kTimeEpsilon;
constexpr std::uint8_t kXYZ = 0b111;

}  // namespace

float evaluate(TransitionEase ease, float t) {
  // Written as a negation so that NaN gives 0 as well.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case TransitionEase::Linear:
      return t;
    case TransitionEase::Smooth:
      return t * t * (3.0f - 2.0f * t);
    case TransitionEase::Back:
      // The unclamped curve will do, as t is strictly between 0 and 1 here.
      return detail::easeCurve(Ease::OutBack, t);
  }
  return t;
}

Transitions::Transitions(std::size_t capacity) {
  records_.reserve(capacity);
}

TransitionId Transitions::localPosition(SceneObject& object, Vec3 to, float seconds,
                                        TransitionEase ease) {
  return start(object, Property::Position, kXYZ, to, seconds, ease);
}
TransitionId Transitions::localPositionX(SceneObject& object, float to, float seconds,
                                         TransitionEase ease) {
  return start(object, Property::Position, 0b001, Vec3(to, 0.0f, 0.0f), seconds, ease);
}
TransitionId Transitions::localPositionY(SceneObject& object, float to, float seconds,
                                         TransitionEase ease) {
  return start(object, Property::Position, 0b010, Vec3(0.0f, to, 0.0f), seconds, ease);
}
TransitionId Transitions::localPositionZ(SceneObject& object, float to, float seconds,
                                         TransitionEase ease) {
  return start(object, Property::Position, 0b100, Vec3(0.0f, 0.0f, to), seconds, ease);
}
TransitionId Transitions::localScale(SceneObject& object, Vec3 to, float seconds,
                                     TransitionEase ease) {
  return start(object, Property::Scale, kXYZ, to, seconds, ease);
}
TransitionId Transitions::localScaleXY(SceneObject& object, Vec2 to, float seconds,
                                       TransitionEase ease) {
  return start(object, Property::Scale, 0b011, Vec3(to, 0.0f), seconds, ease);
}

TransitionId Transitions::start(SceneObject& object, Property property, std::uint8_t axes, Vec3 to,
                                float seconds, TransitionEase ease) {
  Transform* transform = &object.transform();
  for (Record& old : records_) {
    if (old.axes != 0 && old.property == property && old.target == transform) {
      // With a move on all axes running (0b111), a new one on x (0b001) leaves the old one 0b110,
      // so it goes on with y and z. Without this both would write x in each pass.
      old.axes = static_cast<std::uint8_t>(old.axes & ~axes);
      if (old.axes == 0) --live_;
    }
  }
  Record& r = records_.emplace_back();
  r.target = Ref<Transform>(transform);
  r.property = property;
  r.axes = axes;
  // Needs the target and property set above. The value read may be one an older transition had
  // reached midway, so the new one carries on from there without a jump.
  r.from = read(r);
  r.to = to;
  r.duration = seconds;
  r.ease = ease;
  r.id = nextId_++;
  ++live_;
  return TransitionId{r.id};
}

Vec3 Transitions::read(const Record& r) {
  return r.property == Property::Position ? r.target->localPosition() : r.target->localScale();
}

void Transitions::write(Record& r, float fraction, bool done) {
  // Starts from the present value, so axes this record does not drive keep what other transitions
  // or game code gave them.
  Vec3 v = read(r);
  for (int axis = 0; axis < 3; ++axis) {
    if ((r.axes & (1 << axis)) == 0) continue;
    v[axis] = done ? r.to[axis] : r.from[axis] + (r.to[axis] - r.from[axis]) * fraction;
  }
  if (r.property == Property::Position) {
    r.target->setLocalPosition(v);
  } else {
    r.target->setLocalScale(v);
  }
}

void Transitions::cancel(const SceneObject& object) {
  const Transform* transform = &object.transform();
  for (Record& r : records_) {
    if (r.axes != 0 && r.target == transform) {
      r.axes = 0;
      --live_;
    }
  }
}

bool Transitions::cancel(TransitionId id) {
  for (Record& r : records_) {
    if (r.axes != 0 && r.id == id.value) {
      r.axes = 0;
      --live_;
      return true;
    }
  }
  return false;
}

bool Transitions::isRunning(TransitionId id) const {
  // The target is tested too, since a record whose object is gone keeps its bits until the next
  // pass.
  return std::any_of(records_.begin(), records_.end(),
                     [&](const Record& r) { return r.axes != 0 && r.id == id.value && r.target; });
}

bool Transitions::isTransitioning(const SceneObject& object) const {
  const Transform* transform = &object.transform();
  return std::any_of(records_.begin(), records_.end(),
                     [&](const Record& r) { return r.axes != 0 && r.target == transform; });
}

void Transitions::update(float deltaSeconds) {
  for (Record& r : records_) {
    if (r.axes == 0) continue;
    if (!r.target) {
      r.axes = 0;
      --live_;
      continue;
    }
    r.elapsed += deltaSeconds;
    // The duration test comes first and keeps a zero duration out of the division below. The
    // epsilon lets a sum of frame times that rounds to just under the duration finish now instead
    // of one frame later.
    const bool done = !(r.duration > 0.0f) || r.elapsed + kTimeEpsilon >= r.duration;
    write(r, done ? 1.0f : evaluate(r.ease, r.elapsed / r.duration), done);
    if (done) {
      r.axes = 0;
      --live_;
    }
  }
  sweep();
}

void Transitions::sweep() {
  std::erase_if(records_, [](const Record& r) { return r.axes == 0; });
}

}  // namespace platform
