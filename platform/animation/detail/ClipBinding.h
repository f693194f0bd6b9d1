// One clip resolved against one animated object: each track's target found by its path (and,
// for a field track, the component by its registered type name), the events in time order,
// and the default pose of every animated property (captured the first time an animator binds
// it, restored by a rebind). Owned by its Animator; targets are weak, so a destroyed child
// simply stops being posed. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/FloatPropertyTarget.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/Registry.h"

namespace platform::detail {

enum class PoseProperty : std::uint8_t { Position, Rotation, Scale, Active };

// The pose the animated objects had before any clip touched them.
class DefaultPose {
 public:
  // Records the target's current value unless it is already recorded.
  void capture(Transform& target, PoseProperty property);
  // The same for a registered field of a component.
  void capture(Component& target, const FieldInfo& field);
  void restore() const;
  std::size_t size() const { return entries_.size() + fields_.size(); }

 private:
  struct Entry {
    Ref<Transform> target;
    const Transform* identity = nullptr;  // for lookups, never dereferenced
    PoseProperty property = PoseProperty::Position;
    Vec3 vector{};
    Quat rotation = quatIdentity();
    bool active = true;
  };
  struct FieldEntry {
    Ref<Component> target;
    const FieldInfo* field = nullptr;  // the registry outlives every scene
    Value value;
  };
  std::vector<Entry> entries_;
  std::vector<FieldEntry> fields_;
};

class ClipBinding {
 public:
  // Resolves the clip's tracks below `root`; each track that finds nothing to drive (a
  // missing path, component or field, a field that is not a number or flag) adds a clause to
  // `missing` ("'Arm', which is not there"). Field tracks need the registry; without one
  // they are reported too.
  ClipBinding(const AnimationClip& clip, SceneObject& root, DefaultPose& defaults,
              std::vector<std::string>& missing, const Registry* registry = nullptr);

  const AnimationClip* clip() const { return clip_.get(); }
  // Writes every track's value at `time` (seconds into the clip).
  void apply(float time) const;
  // Events in time order (indices into the clip's events).
  const std::vector<std::uint32_t>& eventOrder() const { return eventOrder_; }

 private:
  struct FloatTarget {
    Ref<Component> component;
    FloatPropertyTarget* target = nullptr;  // valid while `component` is alive
  };
  struct FieldTarget {
    Ref<Component> component;
    const FieldInfo* field = nullptr;
  };

  Ref<AnimationClip> clip_;
  std::vector<Ref<Transform>> positions_;
  std::vector<Ref<Transform>> rotations_;
  std::vector<Ref<Transform>> eulerRotations_;
  std::vector<Ref<Transform>> scales_;
  std::vector<Ref<SceneObject>> activeFlags_;
  std::vector<FloatTarget> floatProperties_;
  std::vector<FieldTarget> fields_;
  std::vector<std::uint32_t> eventOrder_;
};

}  // namespace platform::detail
