// AnimationSystem: the engine service that advances animators. Every Animator registers
// itself when it wakes and leaves when it is destroyed; once per frame, in the animation
// phase, the system advances each one that is enabled on an active object, in the order
// they woke, with the frame time. Animators that wake during the pass wait for the next
// one; animators destroyed during it are skipped. Owned by the Engine; main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Animator;
class Engine;

class AnimationSystem {
 public:
  AnimationSystem() = default;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;
  ~AnimationSystem();

  void add(Animator& animator);
  void remove(Animator& animator);

  // One frame: advances every enabled animator of an active object.
  void update(float deltaSeconds);

  // Every animator on an object active in the hierarchy now, enabled or not, in wake order.
  std::vector<Ref<Animator>> animatorsOnActiveObjects() const;
  std::size_t size() const { return animators_.size() - holes_; }

 private:
  void compact();

  std::vector<Animator*> animators_;  // null: removed during a pass, swept after it
  std::size_t holes_ = 0;
  bool passing_ = false;
};

}  // namespace platform
