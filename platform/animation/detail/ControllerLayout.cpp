/*
 * Turns an AnimatorController, which refers to parameters and states by name, into a
 * ControllerLayout that refers to them by index. buildLayout copies the parameters and states,
 * resolves the entry state and time parameters, then resolves each transition. Problems do not
 * stop the build: they are collected as messages in `faults`, and the part concerned is replaced
 * by a default, dropped or kept as it is.
 */
#include "platform/animation/detail/ControllerLayout.h"

namespace platform::detail {

namespace {

// Flags and triggers go with If and IfNot only, and the other parameter kinds only with the other
// modes. A Bool tested with If fits; a Float tested with If does not.
bool fits(ParameterKind kind, ConditionMode mode) {
  const bool flag = kind == ParameterKind::Bool || kind == ParameterKind::Trigger;
  const bool flagMode = mode == ConditionMode::If || mode == ConditionMode::IfNot;
  return flag == flagMode;
}

std::string describe(const AnimatorTransition& t) {
  return "transition " + (t.fromAnyState ? std::string("from any state") : "'" + t.from + "'") +
         " to '" + t.to + "'";
}

}  // namespace

// The first match wins. buildLayout relies on this to detect duplicates: with the names A, B, A,
// looking up the third gives 0 instead of 2, so it is a repeat.
int ControllerLayout::find(const std::vector<AnimatorParameter>& parameters,
                           std::string_view name) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int ControllerLayout::findState(const std::vector<AnimatorState>& states, std::string_view name) {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

ControllerLayout buildLayout(const AnimatorController& c) {
  ControllerLayout out;
  out.parameters = c.parameters;
  out.states = c.states;
  const std::string prefix = "controller '" + c.name() + "': ";
  auto fault = [&](std::string what) { out.faults.push_back(prefix + std::move(what)); };

  for (std::size_t i = 0; i < c.parameters.size(); ++i) {
    if (c.parameters[i].name.empty()) fault("a parameter has no name");
    if (ControllerLayout::find(c.parameters, c.parameters[i].name) != static_cast<int>(i)) {
      fault("parameter '" + c.parameters[i].name + "' is declared twice");
    }
  }
  out.outgoing.resize(c.states.size());
  // -1 stays in place for a state whose time parameter is unset, unknown or not a Float, so such a
  // state has no time parameter in the layout.
  out.timeParameter.assign(c.states.size(), -1);
  for (std::size_t i = 0; i < c.states.size(); ++i) {
    const AnimatorState& s = c.states[i];
    if (s.name.empty()) fault("a state has no name");
    if (ControllerLayout::findState(c.states, s.name) != static_cast<int>(i)) {
      fault("state '" + s.name + "' is declared twice");
    }
    if (!s.timeParameter.empty()) {
      const int p = ControllerLayout::find(c.parameters, s.timeParameter);
      if (p < 0 || c.parameters[p].kind != ParameterKind::Float) {
        fault("state '" + s.name + "' takes its time from '" + s.timeParameter +
              "', which is not a float parameter");
      } else {
        out.timeParameter[i] = p;
      }
    }
  }

  if (!c.states.empty()) {
    // An empty entry name selects the first state. Without any states this block is skipped and
    // `entry` keeps its -1.
    out.entry = c.entryState.empty() ? 0 : ControllerLayout::findState(c.states, c.entryState);
    if (out.entry < 0) {
      fault("the entry state '" + c.entryState + "' does not exist; the first state is used");
      out.entry = 0;
    }
  }

  // Gathered apart so they can be put ahead of each state's own transitions at the end. With 0
  // from A, 1 from any state and 2 from A, the list for A becomes 1, 0, 2.
  std::vector<std::uint32_t> fromAny;
  for (const AnimatorTransition& t : c.transitions) {
    LayoutTransition lt;
    bool sound = true;
    lt.from = t.fromAnyState ? -1 : ControllerLayout::findState(c.states, t.from);
    lt.to = ControllerLayout::findState(c.states, t.to);
    // -1 in `from` stands for any state but is also what a failed lookup gives. Dropping the
    // failed ones here is what lets the test of `lt.from` further down mean any state and nothing
    // else.
    if (!t.fromAnyState && lt.from < 0) {
      fault(describe(t) + " leaves a state that does not exist");
      sound = false;
    }
    if (lt.to < 0) {
      fault(describe(t) + " leads to a state that does not exist");
      sound = false;
    }
    // Reported, but the transition is still kept in the layout.
    if (t.conditions.empty() && !t.exitTime) {
      fault(describe(t) + " has neither conditions nor an exit time, so it never waits");
    }
    lt.hasExitTime = t.exitTime.has_value();
    lt.exitTime = t.exitTime.value_or(0.0f);
    lt.canTransitionToSelf = t.canTransitionToSelf;
    lt.firstCondition = static_cast<std::uint32_t>(out.conditions.size());
    for (const AnimatorCondition& cond : t.conditions) {
      const int p = ControllerLayout::find(c.parameters, cond.parameter);
      if (p < 0) {
        fault(describe(t) + " tests the unknown parameter '" + cond.parameter + "'");
        sound = false;
        // The loop carries on after a bad condition so that one build reports the faults of them
        // all.
        continue;
      }
      if (!fits(c.parameters[p].kind, cond.mode)) {
        fault(describe(t) + " tests '" + cond.parameter + "' in a way its kind does not allow");
        sound = false;
        continue;
      }
      out.conditions.push_back({p, c.parameters[p].kind, cond.mode, cond.threshold});
    }
    if (!sound) {
      // Conditions of all transitions share one array, each transition owning a consecutive run.
      // If 3 were stored before and this transition added 2 before failing, cutting back to 3
      // removes them so that no orphans remain.
      out.conditions.resize(lt.firstCondition);
      continue;
    }
    lt.conditionCount = static_cast<std::uint32_t>(out.conditions.size()) - lt.firstCondition;
    // An index into the layout's own list, which differs from the controller's numbering once a
    // transition has been dropped.
    const auto index = static_cast<std::uint32_t>(out.transitions.size());
    out.transitions.push_back(lt);
    if (lt.from < 0) {
      fromAny.push_back(index);
    } else {
      out.outgoing[lt.from].push_back(index);
    }
  }
  // Any-state transitions come first for every state, in their own order.
  for (auto& list : out.outgoing) list.insert(list.begin(), fromAny.begin(), fromAny.end());
  return out;
}

}  // namespace platform::detail
