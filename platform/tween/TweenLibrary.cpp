/*
 * Keeps the tweens packed in records_ and steps them once per update(). A slot ties a TweenId to
 * its record's present place, and callbacks sit in chunks by slot, so handles and running
 * callbacks stay good when records move. start() makes a record, advance() turns frame time into
 * an eased fraction, and apply() writes the value for that fraction. Ending a tween only marks its
 * record through kill(); compact() later closes the gaps and frees the slots. During a pass
 * inPass_ holds compaction back, since callbacks may start or cancel tweens.
 */
#include "platform/tween/TweenLibrary.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/tween/detail/EaseCurves.h"
#include "platform/tween/detail/TimeEpsilon.h"

namespace platform {

namespace {

using detail::TweenKind;
using detail::TweenRecord;

using detail::kTimeEpsilon;

// b exactly at 1 and a exactly at 0, so tweens rest on the values they were given.
inline Vec3 mix(Vec3 a, Vec3 b, float f) {
  // Without this test a + (b - a) could miss b by a rounding error.
  if (f == 1.0f) return b;
  if (f == 0.0f) return a;
  return a + (b - a) * f;
}
inline float mix(float a, float b, float f) {
  if (f == 1.0f) return b;
  if (f == 0.0f) return a;
  return a + (b - a) * f;
}

// Value tweens without an owner have no target to lose.
bool lostTarget(const TweenRecord& r) {
  return !r.target && (r.kind != TweenKind::Value || r.is(TweenRecord::kOwned));
}

// Only for kinds started on an object's transform: scale, both positions and rotation. The cast is
// unchecked and the target must still be alive.
Transform& transformOf(const TweenRecord& r) {
  return *static_cast<Transform*>(r.target.get());
}

}  // namespace

TweenLibrary* TweenLibrary::of(const Component& component) {
  return component.service<TweenLibrary>();
}

TweenLibrary* TweenLibrary::of(const SceneObject& object) {
  return of(object.transform());
}

TweenLibrary::TweenLibrary(std::size_t capacity) {
  capacity = std::max<std::size_t>(capacity, 1);
  records_.reserve(capacity);
  slots_.reserve(capacity);
  freeSlots_.reserve(capacity);
  // Rounded up, so the chunks cover all the reserved slots and start() needs no new chunk before
  // the capacity is passed.
  const std::size_t chunks = (capacity + kChunk - 1) / kChunk;
  chunks_.reserve(chunks);
  for (std::size_t i = 0; i < chunks; ++i) chunks_.push_back(std::make_unique<Callbacks[]>(kChunk));
}

TweenLibrary::~TweenLibrary() = default;

Tween TweenLibrary::scale(SceneObject& object, Vec3 to, float seconds) {
  return start(TweenKind::Scale, Ref<Object>(&object.transform()), to, seconds);
}

Tween TweenLibrary::move(SceneObject& object, Vec3 to, float seconds) {
  return start(TweenKind::Position, Ref<Object>(&object.transform()), to, seconds);
}
Tween TweenLibrary::moveX(SceneObject& object, float to, float seconds) {
  // Vec3(to) puts the number in all three components, so apply() can read x whichever axis is
  // driven.
  return start(TweenKind::Position, Ref<Object>(&object.transform()), Vec3(to), seconds, 0);
}
Tween TweenLibrary::moveY(SceneObject& object, float to, float seconds) {
  return start(TweenKind::Position, Ref<Object>(&object.transform()), Vec3(to), seconds, 1);
}
Tween TweenLibrary::moveZ(SceneObject& object, float to, float seconds) {
  return start(TweenKind::Position, Ref<Object>(&object.transform()), Vec3(to), seconds, 2);
}

Tween TweenLibrary::moveLocal(SceneObject& object, Vec3 to, float seconds) {
  return start(TweenKind::LocalPosition, Ref<Object>(&object.transform()), to, seconds);
}
Tween TweenLibrary::moveLocalX(SceneObject& object, float to, float seconds) {
  return start(TweenKind::LocalPosition, Ref<Object>(&object.transform()), Vec3(to), seconds, 0);
}
Tween TweenLibrary::moveLocalY(SceneObject& object, float to, float seconds) {
  return start(TweenKind::LocalPosition, Ref<Object>(&object.transform()), Vec3(to), seconds, 1);
}
Tween TweenLibrary::moveLocalZ(SceneObject& object, float to, float seconds) {
  return start(TweenKind::LocalPosition, Ref<Object>(&object.transform()), Vec3(to), seconds, 2);
}

Tween TweenLibrary::rotateAround(SceneObject& object, Vec3 localAxis, float degrees,
                                 float seconds) {
  Tween t = start(TweenKind::RotateAround, Ref<Object>(&object.transform()),
                  Vec3(degrees, 0.0f, 0.0f), seconds);
  // A rotation has no start value to keep, so its record is used differently: from holds the axis,
  // to.x the degrees and to.y the fraction turned so far.
  find(t.id())->from = localAxis;
  return t;
}

Tween TweenLibrary::alpha(Component& target, float to, float seconds) {
  auto* fadable = dynamic_cast<Fadable*>(&target);
  // A component that cannot fade yields an empty handle, on which the builder calls do nothing.
  if (fadable == nullptr) return {};
  return startAlpha(target, *fadable, to, seconds);
}

Tween TweenLibrary::startAlpha(Component& target, Fadable& fadable, float to, float seconds) {
  Tween t = start(TweenKind::Alpha, Ref<Object>(&target), Vec3(to), seconds);
  // This plain pointer cannot tell when its object dies. The record's Ref to target does, so both
  // arguments must belong to the same component.
  callbacks(t.id().slot).fadable = &fadable;
  return t;
}

Tween TweenLibrary::startValue(SceneObject* owner, float from, float to, float seconds,
                               detail::InlineFunction<void(float)> onUpdate) {
  Tween t = start(TweenKind::Value, Ref<Object>(owner), Vec3(to), seconds);
  Record& r = *find(t.id());
  r.from = Vec3(from);
  // Tells a value tween that lost its owner from one that never had any; both have a null target.
  if (owner != nullptr) r.flags |= Record::kOwned;
  callbacks(t.id().slot).onUpdate = std::move(onUpdate);
  return t;
}

Tween TweenLibrary::start(TweenKind kind, Ref<Object> target, Vec3 to, float seconds,
                          std::uint8_t axis) {
  std::uint32_t slot = 0;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(Slot{});
    if (slots_.size() > chunks_.size() * kChunk) {
      // A new chunk leaves the older ones where they are, so an onUpdate or onComplete that is
      // running may start tweens without being moved itself.
      chunks_.push_back(std::make_unique<Callbacks[]>(kChunk));
    }
  }
  // Taken before the record is added, when the size is still the index it will get. Adding it may
  // move the whole pool, so references to records held by callers end here.
  slots_[slot].index = static_cast<std::uint32_t>(records_.size());
  Record& r = records_.emplace_back();
  r.target = std::move(target);
  r.to = to;
  r.duration = seconds;
  r.setLoop(TweenLoop::Once, 1);
  r.slot = slot;
  r.kind = kind;
  r.axis = axis;
  ++live_;
  return Tween(this, TweenId{slot, slots_[slot].generation});
}

