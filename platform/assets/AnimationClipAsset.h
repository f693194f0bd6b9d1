// Animation clip assets: the length, the loop flag, keyed tracks by the path of the animated
// child ("" is the animated object itself) and the animation events. The asset database
// owns the loaded clip; controllers and animators refer to it.
//
//   {"type": "AnimationClip", "fields": {
//     "length": 2, "loop": false,
//     "tracks": {
//       "": {"position": [[0, [0, 0, 0]], [2, [0, 1, 0]]]},
//       "Wing/Left": {"rotation": {"keys": [[0, [0, 0, 0]], [1, [0, 0, 45]]], "step": true},
//                     "scale": [[0, [1, 1, 1]], [2, [2, 2, 2]]],
//                     "active": [[0, true], [1.5, false]],
//                     "floats": {"_Cutoff": [[0, 0], [2, 1]]}},
//       "Nucleus": {"fields": {"Atom": {"Collapse": [[0, false], [1, true]]}}}},
//     "events": [{"time": 2, "operation": "Alert", "argument": "Ended"}]}}
//
// A curve is a list of keys [time, value] (linear), or {"keys": [...], "step": true} to hold
// each value until the next key. Rotation keys are Euler angles in degrees, blended angle
// by angle, so 0 -> 720 spins twice. Active curves always step. "fields" drive the bool,
// int and float fields that scene data sets on a component of the target, by the component's
// type name and the field's name: keys are numbers (a bool key is 1 or 0); an int field takes
// the nearest whole number, a bool field is true from 0.5 up. A type or field the registry
// does not know, or a field of another kind, is a fault of the file; a target without such a
// component is warned of when an animator binds the clip, and the track then does nothing.
// The length defaults to 1, "loop" to false; an event's argument defaults to "". The finished
// clip must validate.
//
// A clip may play one of a model's animations, with events of its own:
//
//   {"type": "AnimationClip", "fields": {
//     "model": {"asset": "models/bird.glb"}, "animation": "Fly", "loop": true,
//     "events": [{"time": 0.5, "operation": "Flap"}]}}
//
// The model animation's tracks name the model's nodes by their paths ("Body/Wing"), as the
// object that names the model has them as children. The length defaults to the animation's; a
// name the model has no animation of is a fault.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

// The AssetDatabase::JsonLoader for "AnimationClip".
std::unique_ptr<Object> loadAnimationClipAsset(const nlohmann::json& fields, const std::string& at,
                                               AssetDatabase& assets, DataFaults& faults);

}  // namespace platform
