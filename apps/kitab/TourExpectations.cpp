#include "apps/kitab/TourExpectations.h"

#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tour/TourPlayer.h"
#include "platform/ui/Image.h"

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

  // {"sprite": path, "named": "fecondation_1"}: the picture an Image shows, by name; "named":
  // "" expects none.
  player.addExpectation("sprite", [](const json& e, platform::TourPlayer& p) {
    platform::Image* image = nullptr;
    if (Status s = componentAt(e, "sprite", p, image); !s) return s;
    if (!e.contains("named") || !e["named"].is_string())
      return Status::fail("a \"sprite\" expectation names the picture in \"named\"");
    const std::string wanted = e["named"].get<std::string>();
    const std::string actual = image->sprite ? image->sprite->name() : std::string();
    if (actual == wanted) return Status::ok();
    return Status::fail("expected the image of '" + e["sprite"].get<std::string>() + "' to show '" +
                        wanted + "', but it shows " +
                        (image->sprite ? "'" + actual + "'" : std::string("nothing")));
  });

  // {"scale": path, "equals": [x, y, z]}: an object's local scale.
  player.addExpectation("scale", [](const json& e, platform::TourPlayer& p) {
    if (!e["scale"].is_string()) return Status::fail("\"scale\" expects an object path");
    const std::string path = e["scale"].get<std::string>();
    platform::SceneObject* o = p.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    const json& wanted = e.value("equals", json());
    if (!wanted.is_array() || wanted.size() != 3 || !wanted[0].is_number() ||
        !wanted[1].is_number() || !wanted[2].is_number()) {
      return Status::fail("\"equals\" expects a scale [x, y, z]");
    }
    const platform::Vec3 actual = o->transform().localScale();
    const float want[3] = {wanted[0].get<float>(), wanted[1].get<float>(), wanted[2].get<float>()};
    if (near(actual.x, want[0]) && near(actual.y, want[1]) && near(actual.z, want[2]))
      return Status::ok();
    return Status::fail("expected '" + path + "' at scale [" + shown(want[0]) + ", " +
                        shown(want[1]) + ", " + shown(want[2]) + "], but it is at [" +
                        shown(actual.x) + ", " + shown(actual.y) + ", " + shown(actual.z) + "]");
  });

  // {"logCount": "pressed", "equals": 2}: how many times a log line has appeared so far.
  player.addExpectation("logCount", [](const json& e, platform::TourPlayer& p) {
    if (!e["logCount"].is_string()) return Status::fail("\"logCount\" expects the text of a line");
    if (!e.contains("equals") || !e["equals"].is_number_unsigned())
      return Status::fail("\"equals\" expects how many times the line appeared");
    const std::string text = e["logCount"].get<std::string>();
    const std::size_t wanted = e["equals"].get<std::size_t>();
    const std::size_t actual = p.log().count(text);
    if (actual == wanted) return Status::ok();
    return Status::fail("expected the log line '" + text + "' " + std::to_string(wanted) +
                        " time(s), but it appeared " + std::to_string(actual) + " time(s)");
  });

  // {"particles": path, "playing": true}: a particle system is emitting or stopped.
  player.addExpectation("particles", [](const json& e, platform::TourPlayer& p) {
    platform::ParticleSystem* system = nullptr;
    if (Status s = componentAt(e, "particles", p, system); !s) return s;
    if (!e.contains("playing") || !e["playing"].is_boolean())
      return Status::fail("a \"particles\" expectation states \"playing\"");
    const bool wanted = e["playing"].get<bool>();
    if (system->isPlaying() == wanted) return Status::ok();
    return Status::fail("expected the particle system of '" + e["particles"].get<std::string>() +
                        "' to be " + (wanted ? "playing" : "stopped") + ", but it is " +
                        (system->isPlaying() ? "playing" : "stopped"));
  });

  // {"material": path, "float": "Lava", "equals": 0.5}: a float of the first material the
  // object's renderer draws with.
  player.addExpectation("material", [](const json& e, platform::TourPlayer& p) {
    platform::Renderer* renderer = nullptr;
    if (Status s = componentAt(e, "material", p, renderer); !s) return s;
    if (!e.contains("float") || !e["float"].is_string() || !e.contains("equals") ||
        !e["equals"].is_number()) {
      return Status::fail("a \"material\" expectation names a \"float\" and what it \"equals\"");
    }
    const std::string path = e["material"].get<std::string>();
    const platform::Ref<platform::Material> material = renderer->sharedMaterial();
    if (!material) return Status::fail("the renderer of '" + path + "' has no material");
    const std::string name = e["float"].get<std::string>();
    const float wanted = e["equals"].get<float>();
    const float actual = material->getFloat(name);
    if (near(actual, wanted)) return Status::ok();
    return Status::fail("expected \"" + name + "\" of the material of '" + path + "' to be " +
                        shown(wanted) + ", but it is " + shown(actual));
  });
}

}  // namespace kitab
