/*
 * Turns a tour's JSON document into steps that each have one due moment and are either an input or
 * an expectation. Reading from a file loads the document and hands it to the parser, which goes
 * through settings, top-level members, name and steps and keeps going after most faults, so one
 * run can report several. Each step carries its own JSON along, because the members of an input or
 * expectation are only checked later, by the player.
 */
#include "platform/tour/Tour.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "platform/data/JsonFile.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

bool Tour::parse(const nlohmann::json& document, const std::string& fallbackName, Tour& out,
                 DataFaults& faults) {
  // `faults` may arrive with entries from earlier work, so success is judged by whether this call
  // added to it, not by whether it is empty.
  const std::size_t before = faults.size();
  out = Tour{};
  if (!document.is_object() || !document.contains("steps") || !document["steps"].is_array()) {
    faults.add("", "a tour is an object with an array \"steps\"");
    return false;
  }
  if (document.contains("settings")) {
    const auto& settings = document["settings"];
    if (!settings.is_object()) {
      faults.add("/settings",
                 "expects an object of keys and their values, not " + describeJson(settings));
    } else {
      for (const auto& [key, value] : settings.items()) {
        TourSetting setting{key, 0};
        const std::string at = jsonPath("/settings", key);
        if (value.is_number_integer()) {
          // The unsigned test is needed because get<long long>() wraps for values beyond its
          // range: 18446744073709551615 reads as -1, passes the first two comparisons and is
          // caught only by the third.
          if (value.get<long long>() < INT_MIN || value.get<long long>() > INT_MAX ||
              (value.is_number_unsigned() && value.get<unsigned long long>() > INT_MAX)) {
            faults.add(at, "expects a whole number from " + std::to_string(INT_MIN) + " to " +
                               std::to_string(INT_MAX) + ", not " + value.dump());
            continue;
          }
          setting.value = value.get<int>();
        } else if (value.is_number_float()) {
          // The way a number is written picks the stored type: 1 is kept as an int, 1.0 as a
          // float.
          setting.value = value.get<float>();
        } else if (value.is_string()) {
          setting.value = value.get<std::string>();
        } else {
          faults.add(at, "expects a whole number, a number or a text, not " + describeJson(value));
          continue;
        }
        out.settings.push_back(std::move(setting));
      }
    }
  }
  // "failure" is the line a tour written to fail ends with; the scripts that run such tours
  // read it, the player does not.
  for (const auto& [key, unused] : document.items()) {
    (void)unused;
    if (key != "name" && key != "steps" && key != "settings" && key != "failure") {
      faults.add(jsonPath("", key), "is not a member of a tour (name, steps, settings, failure)");
    }
  }
  if (document.contains("failure") && !document["failure"].is_string()) {
    faults.add("/failure", "expects a string, not " + describeJson(document["failure"]));
  }
  out.name = fallbackName;
  if (document.contains("name")) {
    if (document["name"].is_string()) {
      out.name = document["name"].get<std::string>();
    } else {
      faults.add("/name", "expects a string, not " + describeJson(document["name"]));
    }
  }
  const auto& steps = document["steps"];
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string at = jsonPath("/steps", i);
    const auto& s = steps[i];
    if (!s.is_object()) {
      faults.add(at, "expects a step object, not " + describeJson(s));
      continue;
    }
    TourStep step;
    step.index = i;
    // The step gets its own copy, so it does not depend on `document` staying alive.
    step.body = std::make_shared<const nlohmann::json>(s);
    if (s.contains("at")) {
      if (!s["at"].is_number() || s["at"].get<double>() < 0) {
        faults.add(jsonPath(at, "at"), "expects a time in seconds, not " + describeJson(s["at"]));
        continue;
      }
      step.at = s["at"].get<double>();
    }
    if (s.contains("frame")) {
      // Parsed text holds 30 as unsigned, while a document built in code may hold it as a signed
      // integer, so both are taken; -1 and 30.0 are faults.
      if (!s["frame"].is_number_unsigned() &&
          !(s["frame"].is_number_integer() && s["frame"].get<long long>() >= 0)) {
        faults.add(jsonPath(at, "frame"),
                   "expects a frame number, not " + describeJson(s["frame"]));
        continue;
      }
      step.frame = s["frame"].get<std::uint64_t>();
    }
    if (step.at && step.frame) {
      faults.add(at, "a step happens \"at\" a time or on a \"frame\", not both");
      continue;
    }
    // From here exactly one of `at` and `frame` is set. TourPlayer::beforeFrame relies on that,
    // since it dereferences `at` whenever `frame` is empty.
    if (!step.at && !step.frame) step.at = 0.0;
    const bool expects = s.contains("expect");
    const bool does = s.contains("do");
    // Equal flags mean that the step has both members or neither.
    if (expects == does) {
      faults.add(at, "a step has either \"do\" (an input) or \"expect\" (an expectation)");
      continue;
    }
    if (does && !s["do"].is_string()) {
      faults.add(jsonPath(at, "do"), "expects the name of an input, not " + describeJson(s["do"]));
      continue;
    }
    if (expects && !s["expect"].is_object()) {
      faults.add(jsonPath(at, "expect"), "expects an object, not " + describeJson(s["expect"]));
      continue;
    }
    step.isExpectation = expects;
    out.steps.push_back(std::move(step));
  }
  // A faulty step was skipped with `continue`, so the list may have gaps; it is cleared rather
  // than played in part.
  if (faults.size() != before) {
    out.steps.clear();
    out.settings.clear();
    return false;
  }
  return true;
}

bool Tour::read(const std::string& file, Tour& out, DataFaults& faults) {
  nlohmann::json doc;
  if (!readJsonFile(file, doc, faults)) return false;
  // A tour without a "name" is called after its file: "tours/menu.json" gives "menu".
  return parse(doc, std::filesystem::path(file).stem().string(), out, faults);
}

}  // namespace platform
