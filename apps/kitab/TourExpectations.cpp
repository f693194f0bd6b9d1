#include "apps/kitab/TourExpectations.h"

#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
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
  // {"instanced": cameraPath, "draws": 2, "instances": 220}: what that camera drew instanced
  // in the last frame (either count may be left out).
  player.addExpectation("instanced", [](const json& e, platform::TourPlayer& p) {
    platform::Camera* camera = nullptr;
    if (Status s = componentAt(e, "instanced", p, camera); !s) return s;
    const std::string path = e["instanced"].get<std::string>();
    auto* render = p.engine().service<platform::RenderSystem>();
    const platform::RecordingDevice* device = render != nullptr ? render->recording() : nullptr;
    if (device == nullptr) return Status::fail("no recorded frames to look at");
    const platform::RecordedCameraFrame* frame = device->frameOf(*camera);
    if (frame == nullptr) return Status::fail("the camera '" + path + "' drew nothing last frame");
    if (!e.contains("draws") && !e.contains("instances")) {
      return Status::fail("an \"instanced\" expectation states \"draws\" or \"instances\"");
    }
    for (const char* key : {"draws", "instances"}) {
      if (!e.contains(key)) continue;
      if (!e[key].is_number_integer()) {
        return Status::fail(std::string("\"") + key + "\" expects a whole number");
      }
      const int wanted = e[key].get<int>();
      const int actual =
          std::string(key) == "draws" ? frame->instancedDrawCount() : frame->instanceCount();
      if (actual != wanted) {
        return Status::fail("expected the camera '" + path + "' to draw " + std::to_string(wanted) +
                            " instanced " + key + ", but it drew " + std::to_string(actual));
      }
    }
    return Status::ok();
  });
  // {"material": path, "keyword": "_EMISSION", "on": true} and {"material": path,
  // "color": "_BaseColor", "equals": [r, g, b, a]}: the material its renderer draws with now.
  player.addExpectation("material", [](const json& e, platform::TourPlayer& p) {
    platform::Renderer* renderer = nullptr;
    if (Status s = componentAt(e, "material", p, renderer); !s) return s;
    const std::string path = e["material"].get<std::string>();
    const platform::Ref<platform::Material> material = renderer->sharedMaterial();
    if (!material) return Status::fail("the renderer of '" + path + "' has no material");
    if (e.contains("keyword")) {
      if (!e["keyword"].is_string()) return Status::fail("\"keyword\" expects a name");
      const std::string keyword = e["keyword"].get<std::string>();
      const bool wanted = !e.contains("on") || e["on"].get<bool>();
      const bool actual = material->isKeywordEnabled(keyword);
      if (actual == wanted) return Status::ok();
      return Status::fail("expected the keyword " + keyword + " of the material of '" + path +
                          "' to be " + (wanted ? "on" : "off") + ", but it is " +
                          (actual ? "on" : "off"));
    }
    if (e.contains("color")) {
      const json& wanted = e.contains("equals") ? e["equals"] : json();
      if (!e["color"].is_string() || !wanted.is_array() || wanted.size() != 4) {
        return Status::fail("a \"color\" names a property and what it \"equals\": [r, g, b, a]");
      }
      for (const auto& channel : wanted) {
        if (!channel.is_number()) return Status::fail("\"equals\" expects four numbers");
      }
      const std::string property = e["color"].get<std::string>();
      const platform::Color c = material->getColor(property);
      const float actual[4] = {c.r, c.g, c.b, c.a};
      bool same = true;
      for (int i = 0; i < 4; ++i) same = same && near(actual[i], wanted[i].get<float>());
      if (same) return Status::ok();
      return Status::fail("expected " + property + " of the material of '" + path + "' to be " +
                          wanted.dump() + ", but it is [" + shown(c.r) + ", " + shown(c.g) + ", " +
                          shown(c.b) + ", " + shown(c.a) + "]");
    }
    return Status::fail("a \"material\" expectation states a \"keyword\" or a \"color\"");
  });
  // {"transform": path, "localPosition": [x, y, z]} or "position" (world), or "localScale";
  // "within": d accepts each coordinate within d (a finger's pixels round a drag).
  player.addExpectation("transform", [](const json& e, platform::TourPlayer& p) {
    if (!e["transform"].is_string()) return Status::fail("\"transform\" expects an object path");
    const std::string path = e["transform"].get<std::string>();
    platform::SceneObject* o = p.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    for (const char* key : {"localPosition", "position", "localScale"}) {
      if (!e.contains(key)) continue;
      const json& wanted = e[key];
      if (!wanted.is_array() || wanted.size() != 3 || !wanted[0].is_number() ||
          !wanted[1].is_number() || !wanted[2].is_number()) {
        return Status::fail(std::string("\"") + key + "\" expects [x, y, z]");
      }
      const std::string name = key;
      const platform::Transform& t = o->transform();
      const platform::Vec3 v = name == "localPosition" ? t.localPosition()
                               : name == "position"    ? t.position()
                                                       : t.localScale();
      const float expected[3] = {wanted[0].get<float>(), wanted[1].get<float>(),
                                 wanted[2].get<float>()};
      const float within = e.value("within", 0.0f);
      auto close = [within](float a, float b) { return near(a, b) || std::fabs(a - b) <= within; };
      if (close(v.x, expected[0]) && close(v.y, expected[1]) && close(v.z, expected[2])) {
        return Status::ok();
      }
      return Status::fail("expected the " + name + " of '" + path + "' to be " + wanted.dump() +
                          ", but it is [" + shown(v.x) + ", " + shown(v.y) + ", " + shown(v.z) +
                          "]");
    }
    return Status::fail(
        "a \"transform\" expectation states \"localPosition\", \"position\" or \"localScale\"");
  });
}

}  // namespace kitab
