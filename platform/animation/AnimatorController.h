// AnimatorController: an animation state machine asset: named parameters with defaults,
// states that play clips, transitions between them guarded by conditions on the parameters
// and optionally by an exit time, and the entry state. Plain data that code or a loader
// fills; names tie it together and are resolved once into a compact layout that every
// animator using the controller shares. Edit it before animators use it, or call
// markChanged() after an edit: animators then start again from the entry state with the
// default parameters. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Status.h"

namespace platform {

class Log;

enum class ParameterKind : std::uint8_t { Bool, Trigger, Float, Int };

struct AnimatorParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Bool;
  bool defaultBool = false;  // bools; triggers always start unset
  float defaultFloat = 0.0f;
  int defaultInt = 0;
};

// If: a bool is true or a trigger is set. IfNot: a bool is false or a trigger is unset.
// The comparisons take floats and ints against `threshold` (exact for Equals / NotEqual).
enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  bool fromAnyState = false;
  std::string from;  // ignored from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // A fraction of the source state's clip: the transition waits until the state has played
  // that far (1 = one full length, 2.5 = two and a half). None: the conditions alone.
  std::optional<float> exitTime;
  // Any-state transitions into the state already playing restart it only when allowed.
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;  // none: nothing is posed and the state lasts one second
  float speed = 1.0f;       // multiplies the animator's playback speed
  // A float parameter that sets the state's normalised time instead of playback (scrubbing).
  std::string timeParameter;
};

namespace detail {
struct ControllerLayout;
}

class AnimatorController : public Object {
 public:
  explicit AnimatorController(std::string name = {});
  ~AnimatorController() override;

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // in priority order
  std::string entryState;                       // empty: the first state

  // Every fault in one message: duplicate or empty names, unknown states or parameters,
  // conditions that do not fit their parameter's kind, transitions that can never wait.
  Status validate() const;

  // The resolved form, made on first use; its faults go to `log` once. Transitions with
  // unknown states or parameters are left out of it.
  const std::shared_ptr<const detail::ControllerLayout>& layout(Log* log) const;
  void markChanged() { layout_.reset(); }

 private:
  mutable std::shared_ptr<const detail::ControllerLayout> layout_;
};

}  // namespace platform
