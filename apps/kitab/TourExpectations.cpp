#include "apps/kitab/TourExpectations.h"

#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {

using nlohmann::json;
using platform::Status;

namespace {

// The component of type T on the object at e[key], the `index`-th one when there are several.
template <class T>
Status componentAt(const json& e, const char* key, platform::TourPlayer& p, T*& out) {
  if (!e[key].is_string())
    return Status::fail(std::string("\"") + key + "\" expects an object path");
  const std::string path = e[key].get<std::string>();
  platform::SceneObject* o = p.findObject(path);
  if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
  const auto all = o->getComponents<T>();
  const std::size_t index = e.value("index", 0u);
  if (index >= all.size()) {
    return Status::fail("'" + path + "' has " + std::to_string(all.size()) + " such component(s)");
  }
  out = all[index];
  return Status::ok();
}

bool near(float a, float b) {
  return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
}

std::string shown(float v) { return std::to_string(v); }

}  // namespace

void addTourExpectations(platform::TourPlayer& player) {
  // {"animator": path, "parameter": "Reverse", "equals": true | 0.5}; {"animator": path, "speed":
  // 0}
  player.addExpectation("animator", [](const json& e, platform::TourPlayer& p) {
    platform::Animator* animator = nullptr;
    if (Status s = componentAt(e, "animator", p, animator); !s) return s;
    const std::string path = e["animator"].get<std::string>();
    if (e.contains("speed")) {
      if (!e["speed"].is_number()) return Status::fail("\"speed\" expects a number");
      const float wanted = e["speed"].get<float>();
      if (near(animator->speed(), wanted)) return Status::ok();
      return Status::fail("expected the animator of '" + path + "' to run at speed " +
                          shown(wanted) + ", but its speed is " + shown(animator->speed()));
    }
    if (!e.contains("parameter") || !e["parameter"].is_string() || !e.contains("equals")) {
      return Status::fail(
          "an \"animator\" expectation names a \"parameter\" and what it \"equals\", or a "
          "\"speed\"");
    }
    const std::string name = e["parameter"].get<std::string>();
    const json& wanted = e["equals"];
    if (wanted.is_boolean()) {
      const bool actual = animator->getBool(name) || animator->getTrigger(name);
      if (actual == wanted.get<bool>()) return Status::ok();
      return Status::fail("expected \"" + name + "\" of the animator of '" + path + "' to be " +
                          (wanted.get<bool>() ? "true" : "false") + ", but it is " +
                          (actual ? "true" : "false"));
    }
    if (wanted.is_number()) {
      const float actual = animator->getFloat(name);
      if (near(actual, wanted.get<float>())) return Status::ok();
      return Status::fail("expected \"" + name + "\" of the animator of '" + path + "' to be " +
                          shown(wanted.get<float>()) + ", but it is " + shown(actual));
    }
    return Status::fail("\"equals\" expects a bool or a number");
  });

  // {"audio": path, "playing": true}, {"audio": path, "muted": false}; "index" picks a source.
  player.addExpectation("audio", [](const json& e, platform::TourPlayer& p) {
    platform::AudioSource* source = nullptr;
    if (Status s = componentAt(e, "audio", p, source); !s) return s;
    const std::string path = e["audio"].get<std::string>();
    if (e.contains("playing")) {
      const bool wanted = e["playing"].get<bool>();
      if (source->isPlaying() == wanted) return Status::ok();
      return Status::fail("expected the audio source of '" + path + "' to be " +
                          (wanted ? "playing" : "silent") + ", but it is " +
                          (source->isPlaying() ? "playing" : "not playing"));
    }
    if (e.contains("muted")) {
      const bool wanted = e["muted"].get<bool>();
      if (source->mute() == wanted) return Status::ok();
      return Status::fail("expected the audio source of '" + path + "' to be " +
                          (wanted ? "muted" : "audible") + ", but it is " +
                          (source->mute() ? "muted" : "not muted"));
    }
    return Status::fail("an \"audio\" expectation states \"playing\" or \"muted\"");
  });

  // {"transform": path, "get": "localScale" | "localPosition" | "position", "axis": "y",
  //  "atLeast": 0.9, "atMost": 1, "near": 0.7, "within": 0.01}: one coordinate of a pose, in a
  // range or near a value ("within" defaults to 1e-4 of it).
  player.addExpectation("transform", [](const json& e, platform::TourPlayer& p) {
    if (!e["transform"].is_string()) return Status::fail("\"transform\" expects an object path");
    const std::string path = e["transform"].get<std::string>();
    platform::SceneObject* o = p.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    const std::string get = e.value("get", "position");
    platform::Vec3 v;
    if (get == "position") {
      v = o->transform().position();
    } else if (get == "localPosition") {
      v = o->transform().localPosition();
    } else if (get == "localScale") {
      v = o->transform().localScale();
    } else {
      return Status::fail("\"get\" is position, localPosition or localScale");
    }
    const std::string axis = e.value("axis", "");
    if (axis != "x" && axis != "y" && axis != "z") return Status::fail("\"axis\" is x, y or z");
    const float actual = axis == "x" ? v.x : axis == "y" ? v.y : v.z;
    const std::string what = get + "." + axis + " of '" + path + "'";
    for (const char* bound : {"atLeast", "atMost", "near", "within"}) {
      if (e.contains(bound) && !e[bound].is_number())
        return Status::fail(std::string("\"") + bound + "\" expects a number");
    }
    if (!e.contains("atLeast") && !e.contains("atMost") && !e.contains("near"))
      return Status::fail("a \"transform\" expectation states \"atLeast\", \"atMost\" or \"near\"");
    if (e.contains("atLeast") && actual < e["atLeast"].get<float>())
      return Status::fail("expected " + what + " to be at least " +
                          shown(e["atLeast"].get<float>()) + ", but it is " + shown(actual));
    if (e.contains("atMost") && actual > e["atMost"].get<float>())
      return Status::fail("expected " + what + " to be at most " + shown(e["atMost"].get<float>()) +
                          ", but it is " + shown(actual));
    if (e.contains("near")) {
      const float wanted = e["near"].get<float>();
      const bool close = e.contains("within")
                             ? std::fabs(actual - wanted) <= e["within"].get<float>()
                             : near(actual, wanted);
      if (!close)
        return Status::fail("expected " + what + " to be " + shown(wanted) + ", but it is " +
                            shown(actual));
    }
    return Status::ok();
  });
}

}  // namespace kitab
