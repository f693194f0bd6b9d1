/*
 * Keeps a list of raw Animator pointers and advances the active, enabled ones each update. Each
 * animator stores its system and its slot, so removal needs no search. Removal leaves a null hole,
 * which keeps indices steady during a pass, and compaction later closes the holes.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/runtime/Engine.h"

namespace platform {

// Animators can outlive the system, so their back pointers are cleared here.
AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_) {
    if (a != nullptr) a->system_ = nullptr;
  }
}

void AnimationSystem::add(Animator& animator) {
  if (animator.system_ != nullptr) return;
  animator.system_ = this;
  animator.systemSlot_ = animators_.size();
  animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
  if (animator.system_ != this) return;
  animator.system_ = nullptr;
  const std::size_t slot = animator.systemSlot_;
  if (slot < animators_.size() && animators_[slot] == &animator) {
    animators_[slot] = nullptr;
    ++holes_;
  }
  // With 5 slots the third hole triggers compaction, since 5 / 2 is 2. During a pass it must wait,
  // or entries would shift under the loop's index.
  if (!passing_ && holes_ > animators_.size() / 2) compact();
}

void AnimationSystem::update(float deltaSeconds) {
  passing_ = true;
  const std::size_t count = animators_.size();  // later arrivals wait for the next frame
  // Indexing rather than iterators matters here: an animator added during the pass may reallocate
  // the vector.
  for (std::size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (a != nullptr && a->isActiveAndEnabled()) a->advance(deltaSeconds);
  }
  passing_ = false;
  if (holes_ > 0) compact();
}

// Disabled animators are included, since only the object's active state is tested.
std::vector<Ref<Animator>> AnimationSystem::animatorsOnActiveObjects() const {
  std::vector<Ref<Animator>> out;
  for (Animator* a : animators_) {
    if (a != nullptr && a->attached() && a->sceneObject().activeInHierarchy()) out.emplace_back(a);
  }
  return out;
}

// Closes holes in place, keeping order: A, null, B becomes A, B, with B's slot now 1.
void AnimationSystem::compact() {
  std::size_t kept = 0;
  for (Animator* a : animators_) {
    if (a == nullptr) continue;
    a->systemSlot_ = kept;
    animators_[kept++] = a;
  }
  animators_.resize(kept);
  holes_ = 0;
}

}  // namespace platform
