/*
 * Ties an animation clip's tracks to live objects once, then writes the sampled curve values to
 * them for whatever time is asked. Building a ClipBinding looks up the targets and records current
 * values in the DefaultPose it is given, so it has to happen before the clip first poses those
 * targets. The bound lists run parallel to the clip's track lists: slot i belongs to track i, and
 * apply skips a slot without a live target. DefaultPose::restore later puts the recorded values
 * back on the targets that still exist.
 */
#include "platform/animation/detail/ClipBinding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace platform::detail {

// Matching the address alone is not enough: a new Transform can be allocated where a destroyed one
// was. Requiring the weak reference to be alive keeps such a stale entry from blocking the new
// object's capture.
void DefaultPose::capture(Transform& target, PoseProperty property) {
  for (const Entry& e : entries_) {
    if (e.identity == &target && e.property == property && e.target) return;
  }
  Entry e;
  e.target = Ref<Transform>(target);
  e.identity = &target;
  e.property = property;
  switch (property) {
    case PoseProperty::Position:
      e.vector = target.localPosition();
      break;
    case PoseProperty::Rotation:
      e.rotation = target.localRotation();
      break;
    case PoseProperty::Scale:
      e.vector = target.localScale();
      break;
    case PoseProperty::Active:
      e.active = target.sceneObject().activeSelf();
      break;
  }
  entries_.push_back(std::move(e));
}

void DefaultPose::capture(Component& target, const FieldInfo& field) {
  for (const FieldEntry& e : fields_) {
    // A destroyed target reads as null here, so its old entry cannot match a new component at the
    // same address.
    if (e.target.get() == &target && e.field == &field) return;
  }
  fields_.push_back(FieldEntry{Ref<Component>(target), &field, field.get(target)});
}

// Entries stay in the lists, so the same pose can be restored repeatedly, and a later capture of a
// live target still keeps its first recorded value.
void DefaultPose::restore() const {
  for (const FieldEntry& e : fields_) {
    if (Component* c = e.target.get()) (void)e.field->set(*c, e.value);
  }
  for (const Entry& e : entries_) {
    Transform* t = e.target.get();
    if (t == nullptr) continue;
    switch (e.property) {
      case PoseProperty::Position:
        t->setLocalPosition(e.vector);
        break;
      case PoseProperty::Rotation:
        t->setLocalRotation(e.rotation);
        break;
      case PoseProperty::Scale:
        t->setLocalScale(e.vector);
        break;
      case PoseProperty::Active:
        t->sceneObject().setActive(e.active);
        break;
    }
  }
}

