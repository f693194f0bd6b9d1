// The resolved form of an AnimatorController: parameters, states and conditions by index,
// and per state the transitions to test in priority order (any-state transitions first).
// Immutable once built and shared by every animator of the controller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/AnimatorController.h"

namespace platform::detail {

struct LayoutCondition {
  int parameter = 0;
  ParameterKind kind = ParameterKind::Bool;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct LayoutTransition {
  int from = -1;  // -1: any state
  int to = 0;
  bool hasExitTime = false;
  bool canTransitionToSelf = false;
  float exitTime = 0.0f;
  std::uint32_t firstCondition = 0;
  std::uint32_t conditionCount = 0;
};

struct ControllerLayout {
  // Snapshots of the controller's parameters and states, so an animator always reads one
  // consistent version of the controller.
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<LayoutCondition> conditions;
  std::vector<LayoutTransition> transitions;
  std::vector<std::vector<std::uint32_t>> outgoing;  // per state
  std::vector<int> timeParameter;                    // per state, -1: none
  int entry = -1;                                    // -1: no states
  std::vector<std::string> faults;

  // Index of the parameter of that name, or -1.
  static int find(const std::vector<AnimatorParameter>& parameters, std::string_view name);
  static int findState(const std::vector<AnimatorState>& states, std::string_view name);
};

ControllerLayout buildLayout(const AnimatorController& controller);

}  // namespace platform::detail
