// Animator controller assets: parameters, states playing clips (clips are asset references),
// transitions and the entry state. The asset database owns the loaded controller; the clips
// it names stay loaded while it refers to them.
//
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Start", "kind": "Trigger"},
//                    {"name": "time", "kind": "Float", "default": 0}],
//     "states": [{"name": "Idle"},
//                {"name": "Play", "clip": {"asset": "clips/heart.json"}, "speed": 1},
//                {"name": "Scrub", "clip": {"asset": "clips/heart.json"},
//                 "timeParameter": "time"}],
//     "transitions": [{"from": "Idle", "to": "Play",
//                      "conditions": [{"parameter": "Start", "mode": "If"}]},
//                     {"from": "Play", "to": "Idle", "exitTime": 1},
//                     {"any": true, "to": "Idle", "canTransitionToSelf": false}],
//     "entry": "Idle"}}
//
// Kinds: Bool, Trigger, Float, Int ("default" fits the kind; triggers take none). Condition
// modes: If, IfNot, Greater, Less, Equals, NotEqual, with "threshold" for the comparisons.
// A transition has "from" or "any": true. States and parameters named anywhere must exist;
// the finished controller must validate.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

// The AssetDatabase::JsonLoader for "AnimatorController".
std::unique_ptr<Object> loadAnimatorControllerAsset(const nlohmann::json& fields,
                                                    const std::string& at, AssetDatabase& assets,
                                                    DataFaults& faults);

}  // namespace platform
