/*
 * Plays a controller's state machine on one object. advance takes the transitions that are ready,
 * moves the play head to the end of the frame or the next exit time, fires the events it crosses
 * and then writes the pose. ensureReady resolves the layout before playback or a parameter write,
 * and ensureBound ties its clips to the object. Event handlers may call back into the animator or
 * destroy it, so moveTo reports the outcome, and jumps_ tells a running move that play or a reset
 * has placed the play head anew.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/detail/ControllerLayout.h"
#include "platform/core/Context.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

namespace {

// Bounds one frame's work when the data loops on itself (two states that switch back and
// forth on the same condition) or the frame is absurdly long against the clip.
constexpr int kMaxTransitionsPerFrame = 16;
constexpr double kMaxLoopsPerFrame = 1000.0;

const char* kindName(ParameterKind kind) {
  switch (kind) {
    case ParameterKind::Bool:
      return "bool";
    case ParameterKind::Trigger:
      return "trigger";
    case ParameterKind::Float:
      return "float";
    case ParameterKind::Int:
      return "int";
  }
  return "?";
}

bool hasReceiver(const Registry& registry, const SceneObject& object, std::string_view operation) {
  for (const auto& c : object.components()) {
    const TypeInfo* type = registry.typeOf(*c);
    if (type != nullptr && type->operation(operation) != nullptr) return true;
  }
  return false;
}

}  // namespace

// The rest stays at its defaults: the bindings belong to the original's object, and a copied
// system_ would claim a registration the copy never made.
Animator::Animator(const Animator& other)
    : Component(other), controller_(other.controller_), speed_(other.speed_) {}

Animator::~Animator() {
  if (system_ != nullptr) system_->remove(*this);
}

void Animator::describe(TypeBuilder<Animator>& t) {
  t.name("Animator");
  t.property<Ref<AnimatorController>>(
      "controller", [](const Animator& a) { return a.controller_; },
      [](Animator& a, Ref<AnimatorController> c) { a.setController(std::move(c)); });
  t.field("speed", &Animator::speed_);
  t.operation("SetTrigger", [](Animator& a, std::string name) { a.setTrigger(name); });
  t.operation("ResetTrigger", [](Animator& a, std::string name) { a.resetTrigger(name); });
  t.operation("Rebind", [](Animator& a) { a.rebind(); });
  t.operation("Play", [](Animator& a, std::string state) { a.play(state); });
}

void Animator::awake() {
  AnimationSystem* system = service<AnimationSystem>();
  if (system != nullptr && system_ == nullptr) system->add(*this);
}

void Animator::start() {
  // The default pose is what the animated properties are now, before the first frame.
  if (ensureReady()) ensureBound();
}

void Animator::onDestroy() {
  if (system_ != nullptr) system_->remove(*this);
}

// Dropping layout_ first makes ensureReady see a difference even when the same controller is
// given, so that restarts playback too. The default pose is not restored here.
void Animator::setController(Ref<AnimatorController> controller) {
  controller_ = std::move(controller);
  layout_.reset();
  layoutOwner_ = nullptr;
  ensureReady();
}

// Compares layouts by address. After markChanged the controller builds a new one, and as layout_
// still keeps the old one alive, the new one cannot have the same address. A difference goes to
// reset, which loses the parameter values.
bool Animator::ensureReady() {
  if (!controller_) {
    if (layout_) {
      layout_.reset();
      layoutOwner_ = nullptr;
      state_ = -1;
      parameters_.clear();
      bindings_.clear();
      stateBinding_.clear();
      bound_ = false;
    }
    return false;
  }
  Context* context = contextOrNull();
  const auto& layout = controller_->layout(context ? &context->log() : nullptr);
  if (layout != layout_ || layoutOwner_ != controller_.get()) reset(layout);
  return state_ >= 0;
}

// May be handed layout_ itself, as rebind does. Raising jumps_ stops a move in progress; clearing
// bound_ leaves the binding to the next ensureBound.
void Animator::reset(const std::shared_ptr<const detail::ControllerLayout>& layout) {
  layout_ = layout;
  layoutOwner_ = controller_.get();
  parameters_.assign(layout->parameters.size(), ParameterValue{});
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    const AnimatorParameter& p = layout->parameters[i];
    parameters_[i].b = p.kind == ParameterKind::Bool && p.defaultBool;
    parameters_[i].f = p.defaultFloat;
    parameters_[i].i = p.defaultInt;
  }
  state_ = layout->entry;
  time_ = 0.0;
  entryDue_ = true;
  ++jumps_;
  bound_ = false;
  bindings_.clear();
  stateBinding_.clear();
}

// Makes one binding per distinct clip: states with clips A, B, A get indices 0, 1, 0. Indices are
// kept, not pointers, because bindings_ may reallocate as it grows. Waits until the animator is
// attached, then binds once per reset.
void Animator::ensureBound() {
  if (bound_ || !attached() || !layout_) return;
  bound_ = true;
  bindings_.clear();
  stateBinding_.assign(layout_->states.size(), -1);
  std::vector<std::string> missing;
  for (std::size_t s = 0; s < layout_->states.size(); ++s) {
    const AnimationClip* clip = layout_->states[s].clip.get();
    if (clip == nullptr) continue;
    for (std::size_t b = 0; b < bindings_.size(); ++b) {
      if (bindings_[b].clip() == clip) stateBinding_[s] = static_cast<int>(b);
    }
    if (stateBinding_[s] >= 0) continue;
    missing.clear();
    Context* context = contextOrNull();
    bindings_.emplace_back(*clip, sceneObject(), defaults_, missing,
                           context != nullptr ? &context->registry() : nullptr);
    stateBinding_[s] = static_cast<int>(bindings_.size() - 1);
    for (const std::string& what : missing) {
      log().warning("animator on '" + sceneObject().name() + "': clip '" + clip->name() +
                    "' animates " + what);
    }
  }
}

// Kinds must match exactly: getBool does not read a trigger, though both live in b. Getters do not
// call ensureReady, so after markChanged they read the old layout until a call that does, such as
// a setter or advance.
int Animator::parameterOf(std::string_view name, ParameterKind kind, bool quiet) const {
  const detail::ControllerLayout* layout = layout_.get();
  const int index = layout ? detail::ControllerLayout::find(layout->parameters, name) : -1;
  const bool fits = index >= 0 && layout->parameters[index].kind == kind;
  if (!fits && !quiet) {
    if (Context* context = contextOrNull()) {
      const std::string who = "animator on '" + sceneObject().name() + "': ";
      context->log().warning(index < 0 ? who + "no parameter '" + std::string(name) + "'"
                                       : who + "parameter '" + std::string(name) + "' is not a " +
                                             kindName(kind));
    }
  }
  return fits ? index : -1;
}

Animator::ParameterValue* Animator::writable(std::string_view name, ParameterKind kind) {
  ensureReady();
  const int index = parameterOf(name, kind, false);
  return index < 0 ? nullptr : &parameters_[index];
}

bool Animator::setBool(std::string_view name, bool value) {
  ParameterValue* p = writable(name, ParameterKind::Bool);
  if (p) p->b = value;
  return p != nullptr;
}

bool Animator::setTrigger(std::string_view name) {
  ParameterValue* p = writable(name, ParameterKind::Trigger);
  if (p) p->b = true;
  return p != nullptr;
}

bool Animator::resetTrigger(std::string_view name) {
  ParameterValue* p = writable(name, ParameterKind::Trigger);
  if (p) p->b = false;
  return p != nullptr;
}

bool Animator::setFloat(std::string_view name, float value) {
  ParameterValue* p = writable(name, ParameterKind::Float);
  if (p) p->f = value;
  return p != nullptr;
}

bool Animator::setInteger(std::string_view name, int value) {
  ParameterValue* p = writable(name, ParameterKind::Int);
  if (p) p->i = value;
  return p != nullptr;
}

bool Animator::getBool(std::string_view name) const {
  const int index = parameterOf(name, ParameterKind::Bool, true);
  return index >= 0 && parameters_[index].b;
}

bool Animator::getTrigger(std::string_view name) const {
  const int index = parameterOf(name, ParameterKind::Trigger, true);
  return index >= 0 && parameters_[index].b;
}

float Animator::getFloat(std::string_view name) const {
  const int index = parameterOf(name, ParameterKind::Float, true);
  return index >= 0 ? parameters_[index].f : 0.0f;
}

int Animator::getInteger(std::string_view name) const {
  const int index = parameterOf(name, ParameterKind::Int, true);
  return index >= 0 ? parameters_[index].i : 0;
}

bool Animator::hasParameter(std::string_view name) const {
  return layout_ && detail::ControllerLayout::find(layout_->parameters, name) >= 0;
}

bool Animator::play(std::string_view stateName, float normalizedTime) {
  const int state =
      ensureReady() ? detail::ControllerLayout::findState(layout_->states, stateName) : -1;
  if (state < 0) {
    if (Context* context = contextOrNull()) {
      context->log().warning("animator on '" + sceneObject().name() + "': no state '" +
                             std::string(stateName) + "' to play");
    }
    return false;
  }
  state_ = state;
  // state_ must be set before this, since stateLength reads it. 0.5 in a 4 second clip gives 2;
  // values above 1 are not clamped.
  time_ = static_cast<double>(normalizedTime) * stateLength();
  entryDue_ = true;
  ++jumps_;
  return true;
}

void Animator::rebind() {
  defaults_.restore();
  if (ensureReady()) reset(layout_);
}

std::string_view Animator::currentStateName() const {
  if (!layout_ || state_ < 0) return {};
  return layout_->states[state_].name;
}

float Animator::normalizedTime() const {
  if (!layout_ || state_ < 0) return 0.0f;
  return static_cast<float>(time_ / stateLength());
}

// Never zero, so callers can divide by it: a missing clip or one of zero length counts as 1
// second. Needs a layout and a valid state_.
double Animator::stateLength() const {
  const AnimationClip* clip = layout_->states[state_].clip.get();
  return clip != nullptr && clip->length > 0.0f ? static_cast<double>(clip->length) : 1.0;
}

bool Animator::looping() const {
  const AnimationClip* clip = layout_->states[state_].clip.get();
  return clip != nullptr && clip->loop && clip->length > 0.0f;
}

bool Animator::conditionsHold(const detail::LayoutTransition& t) const {
  for (std::uint32_t i = 0; i < t.conditionCount; ++i) {
    const detail::LayoutCondition& c = layout_->conditions[t.firstCondition + i];
    const ParameterValue& v = parameters_[c.parameter];
    // A double holds an int exactly: 16777217 against a threshold of 16777216 is unequal here, but
    // as floats they would compare equal.
    const double value =
        c.kind == ParameterKind::Float ? static_cast<double>(v.f) : static_cast<double>(v.i);
    const double threshold = c.threshold;
    bool holds = false;
    switch (c.mode) {
      case ConditionMode::If:
        holds = v.b;
        break;
      case ConditionMode::IfNot:
        holds = !v.b;
        break;
      case ConditionMode::Greater:
        holds = value > threshold;
        break;
      case ConditionMode::Less:
        holds = value < threshold;
        break;
      case ConditionMode::Equals:
        holds = value == threshold;
        break;
      case ConditionMode::NotEqual:
        holds = value != threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// The first in the list that qualifies wins. time_ is not wrapped, so an exit time stays passed:
// 0.75 of a 2 second clip is reached at 1.5 and still counts in later loops, when a condition may
// first hold.
int Animator::readyTransition() const {
  const double length = stateLength();
  for (std::uint32_t index : layout_->outgoing[state_]) {
    const detail::LayoutTransition& t = layout_->transitions[index];
    if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && time_ < static_cast<double>(t.exitTime) * length) continue;
    if (conditionsHold(t)) return static_cast<int>(index);
  }
  return -1;
}

// Finds the earliest exit after `from`, up to and including `to`; one at `from` itself is
// readyTransition's case. From 0.9 to 1.2 with exits at 1.1 and 1.0 it picks 1.0, and equal times
// keep the first listed. `at` is set only when a transition is found.
int Animator::exitTransitionWithin(double from, double to, double& at) const {
  const double length = stateLength();
  int best = -1;
  for (std::uint32_t index : layout_->outgoing[state_]) {
    const detail::LayoutTransition& t = layout_->transitions[index];
    if (!t.hasExitTime) continue;
    if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) continue;
    const double exit = static_cast<double>(t.exitTime) * length;
    if (exit <= from || exit > to || (best >= 0 && exit >= at)) continue;
    if (!conditionsHold(t)) continue;
    best = static_cast<int>(index);
    at = exit;
  }
  return best;
}

// Consumes just the triggers this transition required to be set; one tested with IfNot is left
// alone.
void Animator::take(int transition) {
  const detail::LayoutTransition& t = layout_->transitions[transition];
  for (std::uint32_t i = 0; i < t.conditionCount; ++i) {
    const detail::LayoutCondition& c = layout_->conditions[t.firstCondition + i];
    if (c.kind == ParameterKind::Trigger && c.mode == ConditionMode::If) {
      parameters_[c.parameter].b = false;
    }
  }
  enter(t.to, 0.0);
}

// Leaves jumps_ alone, unlike play: this is advance's own step, and raising it would make advance
// skip the pose.
void Animator::enter(int state, double time) {
  state_ = state;
  time_ = time;
  entryDue_ = true;
}

// Null before binding, when stateBinding_ is empty, and for a state without a clip. The pointer
// dies when a reset clears bindings_.
const detail::ClipBinding* Animator::binding() const {
  if (state_ < 0 || static_cast<std::size_t>(state_) >= stateBinding_.size()) return nullptr;
  const int index = stateBinding_[state_];
  return index < 0 ? nullptr : &bindings_[index];
}

void Animator::applyPose() const {
  const detail::ClipBinding* b = binding();
  const AnimationClip* clip = b ? b->clip() : nullptr;
  if (clip == nullptr) return;
  const double length = std::max(0.0f, clip->length);
  // At time 5 a 2 second clip is posed at 2, or at 1 if it loops. fmod keeps the sign, so -0.5
  // stays -0.5 until the added length makes it 1.5.
  double at = std::clamp(time_, 0.0, length);
  if (clip->loop && length > 0.0) {
    at = std::fmod(time_, length);
    if (at < 0.0) at += length;
  }
  b->apply(static_cast<float>(at));
}

void Animator::advance(float deltaSeconds) {
  if (!attached() || !ensureReady()) return;
  ensureBound();
  if (speed_ == 0.0f) {
    applyPose();
    return;
  }
  // Read after ensureReady, whose reset raises jumps_; read earlier, the first frame with a new
  // layout would write no pose.
  const std::uint32_t jumpsAtStart = jumps_;
  double remaining = static_cast<double>(deltaSeconds) * speed_;
  int taken = 0;
  for (;;) {
    // At the limit the rest of the frame plays out in the current state, since exit times are no
    // longer looked for either.
    const bool mayTransition = taken < kMaxTransitionsPerFrame;
    if (mayTransition) {
      if (const int t = readyTransition(); t >= 0) {
        take(t);
        ++taken;
        continue;
      }
    }
    if (const int p = layout_->timeParameter[state_]; p >= 0) {
      // Scrubbed: the parameter places the play head; crossing events still fire.
      if (moveTo(static_cast<double>(parameters_[p].f) * stateLength()) == Move::Gone) return;
      break;
    }
    const double stateSpeed = layout_->states[state_].speed;
    const double step = remaining * stateSpeed;
    double target = time_ + step;
    if (step < 0.0 && !looping()) {
      // Backwards through a clip that does not loop: from its end at the latest, never
      // below its start, however long it has rested past the end.
      time_ = std::min(time_, stateLength());
      target = std::max(0.0, time_ + step);
    }
    double exitAt = 0.0;
    const int exit = mayTransition && step > 0.0 ? exitTransitionWithin(time_, target, exitAt) : -1;
    // Stopping at the exit lets the old state fire its events up to that instant before take
    // leaves it.
    if (exit >= 0) target = exitAt;
    const double before = time_;
    const Move moved = moveTo(target);
    if (moved == Move::Gone) return;
    if (moved == Move::Stopped || exit < 0) break;
    // Converts clip seconds back to animator time. With state speed 2 and 0.1 remaining, an exit
    // 0.05 ahead costs 0.025 and leaves 0.075 for the next state. An exit is found only when step
    // is positive, so stateSpeed is not zero here.
    remaining -= (exitAt - before) / stateSpeed;
    if (remaining * speed_ < 0.0) remaining = 0.0;  // rounding must not turn time around
    take(exit);
    ++taken;
  }
  // After a jump the pose waits for the next advance, which first fires the events due at the new
  // position.
  if (jumps_ == jumpsAtStart) applyPose();
}

// Events fire before time_ changes, so a handler that reads normalizedTime sees where the move
// began. time_ is not clamped at the clip's end, which lets an exit time of 2.5 be reached without
// looping.
Animator::Move Animator::moveTo(double target) {
  Move result = Move::Done;
  double stoppedAt = target;
  const std::uint32_t jumps = jumps_;
  fireEvents(time_, target, entryDue_, stoppedAt, result);
  if (result == Move::Gone) return result;
  if (jumps_ != jumps) return Move::Stopped;  // play or rebind placed the play head
  time_ = stoppedAt;
  entryDue_ = false;
  return result;
}

void Animator::fireEvents(double from, double to, bool inclusive, double& stoppedAt, Move& result) {
  const detail::ClipBinding* b = binding();
  const AnimationClip* clip = b ? b->clip() : nullptr;
  if (clip == nullptr || b->eventOrder().empty()) return;
  if (b->eventOrder().size() != clip->events.size()) return;  // edited since bound
  Context* context = contextOrNull();
  if (context == nullptr) return;
  const Registry& registry = context->registry();

  const bool forward = to >= from;
  const double length = std::max(0.0f, clip->length);
  const bool looping = clip->loop && length > 0.0;
  const float speedBefore = speed_;
  bool stopPending = false;
  double stopAt = 0.0;

  // False ends the walk. Events at the instant an event froze the animator still fire.
  auto visit = [&](std::uint32_t index, double at) -> bool {
    if (stopPending && at != stopAt) {
      result = Move::Stopped;
      stoppedAt = stopAt;
      return false;
    }
    const AnimationEvent& event = clip->events[index];
    if (!hasReceiver(registry, sceneObject(), event.operation)) return true;
    // Weak, so it turns null if the handler destroys the animator. That has to be tested before a
    // member is read.
    const Ref<Animator> self(this);
    const std::uint32_t jumps = jumps_;
    registry.deliverEvent(sceneObject(), event.operation, Value(event.argument));
    if (!self) {
      result = Move::Gone;
      return false;
    }
    // A jump or an inactive object ends the walk at once. A speed change or disabling only marks
    // the instant.
    if (jumps_ != jumps || !sceneObject().activeInHierarchy()) {
      result = Move::Stopped;
      stoppedAt = at;
      return false;
    }
    if (!stopPending && (speed_ != speedBefore || !enabled())) {
      stopPending = true;
      stopAt = at;
    }
    return true;
  };
  // The start is excluded unless an entry is due, so an event on a frame boundary fires once:
  // moving 0 to 0.5 fires one at 0.5, and 0.5 to 1 does not repeat it.
  auto crossed = [&](double at) {
    if (forward) return (at > from || (inclusive && at == from)) && at <= to;
    return (at < from || (inclusive && at == from)) && at >= to;
  };

  const auto& order = b->eventOrder();
  const auto& events = clip->events;
  auto eventTime = [&](std::uint32_t index) {
    return std::clamp(static_cast<double>(events[index].time), 0.0, length);
  };
  bool going = true;
  if (!looping) {
    // A play head resting past the end fires nothing more: 3 to 4 in a 1 second clip becomes 1 to
    // 1, which crossed rejects unless an entry is due.
    const double a = std::clamp(from, 0.0, length);
    const double z = std::clamp(to, 0.0, length);
    from = a;
    to = z;
    if (forward) {
      // going is tested before order, because a handler that rebinds destroys the binding that
      // order comes from.
      for (std::size_t i = 0; going && i < order.size(); ++i) {
        if (crossed(eventTime(order[i]))) going = visit(order[i], eventTime(order[i]));
      }
    } else {
      for (std::size_t i = order.size(); going && i > 0; --i) {
        if (crossed(eventTime(order[i - 1]))) going = visit(order[i - 1], eventTime(order[i - 1]));
      }
    }
  } else if (forward) {
    // k numbers the runs through the clip. With length 2, a move from 3.5 to 4.5 and an event at
    // 0.25, run 1 puts it at 2.25, not crossed, and run 2 at 4.25, which fires. A leap from run 0
    // to run 5000 starts at run 4000, and earlier events are dropped.
    const double last = std::floor(to / length);
    const double first = std::max(std::floor(from / length), last - kMaxLoopsPerFrame);
    for (double k = first; k <= last && going; ++k) {
      for (std::size_t i = 0; going && i < order.size(); ++i) {
        const double at = k * length + eventTime(order[i]);
        if (crossed(at)) going = visit(order[i], at);
      }
    }
  } else {
    const double last = std::floor(to / length);
    const double first = std::min(std::floor(from / length), last + kMaxLoopsPerFrame);
    for (double k = first; k >= last && going; --k) {
      for (std::size_t i = order.size(); going && i > 0; --i) {
        const double at = k * length + eventTime(order[i - 1]);
        if (crossed(at)) going = visit(order[i - 1], at);
      }
    }
  }
  // When the stopping event was the last one crossed, no later visit could record the stop.
  if (going && stopPending) {
    result = Move::Stopped;
    stoppedAt = stopAt;
  }
}

}  // namespace platform
