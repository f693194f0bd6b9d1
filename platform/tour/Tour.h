// Tour: a scripted run of the application, read from JSON. Steps happen at a time (seconds
// of game time, "at") or a frame ("frame"); each is one input or one expectation:
//
//   {"name": "menu", "steps": [
//     {"at": 0.5, "expect": {"log": "intro playing"}},
//     {"frame": 30, "do": "click", "target": "hub:Canvas/Play"},
//     {"at": 2, "expect": {"active": "Hub/Menu", "is": true}},
//     {"at": 2, "expect": {"field": "Hub/Menu", "component": "NewMenuManager",
//                          "name": "delay", "equals": 0.7}},
//     {"at": 3, "expect": {"scene": "lesson", "loaded": true}},
//     {"at": 3, "expect": {"activeScene": "lesson"}},
//     {"at": 9, "expect": {"setting": "DONT_PLAY_INTRO", "present": false}}]}
//
// When the application quits, the steps left are checked at once (an input left over fails).
// A top-level "settings" object ({"DONT_PLAY_INTRO": 1}) seeds the settings store before the
// first frame, as an earlier run would have left it: whole numbers, numbers and texts. A tour
// has no other members but "failure", the line a tour written to fail ends with (read by the
// scripts that run such tours); what each step may hold besides its time is its input's or
// expectation's shape (TourPlayer::validate).
//
// Inputs ("do") are performed by actions that the modules register with the player (click,
// touch, key, accelerometer, target found, push message, ...). Objects are named by their
// path from a root of any open scene, optionally prefixed with the scene ("hub:Canvas/Play").
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/DataFaults.h"

namespace platform {

struct TourStep {
  std::size_t index = 0;     // position in the file, for messages
  std::optional<double> at;  // seconds of game time
  std::optional<std::uint64_t> frame;
  // The step as written; shared by copies and never changed, so the heavy JSON header
  // stays out of everything that includes tours.
  std::shared_ptr<const nlohmann::json> body;
  bool isExpectation = false;
};

// One value the tour puts in the settings store before the run starts.
struct TourSetting {
  std::string key;
  std::variant<int, float, std::string> value;
};

struct Tour {
  std::string name;
  std::vector<TourStep> steps;        // in file order; each happens at its own time
  std::vector<TourSetting> settings;  // in key order

  // Reads a tour; faults (with JSON paths) are added and the tour is left empty on failure.
  static bool parse(const nlohmann::json& document, const std::string& fallbackName, Tour& out,
                    DataFaults& faults);
  static bool read(const std::string& file, Tour& out, DataFaults& faults);
};

}  // namespace platform
