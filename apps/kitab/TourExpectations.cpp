#include "apps/kitab/TourExpectations.h"

#include <cmath>
#include <string>

#include "app/ar/ARManager.h"
#include "apps/kitab/RenderExpectations.h"
#include "apps/kitab/TrackingSteps.h"
#include "platform/animation/Animator.h"
#include "platform/ar/Tracker.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/registry/Registry.h"
#include "platform/core/registry/Value.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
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

std::string shown(float v) {
  return std::to_string(v);
}

bool readVec3(const json& v, platform::Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const auto& c : v) {
    if (!c.is_number()) return false;
  }
  out = platform::Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return true;
}

std::string shown(platform::Vec3 v) {
  return "[" + shown(v.x) + ", " + shown(v.y) + ", " + shown(v.z) + "]";
}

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

  // {"audio": path, "playing": true}, {"audio": path, "muted": false}, {"audio": path, "time":
  // 1.25, "within": 0.02} (seconds into the clip; "within" defaults to 1e-4 of it); "index"
  // picks a source.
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
    if (e.contains("time")) {
      if (!e["time"].is_number()) return Status::fail("\"time\" expects seconds");
      if (e.contains("within") && !e["within"].is_number())
        return Status::fail("\"within\" expects seconds");
      const float wanted = e["time"].get<float>();
      const float actual = source->time();
      const bool close = e.contains("within")
                             ? std::fabs(actual - wanted) <= e["within"].get<float>()
                             : near(actual, wanted);
      if (close) return Status::ok();
      return Status::fail("expected the audio source of '" + path + "' at " + shown(wanted) +
                          " s, but it is at " + shown(actual) + " s");
    }
    return Status::fail("an \"audio\" expectation states \"playing\", \"muted\" or \"time\"");
  });

  // {"pose": path, "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y,
  //  z] (local), "local": false, "tolerance": 0.001 (world units), "degrees": 0.01}: where an
  // object stands and how it is turned, in the world unless "local", its own scale, and with
  // "forward" and "up" its world axes; each may be left out.
  player.addExpectation("pose", [](const json& e, platform::TourPlayer& p) {
    if (!e["pose"].is_string()) return Status::fail("\"pose\" expects an object path");
    const std::string path = e["pose"].get<std::string>();
    platform::SceneObject* o = p.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    if (!e.contains("position") && !e.contains("rotation") && !e.contains("scale") &&
        !e.contains("forward") && !e.contains("up")) {
      return Status::fail(
          "a \"pose\" expectation states a \"position\", a \"rotation\", a \"scale\", a "
          "\"forward\" or an \"up\"");
    }
    const bool local = e.value("local", false);
    const float tolerance = e.value("tolerance", 1e-3f);
    const float degrees = e.value("degrees", 1e-2f);
    const platform::Transform& t = o->transform();
    const std::string where = local ? " locally" : "";
    if (e.contains("position")) {
      platform::Vec3 wanted;
      if (!readVec3(e["position"], wanted)) return Status::fail("\"position\" expects [x, y, z]");
      const platform::Vec3 actual = local ? t.localPosition() : t.position();
      if (glm::length(actual - wanted) > tolerance) {
        return Status::fail("expected '" + path + "' to stand" + where + " at " + shown(wanted) +
                            ", but it stands at " + shown(actual));
      }
    }
    if (e.contains("rotation")) {
      platform::Vec3 wanted;
      if (!readVec3(e["rotation"], wanted))
        return Status::fail("\"rotation\" expects Euler angles [x, y, z] in degrees");
      const platform::Quat actual = local ? t.localRotation() : t.rotation();
      const float off = platform::angleBetween(actual, platform::fromEuler(wanted));
      if (off > degrees) {
        return Status::fail("expected '" + path + "' to be turned" + where + " by " +
                            shown(wanted) + ", but it is turned by " +
                            shown(platform::toEuler(actual)) + " (" + shown(off) + " degrees off)");
      }
    }
    if (e.contains("scale")) {
      platform::Vec3 wanted;
      if (!readVec3(e["scale"], wanted)) return Status::fail("\"scale\" expects [x, y, z]");
      const platform::Vec3 actual = t.localScale();
      if (glm::length(actual - wanted) > tolerance) {
        return Status::fail("expected '" + path + "' to be scaled by " + shown(wanted) +
                            ", but it is scaled by " + shown(actual));
      }
    }
    // Its world axes.
    for (const char* axis : {"forward", "up"}) {
      if (!e.contains(axis)) continue;
      platform::Vec3 wanted;
      if (!readVec3(e[axis], wanted))
        return Status::fail(std::string("\"") + axis + "\" expects [x, y, z]");
      const platform::Vec3 actual = std::string_view(axis) == "forward" ? t.forward() : t.up();
      if (glm::length(actual - wanted) > tolerance) {
        return Status::fail("expected '" + path + "' to have its " + axis + " axis along " +
                            shown(wanted) + ", but it is along " + shown(actual));
      }
    }
    return Status::ok();
  });

  // {"animatorState": path, "equals": "Rating3_f1"}: the state the animator is playing.
  player.addExpectation("animatorState", [](const json& e, platform::TourPlayer& p) {
    platform::Animator* animator = nullptr;
    if (Status s = componentAt(e, "animatorState", p, animator); !s) return s;
    if (!e.contains("equals") || !e["equals"].is_string())
      return Status::fail("\"equals\" expects the name of a state");
    const std::string wanted = e["equals"].get<std::string>();
    const std::string actual(animator->currentStateName());
    if (actual == wanted) return Status::ok();
    return Status::fail("expected the animator of '" + e["animatorState"].get<std::string>() +
                        "' to play \"" + wanted + "\", but it plays \"" + actual + "\"");
  });

  // {"referenced": path, "component": "CamController", "via": "MobileCamera", "name": "Moving",
  //  "equals": true}: a field of the object (often a settings asset) that a component's
  // reference field points to; "equals" is a bool, a number or a string.
  player.addExpectation("referenced", [](const json& e, platform::TourPlayer& p) {
    if (!e["referenced"].is_string() || !e.contains("component") || !e["component"].is_string() ||
        !e.contains("via") || !e["via"].is_string() || !e.contains("name") ||
        !e["name"].is_string() || !e.contains("equals")) {
      return Status::fail(
          "a \"referenced\" expectation names the object path, its \"component\", the reference "
          "field it goes \"via\", the \"name\" of the field there and what it \"equals\"");
    }
    const std::string path = e["referenced"].get<std::string>();
    const std::string typeName = e["component"].get<std::string>();
    const std::string via = e["via"].get<std::string>();
    const std::string name = e["name"].get<std::string>();
    platform::SceneObject* o = p.findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    const platform::Registry& registry = p.engine().registry();
    const platform::Component* component = nullptr;
    for (const auto& c : o->components()) {
      const platform::TypeInfo* t = registry.typeOf(*c);
      if (t != nullptr && t->name == typeName) {
        component = c.get();
        break;
      }
    }
    if (component == nullptr)
      return Status::fail("'" + path + "' has no component '" + typeName + "'");
    const platform::FieldInfo* reference = registry.typeOf(*component)->field(via);
    if (reference == nullptr) return Status::fail("'" + typeName + "' has no field '" + via + "'");
    const platform::Value held = reference->get(*component);
    const auto* target = held.get<platform::Ref<platform::Object>>();
    if (target == nullptr || !*target)
      return Status::fail(typeName + "." + via + " of '" + path + "' refers to nothing");
    const platform::TypeInfo* targetType = registry.typeOf(**target);
    const platform::FieldInfo* field = targetType != nullptr ? targetType->field(name) : nullptr;
    if (field == nullptr)
      return Status::fail("what " + typeName + "." + via + " refers to has no field '" + name +
                          "'");
    const platform::Value actual = field->get(**target);
    const json& wanted = e["equals"];
    const std::string what = typeName + "." + via + "." + name + " of '" + path + "'";
    if (wanted.is_boolean()) {
      const bool* b = actual.get<bool>();
      if (b != nullptr && *b == wanted.get<bool>()) return Status::ok();
      return Status::fail("expected " + what + " to be " + (wanted.get<bool>() ? "true" : "false") +
                          ", but it is " +
                          (b == nullptr ? "not a bool"
                           : *b         ? "true"
                                        : "false"));
    }
    if (wanted.is_number()) {
      const float* f = actual.get<float>();
      const int* i = actual.get<int>();
      const float value = f != nullptr ? *f : i != nullptr ? static_cast<float>(*i) : NAN;
      if (near(value, wanted.get<float>())) return Status::ok();
      return Status::fail("expected " + what + " to be " + shown(wanted.get<float>()) +
                          ", but it is " + shown(value));
    }
    if (wanted.is_string()) {
      const std::string* text = actual.get<std::string>();
      if (text != nullptr && *text == wanted.get<std::string>()) return Status::ok();
      return Status::fail("expected " + what + " to be \"" + wanted.get<std::string>() +
                          "\", but it is " +
                          (text == nullptr ? "not a text" : "\"" + *text + "\""));
    }
    return Status::fail("\"equals\" expects a bool, a number or a string");
  });

  // {"exists": path, "is": false}: whether an object of that path is in an open scene, active
  // or not; "active" cannot tell a destroyed object from a hidden one.
  player.addExpectation("exists", [](const json& e, platform::TourPlayer& p) {
    if (!e["exists"].is_string()) return Status::fail("\"exists\" expects an object path");
    if (e.contains("is") && !e["is"].is_boolean()) return Status::fail("\"is\" expects a bool");
    const std::string path = e["exists"].get<std::string>();
    const bool wanted = !e.contains("is") || e["is"].get<bool>();
    const platform::SceneObject* o = p.findObject(path);
    if ((o != nullptr) == wanted) return Status::ok();
    if (wanted) return Status::fail("expected an object '" + path + "', but there is none");
    return Status::fail("expected no object '" + path + "', but there is one (" +
                        (o->activeInHierarchy() ? "active" : "inactive") + ")");
  });

  // {"frameRate": 60}: the application's target frame rate (-1, the platform's default).
  player.addExpectation("frameRate", [](const json& e, platform::TourPlayer& p) {
    if (!e["frameRate"].is_number_integer()) {
      return Status::fail("\"frameRate\" expects a whole number of frames per second");
    }
    const int wanted = e["frameRate"].get<int>();
    const int actual = p.engine().clock().targetFrameRate();
    if (actual == wanted) return Status::ok();
    return Status::fail("expected a target frame rate of " + std::to_string(wanted) +
                        ", but it is " + std::to_string(actual));
  });

  // {"logCount": "text of a line", "equals": 2}: how many times that exact line was logged.
  player.addExpectation("logCount", [](const json& e, platform::TourPlayer& p) {
    if (!e["logCount"].is_string()) return Status::fail("\"logCount\" expects the text of a line");
    if (!e.contains("equals") || !e["equals"].is_number_unsigned())
      return Status::fail("\"equals\" expects a count");
    const std::string text = e["logCount"].get<std::string>();
    const std::size_t wanted = e["equals"].get<std::size_t>();
    const std::size_t actual = p.log().count(text);
    if (actual == wanted) return Status::ok();
    return Status::fail("expected the log line '" + text + "' " + std::to_string(wanted) +
                        " time(s), but it appeared " + std::to_string(actual) + " time(s)");
  });

  // {"arFlags": {"loaded": true, "working": false, "lostQueued": false, "appIsPaused": false}}:
  // the AR level loader's process-wide flags; only the flags named are checked.
  player.addExpectation("arFlags", [](const json& e, platform::TourPlayer& p) {
    const json& wanted = e["arFlags"];
    if (!wanted.is_object() || wanted.empty()) {
      return Status::fail("\"arFlags\" expects an object of flags and their values");
    }
    const app::ArLevelFlags& f = p.engine().state<app::ArLevelFlags>();
    const std::pair<const char*, bool> flags[] = {{"appIsPaused", f.appIsPaused},
                                                  {"loaded", f.loaded},
                                                  {"working", f.working},
                                                  {"lostQueued", f.lostQueued}};
    for (const auto& [name, value] : wanted.items()) {
      if (!value.is_boolean()) return Status::fail("\"" + name + "\" expects true or false");
      bool known = false;
      for (const auto& [flag, actual] : flags) {
        if (name != flag) continue;
        known = true;
        if (actual != value.get<bool>()) {
          return Status::fail("expected the AR flag \"" + name + "\" to be " +
                              (value.get<bool>() ? "true" : "false") + ", but it is " +
                              (actual ? "true" : "false"));
        }
      }
      if (!known) {
        return Status::fail("there is no AR flag \"" + name +
                            "\" (appIsPaused, loaded, working, lostQueued)");
      }
    }
    return Status::ok();
  });

  // {"memory": {"collections": 1, "assetUnloads": 1}}: how many full collections and unloads
  // of unreferenced assets were asked of the memory service since the run began; only the
  // counts named are checked.
  player.addExpectation("memory", [](const json& e, platform::TourPlayer& p) {
    const json& wanted = e["memory"];
    if (!wanted.is_object() || wanted.empty()) {
      return Status::fail("\"memory\" expects an object of counts (collections, assetUnloads)");
    }
    const platform::MemoryService& memory = p.engine().memory();
    for (const auto& [name, value] : wanted.items()) {
      if (!value.is_number_unsigned()) return Status::fail("\"" + name + "\" expects a count");
      int actual = 0;
      if (name == "collections") {
        actual = memory.collections();
      } else if (name == "assetUnloads") {
        actual = memory.assetUnloads();
      } else {
        return Status::fail("there is no memory count \"" + name +
                            "\" (collections, assetUnloads)");
      }
      if (actual != value.get<int>()) {
        return Status::fail("expected " + std::to_string(value.get<int>()) + " " + name +
                            " of memory, but there were " + std::to_string(actual));
      }
    }
    return Status::ok();
  });

  // {"tracked": "ar_coeur", "is": true, "kept": {"pose": ..., "corners": ...} (shapes in
  // TrackingSteps.h), "tolerance": 0.001 (metres and pixels), "degrees": 0.01}: whether the
  // tracker has that target name in view and, when stated, the pose and corners it keeps.
  player.addExpectation("tracked", [](const json& e, platform::TourPlayer& p) {
    if (!e["tracked"].is_string()) return Status::fail("\"tracked\" expects a target's name");
    const std::string name = e["tracked"].get<std::string>();
    const auto* tracker = p.engine().service<platform::Tracker>();
    if (tracker == nullptr) return Status::fail("there is no tracker");
    if (e.contains("is") && !e["is"].is_boolean()) return Status::fail("\"is\" expects a bool");
    const bool wanted = !e.contains("is") || e["is"].get<bool>();
    if (tracker->inView(name) != wanted) {
      return Status::fail("expected the target '" + name + "' to be " +
                          (wanted ? "in view" : "out of view") + ", but it is " +
                          (wanted ? "out of view" : "in view"));
    }
    if (!e.contains("kept")) return Status::ok();
    const json& kept = e["kept"];
    if (!kept.is_object() || kept.empty()) {
      return Status::fail("\"kept\" expects {\"pose\": ..., \"corners\": ...}");
    }
    for (const auto& [key, unused] : kept.items()) {
      (void)unused;
      if (key != "pose" && key != "corners") {
        return Status::fail("\"" + key + "\" is not something the tracker keeps (pose, corners)");
      }
    }
    for (const char* limit : {"tolerance", "degrees"}) {
      if (e.contains(limit) && !e[limit].is_number()) {
        return Status::fail(std::string("\"") + limit + "\" expects a number");
      }
    }
    const float tolerance = e.value("tolerance", 1e-3f);
    const float degrees = e.value("degrees", 1e-2f);
    if (kept.contains("pose")) {
      platform::TargetPose want;
      if (Status s = readTargetPose(kept["pose"], want); !s) return s;
      const auto have = tracker->pose(name);
      if (!have) return Status::fail("expected a pose of '" + name + "', but none is kept");
      if (glm::length(have->position - want.position) > tolerance) {
        return Status::fail("expected '" + name + "' at " + shown(want.position) +
                            ", but it is at " + shown(have->position));
      }
      const float off = platform::angleBetween(have->rotation, want.rotation);
      if (off > degrees) {
        return Status::fail("expected '" + name + "' turned by " +
                            shown(platform::toEuler(want.rotation)) + ", but it is turned by " +
                            shown(platform::toEuler(have->rotation)) + " (" + shown(off) +
                            " degrees off)");
      }
    }
    if (kept.contains("corners")) {
      platform::ImageCorners want;
      if (Status s = readImageCorners(kept["corners"], want); !s) return s;
      const auto have = tracker->corners(name);
      if (!have) return Status::fail("expected corners of '" + name + "', but none are kept");
      for (std::size_t i = 0; i < want.size(); ++i) {
        if (glm::length((*have)[i] - want[i]) > tolerance) {
          return Status::fail("expected corner " + std::to_string(i) + " of '" + name + "' at [" +
                              shown(want[i].x) + ", " + shown(want[i].y) + "], but it is at [" +
                              shown((*have)[i].x) + ", " + shown((*have)[i].y) + "]");
        }
      }
    }
    return Status::ok();
  });

  // {"transform": path, "get": "localScale" | "localPosition" | "position", "axis": "y",
  //  "atLeast": 0.9, "atMost": 1, "near": 0.7, "within": 0.01}: one coordinate of a pose, in a
  // range or near a value ("within" defaults to 1e-4 of it). A whole pose is "pose".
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

  // {"drawn": camera path or "overlay", "lists": [...], "texts": [...], ...}: see
  // RenderExpectations.h.
  player.addExpectation("drawn", expectDrawn);

  // {"material": path, "float": name, "equals": 0.5}; {"material": path, "vector": name,
  // "equals": [x, y, z, w]}; {"material": path, "textureOffset": name, "equals": [x, y]};
  // {"material": path, "keyword": "_EMISSION", "on": true}; {"material": path, "color":
  // "_BaseColor", "equals": [r, g, b, a]};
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
        "a \"material\" expectation names a \"keyword\", a \"color\", a \"float\", a \"vector\" "
        "or a \"textureOffset\"");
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
}

}  // namespace kitab
