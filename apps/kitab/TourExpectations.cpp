#include "apps/kitab/TourExpectations.h"

#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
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

  // {"material": path, "float": name, "equals": 0.5}; {"material": path, "vector": name,
  // "equals": [x, y, z, w]}; {"material": path, "textureOffset": name, "equals": [x, y]};
  // "within" widens the tolerance. Reads the renderer's first material as it stands (its own
  // instance once the renderer made one) without making one.
  player.addExpectation("material", [](const json& e, platform::TourPlayer& p) {
    platform::Renderer* renderer = nullptr;
    if (Status s = componentAt(e, "material", p, renderer); !s) return s;
    const std::string path = e["material"].get<std::string>();
    const platform::Ref<platform::Material> material = renderer->sharedMaterial();
    if (!material) return Status::fail("the renderer of '" + path + "' has no material");
    if (e.contains("within") && !e["within"].is_number())
      return Status::fail("\"within\" expects a number");
    const float within = e.value("within", 0.0f);
    auto close = [within](float a, float b) {
      return within > 0.0f ? std::fabs(a - b) <= within : near(a, b);
    };
    auto numbers = [](const json& v, std::size_t n, float* out) {
      if (!v.is_array() || v.size() != n) return false;
      for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
      }
      return true;
    };
    if (!e.contains("equals")) return Status::fail("a \"material\" expectation states \"equals\"");
    const json& wanted = e["equals"];
    if (e.contains("float") && e["float"].is_string()) {
      const std::string name = e["float"].get<std::string>();
      if (!wanted.is_number()) return Status::fail("\"equals\" expects a number");
      const float actual = material->getFloat(name);
      if (close(actual, wanted.get<float>())) return Status::ok();
      return Status::fail("expected \"" + name + "\" of the material of '" + path + "' to be " +
                          shown(wanted.get<float>()) + ", but it is " + shown(actual));
    }
    if (e.contains("vector") && e["vector"].is_string()) {
      const std::string name = e["vector"].get<std::string>();
      float w[4];
      if (!numbers(wanted, 4, w)) return Status::fail("\"equals\" expects [x, y, z, w]");
      const platform::Vec4 a = material->getVector(name);
      const float got[4] = {a.x, a.y, a.z, a.w};
      bool same = true;
      for (int i = 0; i < 4; ++i) same = same && close(got[i], w[i]);
      if (same) return Status::ok();
      return Status::fail("expected \"" + name + "\" of the material of '" + path + "' to be [" +
                          shown(w[0]) + ", " + shown(w[1]) + ", " + shown(w[2]) + ", " +
                          shown(w[3]) + "], but it is [" + shown(a.x) + ", " + shown(a.y) + ", " +
                          shown(a.z) + ", " + shown(a.w) + "]");
    }
    if (e.contains("textureOffset") && e["textureOffset"].is_string()) {
      const std::string name = e["textureOffset"].get<std::string>();
      float w[2];
      if (!numbers(wanted, 2, w)) return Status::fail("\"equals\" expects [x, y]");
      const platform::Vec2 a = material->getTextureOffset(name);
      if (close(a.x, w[0]) && close(a.y, w[1])) return Status::ok();
      return Status::fail("expected the offset of \"" + name + "\" on the material of '" + path +
                          "' to be [" + shown(w[0]) + ", " + shown(w[1]) + "], but it is [" +
                          shown(a.x) + ", " + shown(a.y) + "]");
    }
    return Status::fail(
        "a \"material\" expectation names a \"float\", a \"vector\" or a \"textureOffset\"");
  });

  // {"rotation": path, "equals": [x, y, z]}: the object's world rotation, as Euler angles in
  // degrees; "within" is the tolerance in degrees (default 0.01).
  player.addExpectation("rotation", [](const json& e, platform::TourPlayer& p) {
    if (!e["rotation"].is_string()) return Status::fail("\"rotation\" expects an object path");
    const std::string path = e["rotation"].get<std::string>();
    platform::SceneObject* o = p.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    const json& wanted = e.contains("equals") ? e["equals"] : json();
    if (!wanted.is_array() || wanted.size() != 3 || !wanted[0].is_number() ||
        !wanted[1].is_number() || !wanted[2].is_number()) {
      return Status::fail("\"equals\" expects Euler angles [x, y, z] in degrees");
    }
    if (e.contains("within") && !e["within"].is_number())
      return Status::fail("\"within\" expects a number");
    const platform::Vec3 euler{wanted[0].get<float>(), wanted[1].get<float>(),
                               wanted[2].get<float>()};
    const platform::Quat actual = o->transform().rotation();
    const float off = platform::angleBetween(actual, platform::fromEuler(euler));
    if (off <= e.value("within", 0.01f)) return Status::ok();
    const platform::Vec3 seen = platform::toEuler(actual);
    return Status::fail("expected '" + path + "' to be turned to [" + shown(euler.x) + ", " +
                        shown(euler.y) + ", " + shown(euler.z) + "], but it is at [" +
                        shown(seen.x) + ", " + shown(seen.y) + ", " + shown(seen.z) + "]");
  });
}

}  // namespace kitab
