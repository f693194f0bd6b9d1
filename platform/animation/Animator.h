// Animator: plays an AnimatorController on its scene object. It holds the controller's
// parameters, the current state and its time, poses the object and its descendants from
// the state's clip, and calls the clip's animation events. The AnimationSystem advances
// every running animator once per frame; a disabled animator (or one on an inactive
// object) is not advanced and its pose holds. The controller and clips are shared assets,
// referred to weakly. Main thread only.
//
// Playback: `speed` scales time (0 freezes the play head: no time passes, no transition is
// taken and no event fires; the pose of the current state is still written). A negative
// speed plays backwards: events fire as the play head crosses them backwards, in reverse
// time order, and exit times are not reached. The default pose (what the animated
// properties were when the animator first bound them, at its start) comes back on rebind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/detail/ClipBinding.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/registry/RegistryFwd.h"

namespace platform {

class AnimationSystem;

namespace detail {
struct ControllerLayout;
struct LayoutTransition;
}  // namespace detail

class Animator : public Component {
 public:
  Animator() = default;
  // A copy has the original's controller and speed and starts afresh.
  Animator(const Animator& other);
  ~Animator() override;

  static void describe(TypeBuilder<Animator>& t);

  const Ref<AnimatorController>& controller() const { return controller_; }
  // A new controller starts from its entry state with its default parameters.
  void setController(Ref<AnimatorController> controller);
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }

  // Parameters by name. Setters return false (and log a warning) for a name the controller
  // lacks or a parameter of another kind; getters then return false or 0.
  bool setBool(std::string_view name, bool value);
  bool setTrigger(std::string_view name);
  bool resetTrigger(std::string_view name);
  bool setFloat(std::string_view name, float value);
  bool setInteger(std::string_view name, int value);
  bool getBool(std::string_view name) const;
  bool getTrigger(std::string_view name) const;  // set and not yet consumed
  float getFloat(std::string_view name) const;
  int getInteger(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // Jumps to the named state at `normalizedTime` (a fraction of its clip); events at that
  // very time fire on the next advance. False (and a warning) for an unknown state.
  bool play(std::string_view stateName, float normalizedTime = 0.0f);
  // Back to the entry state at time 0 with the default parameters; the default pose is
  // restored at once and the tracks are bound again (children added since are found).
  void rebind();

  // Empty when there is no controller or it has no states.
  std::string_view currentStateName() const;
  // Time in the current state as a fraction of its clip, counting loops (1.5: half way
  // through the second run).
  float normalizedTime() const;

  // One frame of playback: transitions, time, events, pose. The AnimationSystem calls it;
  // tests and tools may too.
  void advance(float deltaSeconds);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  friend class AnimationSystem;

  struct ParameterValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  enum class Move : std::uint8_t { Done, Stopped, Gone };

  // Parameters and state for the controller as it is now; false without states.
  bool ensureReady();
  void ensureBound();
  void reset(const std::shared_ptr<const detail::ControllerLayout>& layout);
  int parameterOf(std::string_view name, ParameterKind kind, bool quiet) const;
  ParameterValue* writable(std::string_view name, ParameterKind kind);
  bool conditionsHold(const detail::LayoutTransition& t) const;
  int readyTransition() const;
  int exitTransitionWithin(double from, double to, double& at) const;
  void take(int transition);
  void enter(int state, double time);
  Move moveTo(double target);
  void fireEvents(double from, double to, bool inclusive, double& stoppedAt, Move& result);
  double stateLength() const;
  bool looping() const;
  const detail::ClipBinding* binding() const;
  void applyPose() const;

  Ref<AnimatorController> controller_;
  float speed_ = 1.0f;

  std::shared_ptr<const detail::ControllerLayout> layout_;
  const AnimatorController* layoutOwner_ = nullptr;  // identity of the controller laid out
  std::vector<ParameterValue> parameters_;
  int state_ = -1;
  double time_ = 0.0;        // seconds into the state's clip, unwrapped
  bool entryDue_ = false;    // events at exactly time_ have not fired yet
  std::uint32_t jumps_ = 0;  // counts play, rebind and controller changes
  bool bound_ = false;
  std::vector<detail::ClipBinding> bindings_;
  std::vector<int> stateBinding_;  // per state, index into bindings_ or -1
  detail::DefaultPose defaults_;
  AnimationSystem* system_ = nullptr;
  std::size_t systemSlot_ = 0;
};

}  // namespace platform