TweenLibrary::Record* TweenLibrary::find(TweenId id) {
  // Once a tween has ended, its slot's generation has moved on: a handle {3, 1} finds nothing when
  // slot 3 is at generation 2, even if a new tween uses that slot.
  if (id.slot >= slots_.size() || slots_[id.slot].generation != id.generation) return nullptr;
  Record& r = records_[slots_[id.slot].index];
  return r.is(Record::kDead) ? nullptr : &r;
}

const TweenLibrary::Record* TweenLibrary::find(TweenId id) const {
  return const_cast<TweenLibrary*>(this)->find(id);
}

const SceneObject* TweenLibrary::ownerOf(const Record& r) const {
  Object* target = r.target.get();
  if (target == nullptr) return nullptr;
  // The target of a value tween is the scene object itself, that of the other kinds a component.
  // The casts rely on this, so the kind must be tested first.
  if (r.kind == TweenKind::Value) return static_cast<SceneObject*>(target);
  auto* component = static_cast<Component*>(target);
  return component->attached() ? &component->sceneObject() : nullptr;
}

// The record must not be dead yet, or live_ and dead_ would count it twice. It stays in place, so
// loops over records_ can go on.
void TweenLibrary::kill(Record& r) {
  r.flags |= Record::kDead;
  Slot& slot = slots_[r.slot];
  // The id goes stale at once; the slot is reused only after the sweep.
  if (++slot.generation == 0) slot.generation = 1;
  --live_;
  ++dead_;
}

void TweenLibrary::cancel(const SceneObject& object) {
  for (Record& r : records_) {
    if (!r.is(Record::kDead) && ownerOf(r) == &object) kill(r);
  }
  // In a pass, compacting would shift records under the index update() is at; update() does it at
  // its end instead.
  if (!inPass_) compact();
}

bool TweenLibrary::cancel(TweenId id) {
  Record* r = find(id);
  if (r == nullptr) return false;
  // The marked record is left for a later compact(), at the latest the one that ends a pass; until
  // then find() and the loops pass over it.
  kill(*r);
  return true;
}

void TweenLibrary::cancelAll() {
  for (Record& r : records_) {
    if (!r.is(Record::kDead)) kill(r);
  }
  if (!inPass_) compact();
}

