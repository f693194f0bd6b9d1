#include "apps/kitab/TourExpectations.h"

#include <cmath>
#include <string>

#include "apps/kitab/RenderExpectations.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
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

  // {"pose": path, "position": [x, y, z], "forward": [x, y, z]}: see RenderExpectations.h.
  player.addExpectation("pose", expectPose);

  // {"drawn": camera path, "lists": [...], "instances": n, ...}: see RenderExpectations.h.
  player.addExpectation("drawn", expectDrawn);
}

}  // namespace kitab
