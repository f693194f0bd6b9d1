#include "platform/animation/detail/ClipBinding.h"

#include <algorithm>
#include <numeric>

namespace platform::detail {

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

void DefaultPose::restore() const {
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

SceneObject* resolve(SceneObject& root, const std::string& path,
                     std::vector<std::string>& missing) {
  SceneObject* target = path.empty() ? &root : root.find(path);
  if (target == nullptr) missing.push_back(path);
  return target;
}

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

}  // namespace

ClipBinding::ClipBinding(const AnimationClip& clip, SceneObject& root, DefaultPose& defaults,
                         std::vector<std::string>& missing)
    : clip_(const_cast<AnimationClip&>(clip)) {
  positions_ = bindTransforms(clip.positions, root, defaults, PoseProperty::Position, missing);
  rotations_ = bindTransforms(clip.rotations, root, defaults, PoseProperty::Rotation, missing);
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
        if (auto* t = dynamic_cast<FloatPropertyTarget*>(c.get()); t && !c->isDestroyPending()) {
          bound.component = Ref<Component>(c.get());
          bound.target = t;
          break;
        }
      }
    }
    floatProperties_.push_back(std::move(bound));
  }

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
      if (!track.curve.empty())
        f.target->setAnimatedFloat(track.property, track.curve.sample(time));
    }
  }
  // Active flags last: deactivating an object runs its components' hooks.
  const std::size_t actives = std::min(activeFlags_.size(), clip->activeFlags.size());
  for (std::size_t i = 0; i < actives; ++i) {
    if (SceneObject* o = activeFlags_[i].get())
      o->setActive(clip->activeFlags[i].curve.sample(time));
  }
}

}  // namespace platform::detail