void TweenLibrary::pause(const SceneObject& object) {
  for (Record& r : records_) {
    // Marks just the tweens the object has now; one started on it later runs.
    if (!r.is(Record::kDead) && ownerOf(r) == &object) r.flags |= Record::kPaused;
  }
}

void TweenLibrary::resume(const SceneObject& object) {
  for (Record& r : records_) {
    if (!r.is(Record::kDead) && ownerOf(r) == &object)
      r.flags = static_cast<std::uint8_t>(r.flags & ~Record::kPaused);
  }
}

void TweenLibrary::pause(TweenId id) {
  if (Record* r = find(id)) r->flags |= Record::kPaused;
}

void TweenLibrary::resume(TweenId id) {
  if (Record* r = find(id)) r->flags = static_cast<std::uint8_t>(r->flags & ~Record::kPaused);
}

bool TweenLibrary::isTweening(const SceneObject& object) const {
  return std::any_of(records_.begin(), records_.end(), [&](const Record& r) {
    return !r.is(Record::kDead) && ownerOf(r) == &object;
  });
}

bool TweenLibrary::isActive(TweenId id) const {
  return find(id) != nullptr;
}

bool TweenLibrary::isPaused(TweenId id) const {
  const Record* r = find(id);
  return r != nullptr && r->is(Record::kPaused);
}

// Reads the start value when the tween first moves, after its delay, so changes made to the object
// while it waited count. Value tweens and the rotation's axis were set at the start.
void TweenLibrary::capture(Record& r) {
  switch (r.kind) {
    case TweenKind::Scale:
      r.from = transformOf(r).localScale();
      break;
    case TweenKind::Position: {
      const Vec3 p = transformOf(r).position();
      r.from = r.axis == detail::kAllAxes ? p : Vec3(p[r.axis]);
      break;
    }
    case TweenKind::LocalPosition: {
      const Vec3 p = transformOf(r).localPosition();
      r.from = r.axis == detail::kAllAxes ? p : Vec3(p[r.axis]);
      break;
    }
    case TweenKind::RotateAround:
      r.to.y = 0.0f;
      break;
    case TweenKind::Alpha:
      r.from = Vec3(callbacks(r.slot).fadable->alpha());
      break;
    case TweenKind::Value:
      break;  // given when it was made
  }
}

void TweenLibrary::apply(Record& r, float fraction) {
  switch (r.kind) {
    case TweenKind::Scale:
      transformOf(r).setLocalScale(mix(r.from, r.to, fraction));
      break;
    case TweenKind::Position: {
      Transform& t = transformOf(r);
      if (r.axis == detail::kAllAxes) {
        t.setPosition(mix(r.from, r.to, fraction));
      } else {
        // Read afresh in each pass, so the other two axes may be moved by other tweens or by game
        // code meanwhile.
        Vec3 p = t.position();
        p[r.axis] = mix(r.from.x, r.to.x, fraction);
        t.setPosition(p);
      }
      break;
    }
    case TweenKind::LocalPosition: {
      Transform& t = transformOf(r);
      if (r.axis == detail::kAllAxes) {
        t.setLocalPosition(mix(r.from, r.to, fraction));
      } else {
        Vec3 p = t.localPosition();
        p[r.axis] = mix(r.from.x, r.to.x, fraction);
        t.setLocalPosition(p);
      }
      break;
    }
    case TweenKind::RotateAround: {
      // Turns only by what was added since the last pass: for 90 degrees, going from 0.25 to 0.5
      // turns 22.5 more. Rotation from elsewhere is kept, and on a ping-pong's way back the step
      // is negative.
      const float step = fraction - r.to.y;
      r.to.y = fraction;
      if (step != 0.0f) {
        Transform& t = transformOf(r);
        t.setLocalRotation(t.localRotation() * angleAxis(r.to.x * step, r.from));
      }
      break;
    }
    case TweenKind::Alpha:
      callbacks(r.slot).fadable->setAlpha(mix(r.from.x, r.to.x, fraction));
      break;
    case TweenKind::Value: {
      const std::uint32_t slot = r.slot;
      const float v = mix(r.from.x, r.to.x, fraction);
      callbacks(slot).onUpdate(v);  // may start tweens: `r` is not used after this
      break;
    }
  }
}