namespace {

// An empty path means the root itself. A path that finds nothing yields null and one clause in
// `missing`, so callers need only test the pointer.
SceneObject* resolve(SceneObject& root, const std::string& path,
                     std::vector<std::string>& missing) {
  SceneObject* target = path.empty() ? &root : root.find(path);
  if (target == nullptr) missing.push_back("'" + path + "', which is not there");
  return target;
}

// Returns one slot per track, in track order, because apply pairs the two lists by index. A track
// with an empty curve gets an empty slot too, and then nothing is captured for it, but it is not
// reported as missing.
template <class Track>
std::vector<Ref<Transform>> bindTransforms(const std::vector<Track>& tracks, SceneObject& root,
                                           DefaultPose& defaults, PoseProperty property,
                                           std::vector<std::string>& missing) {
  std::vector<Ref<Transform>> out;
  out.reserve(tracks.size());
  for (const Track& track : tracks) {
    SceneObject* target = resolve(root, track.path, missing);
    if (target != nullptr && !track.curve.empty()) {
      defaults.capture(target->transform(), property);
      out.emplace_back(target->transform());
    } else {
      out.emplace_back();
    }
  }
  return out;
}

// What a field track drives on `target`: the first live component of the named type and
// its field, when both exist and the field is a number or a flag.
Component* boundField(const Registry& registry, SceneObject& target, const FieldTrack& track,
                      const FieldInfo*& field) {
  const TypeInfo* type = registry.find(track.component);
  // `field` can stay set even when null is returned, for instance when the type is known but the
  // object has no such component. Callers must decide by the returned component.
  field = type != nullptr ? type->field(track.field) : nullptr;
  if (field == nullptr || !clipCanAnimate(*field)) return nullptr;
  for (const auto& c : target.components()) {
    if (!c->isDestroyPending() && registry.typeOf(*c) == type) return c.get();
  }
  return nullptr;
}

// A track for field `size` of `Lamp` at path `Arm` reads: the field Lamp.size of 'Arm', which is
// not there or is not a number or flag.
std::string describeField(const FieldTrack& track) {
  return "the field " + track.component + "." + track.field + " of " +
         (track.path.empty() ? std::string("the animated object") : "'" + track.path + "'") +
         ", which is not there or is not a number or flag";
}

// A curve's value as the field's kind takes it: a bool from 0.5 up, an int rounded to the
// nearest whole number (within the range of an int).
Value fieldValue(const FieldInfo& field, float value) {
  switch (field.desc->kind) {
    case TypeKind::Bool:
      return Value(value >= 0.5f);
    case TypeKind::Int: {
      // The clamp is done in double, before the cast, because casting a value outside the range of
      // an int is undefined. 2.5 gives 3, -2.5 gives -3 and 1e12 gives INT_MAX. A NaN passes
      // through round and clamp unchanged, and the finite test below turns it into 0.
      const double whole = std::clamp(std::round(static_cast<double>(value)),
                                      static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
      return Value(std::isfinite(whole) ? static_cast<int>(whole) : 0);
    }
    default:
      return Value(value);
  }
}

}  // namespace

// Ref holds a non-const object, hence the const_cast; the binding itself reads the clip only
// through const pointers. Each loop below must add exactly one slot per track, even for a track
// that cannot be bound, or later tracks would drive the wrong targets.
ClipBinding::ClipBinding(const AnimationClip& clip, SceneObject& root, DefaultPose& defaults,
                         std::vector<std::string>& missing, const Registry* registry)
    : clip_(const_cast<AnimationClip&>(clip)) {
  positions_ = bindTransforms(clip.positions, root, defaults, PoseProperty::Position, missing);
  rotations_ = bindTransforms(clip.rotations, root, defaults, PoseProperty::Rotation, missing);
  // Euler tracks are captured under the same Rotation property as quaternion tracks, so a
  // transform driven by both has its rotation recorded once.
  eulerRotations_ =
      bindTransforms(clip.eulerRotations, root, defaults, PoseProperty::Rotation, missing);
  scales_ = bindTransforms(clip.scales, root, defaults, PoseProperty::Scale, missing);

  activeFlags_.reserve(clip.activeFlags.size());
  for (const ActiveTrack& track : clip.activeFlags) {
    SceneObject* target = resolve(root, track.path, missing);
    if (target != nullptr && !track.curve.empty()) {
      defaults.capture(target->transform(), PoseProperty::Active);
      activeFlags_.emplace_back(target);
    } else {
      activeFlags_.emplace_back();
    }
  }

  floatProperties_.reserve(clip.floatProperties.size());
  for (const FloatPropertyTrack& track : clip.floatProperties) {
    FloatTarget bound;
    if (SceneObject* target = resolve(root, track.path, missing)) {
      for (const auto& c : target->components()) {
        // The first live component that implements FloatPropertyTarget takes the track. `target`
        // is a plain pointer into that component, so the Ref stored beside it has to be tested
        // before each use.
        if (auto* t = dynamic_cast<FloatPropertyTarget*>(c.get()); t && !c->isDestroyPending()) {
          bound.component = Ref<Component>(c.get());
          bound.target = t;
          break;
        }
      }
    }
    floatProperties_.push_back(std::move(bound));
  }

  fields_.reserve(clip.componentFields.size());
  for (const FieldTrack& track : clip.componentFields) {
    FieldTarget bound;
    // The path is looked up directly instead of through resolve, since describeField already
    // covers a missing object and the track would otherwise be reported twice.
    SceneObject* target = track.path.empty() ? &root : root.find(track.path);
    Component* component = nullptr;
    if (target != nullptr && registry != nullptr) {
      component = boundField(*registry, *target, track, bound.field);
    }
    if (component == nullptr) {
      missing.push_back(describeField(track));
    } else if (!track.curve.empty()) {
      defaults.capture(*component, *bound.field);
      bound.component = Ref<Component>(component);
    }
    fields_.push_back(std::move(bound));
  }

  // Sorts indices rather than events, leaving the clip untouched. The sort is stable, so events at
  // the same time keep the clip's order: times 0.5, 0.2, 0.5 give the order 1, 0, 2.
  eventOrder_.resize(clip.events.size());
  std::iota(eventOrder_.begin(), eventOrder_.end(), 0u);
  std::stable_sort(eventOrder_.begin(), eventOrder_.end(),
                   [&clip](std::uint32_t a, std::uint32_t b) {
                     return clip.events[a].time < clip.events[b].time;
                   });
}

void ClipBinding::apply(float time) const {
  const AnimationClip* clip = clip_.get();
  if (clip == nullptr) return;
  // The clip may have been edited since it was bound; never index past either side.
  const std::size_t positions = std::min(positions_.size(), clip->positions.size());
  for (std::size_t i = 0; i < positions; ++i) {
    if (Transform* t = positions_[i].get())
      t->setLocalPosition(clip->positions[i].curve.sample(time));
  }
  const std::size_t rotations = std::min(rotations_.size(), clip->rotations.size());
  for (std::size_t i = 0; i < rotations; ++i) {
    if (Transform* t = rotations_[i].get())
      t->setLocalRotation(clip->rotations[i].curve.sample(time));
  }
  const std::size_t eulers = std::min(eulerRotations_.size(), clip->eulerRotations.size());
  for (std::size_t i = 0; i < eulers; ++i) {
    // Written after the quaternion tracks, so where both drive one transform the Euler value is
    // the one that stays.
    if (Transform* t = eulerRotations_[i].get()) {
      t->setLocalEulerAngles(clip->eulerRotations[i].curve.sample(time));
    }
  }
  const std::size_t scales = std::min(scales_.size(), clip->scales.size());
  for (std::size_t i = 0; i < scales; ++i) {
    if (Transform* t = scales_[i].get()) t->setLocalScale(clip->scales[i].curve.sample(time));
  }
  const std::size_t floats = std::min(floatProperties_.size(), clip->floatProperties.size());
  for (std::size_t i = 0; i < floats; ++i) {
    const FloatTarget& f = floatProperties_[i];
    if (f.target != nullptr && f.component) {
      const FloatPropertyTrack& track = clip->floatProperties[i];
      // Binding does not look at the curve of a float property track, so an empty one is caught
      // here.
      if (!track.curve.empty())
        f.target->setAnimatedFloat(track.property, track.curve.sample(time));
    }
  }
  const std::size_t fields = std::min(fields_.size(), clip->componentFields.size());
  for (std::size_t i = 0; i < fields; ++i) {
    const FieldTarget& f = fields_[i];
    Component* c = f.component.get();
    if (c == nullptr) continue;
    const FieldTrack& track = clip->componentFields[i];
    if (!track.curve.empty())
      (void)f.field->set(*c, fieldValue(*f.field, track.curve.sample(time)));
  }
  // Active flags last: deactivating an object runs its components' hooks.
  const std::size_t actives = std::min(activeFlags_.size(), clip->activeFlags.size());
  for (std::size_t i = 0; i < actives; ++i) {
    if (SceneObject* o = activeFlags_[i].get())
      o->setActive(clip->activeFlags[i].curve.sample(time));
  }
}

}  // namespace platform::detail
