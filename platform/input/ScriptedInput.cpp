/*
 * Plays queued device events back as per-frame input states. The public calls only append to one
 * queue; fill drains it from the front through apply until an event has to wait for a later frame.
 * An event waits when its finger, key or button has already changed in this frame, because a
 * reader comparing whole frames would miss the first change. A press and release queued together
 * therefore show as Began in one frame and Ended in the next, and the finger is gone in the third.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>

namespace platform {

namespace {
bool contains(const std::vector<int>& list, int id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void ScriptedInput::pressTouch(int fingerId, Vec2 position) {
  pending_.push_back({Kind::TouchPress, fingerId, Vec3(position, 0.0f)});
}
void ScriptedInput::moveTouch(int fingerId, Vec2 position) {
  pending_.push_back({Kind::TouchMove, fingerId, Vec3(position, 0.0f)});
}
void ScriptedInput::releaseTouch(int fingerId) {
  pending_.push_back({Kind::TouchRelease, fingerId, {}});
}
void ScriptedInput::cancelTouch(int fingerId) {
  pending_.push_back({Kind::TouchCancel, fingerId, {}});
}
void ScriptedInput::pressKey(Key key) {
  // The key's table index travels as the event's id and later indexes keysHeld directly.
  pending_.push_back({Kind::KeyPress, static_cast<int>(keyIndex(key)), {}});
}
void ScriptedInput::releaseKey(Key key) {
  pending_.push_back({Kind::KeyRelease, static_cast<int>(keyIndex(key)), {}});
}
void ScriptedInput::pressMouse(int button) {
  pending_.push_back({Kind::MousePress, button, {}});
}
void ScriptedInput::releaseMouse(int button) {
  pending_.push_back({Kind::MouseRelease, button, {}});
}
void ScriptedInput::moveMouse(Vec2 position) {
  pending_.push_back({Kind::MouseMove, 0, Vec3(position, 0.0f)});
}
void ScriptedInput::scrollMouse(Vec2 notches) {
  pending_.push_back({Kind::MouseScroll, 0, Vec3(notches, 0.0f)});
}
void ScriptedInput::setAcceleration(Vec3 g) {
  pending_.push_back({Kind::Acceleration, 0, g});
}

ScriptedInput::Finger* ScriptedInput::finger(int id) {
  for (auto& f : fingers_) {
    if (f.touch.fingerId == id) return &f;
  }
  return nullptr;
}

// Compares a new press with the last release, in both time and distance. After a release with
// count 1, a press within both limits gets 2 and the next one 3; missing either limit starts again
// at 1. Times are those of the frames in which the events were applied, not of the calls that
// queued them.
int ScriptedInput::tapCountAt(Vec2 position, double time) const {
  if (!lastTap_.valid) return 1;
  const bool soon = time - lastTap_.releasedAt <= kDoubleTapSeconds;
  const bool near = glm::length(position - lastTap_.position) <= kDoubleTapPixels;
  return soon && near ? lastTap_.count + 1 : 1;
}

// Returns false only when the event must stay queued for the next frame. True means it is used up,
// including events that have no effect, such as a release of a finger that is not down; refusing
// those would block the queue for good.
bool ScriptedInput::apply(const Event& e, double time, std::vector<int>& fingersChanged,
                          std::vector<int>& keysChanged, std::vector<int>& buttonsChanged) {
  const Vec2 position(e.value.x, e.value.y);
  switch (e.kind) {
    case Kind::TouchPress: {
      // Tested before the finger is looked up, so a press queued right after a release waits and
      // the Ended touch is still reported.
      if (contains(fingersChanged, e.id)) return false;
      Finger* f = finger(e.id);
      if (f != nullptr && f->touch.down()) return true;  // already down: nothing to report
      if (f != nullptr) std::erase_if(fingers_, [&](const Finger& g) { return &g == f; });
      Finger added;
      added.touch.fingerId = e.id;
      added.touch.position = position;
      added.touch.phase = TouchPhase::Began;
      added.touch.tapCount = tapCountAt(position, time);
      added.previous = position;
      fingers_.push_back(added);
      fingersChanged.push_back(e.id);
      return true;
    }
    case Kind::TouchMove: {
      Finger* f = finger(e.id);
      if (f == nullptr || !f->touch.down()) return true;
      // A move in the frame of the press waits, which keeps the Began touch at its pressed
      // position. Moves do not mark the finger as changed, so several can merge in one frame and a
      // release can follow them there.
      if (contains(fingersChanged, e.id)) return false;
      f->touch.position = position;
      return true;
    }
    case Kind::TouchRelease:
    case Kind::TouchCancel: {
      Finger* f = finger(e.id);
      if (f == nullptr || !f->touch.down()) return true;
      if (contains(fingersChanged, e.id)) return false;
      if (e.kind == Kind::TouchRelease) {
        f->touch.phase = TouchPhase::Ended;
        // Cancelled touches skip this, so they do not count towards a double tap.
        lastTap_ = {true, time, f->touch.position, f->touch.tapCount};
      } else {
        f->touch.phase = TouchPhase::Cancelled;
      }
      fingersChanged.push_back(e.id);
      return true;
    }
    case Kind::KeyPress:
    case Kind::KeyRelease: {
      if (e.id < 0 || e.id >= static_cast<int>(kKeyCount)) return true;
      if (contains(keysChanged, e.id)) return false;
      const bool down = e.kind == Kind::KeyPress;
      // Only a real change marks the key. Pressing a key that is already held leaves its release
      // free to apply in the same frame.
      if (held_.keysHeld[e.id] != down) {
        held_.keysHeld[e.id] = down;
        keysChanged.push_back(e.id);
      }
      return true;
    }
    case Kind::MousePress:
    case Kind::MouseRelease: {
      if (!isMouseButton(e.id)) return true;
      if (contains(buttonsChanged, e.id)) return false;
      const bool down = e.kind == Kind::MousePress;
      if (held_.mouseHeld[e.id] != down) {
        held_.mouseHeld[e.id] = down;
        buttonsChanged.push_back(e.id);
      }
      return true;
    }
    case Kind::MouseMove:
      held_.mousePosition = position;
      return true;
    case Kind::MouseScroll:
      // Turns add up within a frame: two of (0, 1) report (0, 2).
      held_.scrollDelta += position;
      return true;
    case Kind::Acceleration:
      held_.acceleration = e.value;
      return true;
  }
  return true;
}

void ScriptedInput::fill(RawInputState& state, double time) {
  // Fingers lifted last frame are gone; the others start the frame still.
  std::erase_if(fingers_, [](const Finger& f) { return !f.touch.down(); });
  for (auto& f : fingers_) {
    f.previous = f.touch.position;
    f.touch.phase = TouchPhase::Stationary;
  }

  // The wheel reports movement per frame, so it restarts at zero, while held keys, buttons and the
  // mouse position carry over.
  held_.scrollDelta = kVec2Zero;
  std::vector<int> fingersChanged;
  std::vector<int> keysChanged;
  std::vector<int> buttonsChanged;
  std::size_t taken = 0;
  // Stops at the first event that has to wait, even if later ones concern other keys or fingers,
  // so events are applied in the order they were queued.
  while (taken < pending_.size() &&
         apply(pending_[taken], time, fingersChanged, keysChanged, buttonsChanged)) {
    ++taken;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));

  state = held_;
  state.touches.clear();
  for (auto& f : fingers_) {
    f.touch.deltaPosition = f.touch.position - f.previous;
    // Only the net movement counts: a finger moved away and back within one frame stays
    // Stationary. Began, Ended and Cancelled keep their phase, and an Ended touch can still carry
    // a movement.
    if (f.touch.phase == TouchPhase::Stationary && f.touch.deltaPosition != kVec2Zero) {
      f.touch.phase = TouchPhase::Moved;
    }
    state.touches.push_back(f.touch);
  }
}

}  // namespace platform