// Moves the tween's clock on by dt. Only Step::Moving sets the fraction; after Step::Done the
// caller picks the resting value.
TweenLibrary::Step TweenLibrary::advance(Record& r, float dt, float& fraction) {
  if (!r.is(Record::kStarted)) [[unlikely]] {
    if (r.delay > 0.0f) {
      r.delay -= dt;
      if (r.delay > kTimeEpsilon) return Step::Waiting;
      // A delay of 0.1 in a frame of 0.25 leaves -0.15, so the tween moves by 0.15 at once and
      // does not start late by the rest of the frame.
      dt = std::max(-r.delay, 0.0f);  // the part of the frame after the delay ran out
      r.delay = 0.0f;
    }
    capture(r);
    r.flags |= Record::kStarted;
  }
  const float cycle = r.cycle;
  if (!(cycle > 0.0f)) [[unlikely]]
    return Step::Done;
  r.phase += dt;
  if (r.phase + kTimeEpsilon >= cycle) [[unlikely]] {
    // One long frame may hold several laps. With a cycle of 0.5, a phase of 1.1 makes 2 laps and
    // leaves 0.1; of 3 cycles 1 remains, while with only 2 left the tween is done.
    const float laps = std::floor((r.phase + kTimeEpsilon) / cycle);
    if (r.cycles > 0) {
      if (laps >= static_cast<float>(r.cycles)) return Step::Done;
      r.cycles -= static_cast<std::int32_t>(laps);
    }
    // The epsilon can count a lap slightly early, which would leave a phase just below zero.
    r.phase = std::max(r.phase - laps * cycle, 0.0f);
  }
  float t = r.phase / r.duration;
  if (t > 1.0f) t = 2.0f - t;  // the way back of a ping-pong
  fraction = detail::easeClamped(r.ease, t);
  return Step::Moving;
}

void TweenLibrary::update(float deltaSeconds) {
  if (inPass_) return;  // a callback stepping the library would re-enter the pass
  inPass_ = true;
  const std::size_t count = records_.size();  // tweens started during the pass wait
  for (std::size_t i = 0; i < count; ++i) {
    Record& r = records_[i];
    if (r.is(Record::kDead | Record::kPaused)) {
      // A paused tween still ends when its object goes away.
      if (!r.is(Record::kDead) && lostTarget(r)) kill(r);
      continue;
    }
    Object* target = r.target.get();
    if (target == nullptr && lostTarget(r)) {
      kill(r);  // its object went away: no value, no completion
      continue;
    }
    // Copied now because r may dangle once a callback has run, and onComplete is still to be found
    // by slot.
    const std::uint32_t slot = r.slot;
    float fraction = 0.0f;
    // Holds only if no other flag is set. An owned value tween also carries kOwned, so it goes
    // through advance(), which gives the same result.
    if (r.flags == Record::kStarted) {
      // Mid-cycle, the common case by far: no delay, no lap, no end.
      const float phase = r.phase + deltaSeconds;
      if (phase + kTimeEpsilon < r.cycle) [[likely]] {
        // Stored only on this path; otherwise advance() adds the frame time itself, and it must
        // not count twice.
        r.phase = phase;
        float t = phase / r.duration;
        if (t > 1.0f) t = 2.0f - t;  // the way back of a ping-pong
        fraction = detail::easeClamped(r.ease, t);
        // Scale is what pulses and hints use by the thousand: written here, without a call.
        if (r.kind == TweenKind::Scale) {
          static_cast<Transform*>(target)->setLocalScale(r.from + (r.to - r.from) * fraction);
        } else {
          apply(r, fraction);  // a value callback may grow the pool: `r` is not used after
        }
        continue;
      }
    }
    const Step step = advance(r, deltaSeconds, fraction);
    if (step == Step::Waiting) continue;
    if (step == Step::Moving) {
      apply(r, fraction);
      continue;
    }
    // Played out: rest on the final value, then report. A ping-pong ends where it began.
    const float rest = r.loop == TweenLoop::PingPong && r.duration > 0.0f ? 0.0f : 1.0f;
    apply(r, rest);
    Record& done = records_[i];            // a value callback may have grown the pool
    if (done.is(Record::kDead)) continue;  // the value callback cancelled it
    // Ended before the callback runs, so inside it the handle is already inactive and cancelling
    // the object's tweens cannot end this one twice. The callback itself is kept until compact().
    kill(done);
    callbacks(slot).onComplete();
  }
  inPass_ = false;
  compact();
}

// Drops the dead records and keeps the others in order. Must not run during a pass: it moves
// records and destroys callbacks, perhaps the one being run.
void TweenLibrary::compact() {
  if (dead_ == 0) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (r.is(Record::kDead)) {
      Callbacks& c = callbacks(r.slot);
      // Clears what the callbacks hold before the slot is handed out again, so the next tween
      // there does not inherit them.
      c.onComplete.reset();
      c.onUpdate.reset();
      c.fadable = nullptr;
      freeSlots_.push_back(r.slot);
      continue;
    }
    if (out != i) records_[out] = std::move(r);
    // Points the slot at the record's new place. If the middle one of three records is dead, the
    // last moves from 2 to 1, and its handle would find the wrong record without this.
    slots_[records_[out].slot].index = static_cast<std::uint32_t>(out);
    ++out;
  }
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(out), records_.end());
  dead_ = 0;
}

}  // namespace platform
