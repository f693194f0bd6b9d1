#include "platform/tour/TourPlayer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <type_traits>
#include <variant>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/data/JsonValueReader.h"
#include "platform/runtime/Engine.h"

namespace platform {

namespace {
constexpr double kTimeSlack = 1e-6;

bool near(float a, float b) {
  return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
}

bool sameValue(const Value& a, const Value& b) {
  if (const float* x = a.get<float>()) {
    if (const float* y = b.get<float>()) return near(*x, *y);
    if (const int* y = b.get<int>()) return near(*x, static_cast<float>(*y));
    return false;
  }
  auto vectorNear = [](const float* x, const float* y, int n) {
    for (int i = 0; i < n; ++i) {
      if (!near(x[i], y[i])) return false;
    }
    return true;
  };
  if (const Vec2* x = a.get<Vec2>(); x && b.get<Vec2>())
    return vectorNear(&x->x, &b.get<Vec2>()->x, 2);
  if (const Vec3* x = a.get<Vec3>(); x && b.get<Vec3>())
    return vectorNear(&x->x, &b.get<Vec3>()->x, 3);
  if (const Vec4* x = a.get<Vec4>(); x && b.get<Vec4>())
    return vectorNear(&x->x, &b.get<Vec4>()->x, 4);
  if (const Color* x = a.get<Color>(); x && b.get<Color>()) {
    return vectorNear(&x->r, &b.get<Color>()->r, 4);
  }
  if (const Value::List* x = a.get<Value::List>(); x && b.get<Value::List>()) {
    const Value::List& y = *b.get<Value::List>();
    if (x->size() != y.size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i) {
      if (!sameValue((*x)[i], y[i])) return false;
    }
    return true;
  }
  return a == b;
}

std::string show(const Value& v) {
  std::ostringstream out;
  if (const bool* b = v.get<bool>())
    out << (*b ? "true" : "false");
  else if (const int* i = v.get<int>())
    out << *i;
  else if (const float* f = v.get<float>())
    out << *f;
  else if (const std::string* s = v.get<std::string>())
    out << '"' << *s << '"';
  else if (const Vec2* p2 = v.get<Vec2>())
    out << '[' << p2->x << ", " << p2->y << ']';
  else if (const Vec3* p = v.get<Vec3>())
    out << '[' << p->x << ", " << p->y << ", " << p->z << ']';
  else if (const Vec4* p4 = v.get<Vec4>())
    out << '[' << p4->x << ", " << p4->y << ", " << p4->z << ", " << p4->w << ']';
  else if (const Value::List* list = v.get<Value::List>()) {
    out << '[';
    for (std::size_t k = 0; k < list->size(); ++k) out << (k ? ", " : "") << show((*list)[k]);
    out << ']';
  } else if (const Ref<Object>* r = v.get<Ref<Object>>())
    out << (*r ? "'" + (*r)->name() + "'" : "nothing");
  else
    out << "a " << valueTypeName(v.type());
  return out.str();
}

// Expected values in tours may name objects by path.
class TourReferences : public ReferenceResolver {
 public:
  explicit TourReferences(const TourPlayer& player) : player_(player) {}
  bool resolve(const nlohmann::json& reference, const TypeDesc&, const std::string& path,
               DataFaults& faults, Ref<Object>& out) override {
    if (!reference.contains("ref") || !reference["ref"].is_string()) {
      faults.add(path, "a tour names objects as {\"ref\": \"path\"}");
      return false;
    }
    SceneObject* o = player_.findObject(reference["ref"].get<std::string>());
    if (o == nullptr) {
      faults.add(path, "'" + reference["ref"].get<std::string>() + "' names no object");
      return false;
    }
    out = Ref<Object>(o);
    return true;
  }
  // An expected path is only compared with the field's; nothing is read from it.
  bool checkContentPath(const std::string&, const std::string&, DataFaults&) override {
    return true;
  }

 private:
  const TourPlayer& player_;
};
}  // namespace

TourPlayer::TourPlayer(Engine& engine, Tour tour)
    : engine_(engine),
      tour_(std::move(tour)),
      capture_(engine.log()),
      done_(tour_.steps.size(), false) {}

void TourPlayer::addAction(std::string name, Action action) {
  actions_[std::move(name)] = std::move(action);
}

void TourPlayer::addExpectation(std::string key, Expectation expectation) {
  expectations_[std::move(key)] = std::move(expectation);
}

bool TourPlayer::hasAction(std::string_view name) const {
  return actions_.find(name) != actions_.end();
}

SceneObject* TourPlayer::findObject(std::string_view path) const {
  std::string_view sceneName;
  if (const std::size_t colon = path.find(':'); colon != std::string_view::npos) {
    sceneName = path.substr(0, colon);
    path = path.substr(colon + 1);
  }
  SceneManager& scenes = engine_.scenes();
  for (std::size_t i = 0; i < scenes.allSceneCount(); ++i) {
    Scene& s = scenes.sceneAt(i);
    if (!sceneName.empty() && s.name() != sceneName) continue;
    if (SceneObject* o = s.find(path)) return o;
  }
  return nullptr;
}

std::string TourPlayer::describe(const TourStep& step) const {
  std::ostringstream out;
  out << "tour '" << tour_.name << "' step " << step.index + 1;
  if (step.frame) {
    out << " (frame " << *step.frame << ")";
  } else if (step.at) {
    out << " (at " << *step.at << " s)";
  }
  return out.str();
}

void TourPlayer::later(std::uint64_t frames, std::function<void()> f) {
  later_.push_back({engine_.clock().frameCount() + frames, std::move(f)});
}

Status TourPlayer::seedSettings() {
  SettingsStore& store = engine_.settings();
  for (const TourSetting& setting : tour_.settings) {
    const Status written = std::visit(
        [&](const auto& value) {
          using V = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<V, int>) {
            return store.setInt(setting.key, value);
          } else if constexpr (std::is_same_v<V, float>) {
            return store.setFloat(setting.key, value);
          } else {
            return store.setString(setting.key, value);
          }
        },
        setting.value);
    if (!written) {
      return Status::fail("tour '" + tour_.name + "' cannot seed the setting '" + setting.key +
                          "': " + written.error());
    }
  }
  return Status::ok();
}

bool TourPlayer::beforeFrame() {
  if (failed()) return false;
  const double now = engine_.clock().timeAsDouble() + kTimeSlack;
  const std::uint64_t frame = engine_.clock().frameCount();
  if (!later_.empty()) {
    std::vector<Later> due;
    std::erase_if(later_, [&](Later& l) {
      if (l.frame > frame) return false;
      due.push_back(std::move(l));
      return true;
    });
    for (auto& l : due) l.f();
  }
  // Steps happen at their own time whatever their place in the file; steps due together
  // happen in file order.
  for (std::size_t i = 0; i < tour_.steps.size(); ++i) {
    if (done_[i]) continue;
    const TourStep& step = tour_.steps[i];
    const bool due = step.frame ? *step.frame <= frame : *step.at <= now;
    if (due && !perform(i)) return false;
  }
  return true;
}

bool TourPlayer::afterEnd() {
  if (failed()) return false;
  later_.clear();
  for (std::size_t i = 0; i < tour_.steps.size(); ++i) {
    if (done_[i]) continue;
    if (!tour_.steps[i].isExpectation) {
      done_[i] = true;
      ++doneCount_;
      failure_ = describe(tour_.steps[i]) + ": the application had ended before this input";
      return false;
    }
    if (!perform(i)) return false;
  }
  return true;
}

bool TourPlayer::perform(std::size_t index) {
  const TourStep& step = tour_.steps[index];
  done_[index] = true;
  ++doneCount_;
  if (narrator_) {
    std::string line = describe(step) + ": " +
                       (step.isExpectation ? "expect " + (*step.body)["expect"].dump()
                                           : (*step.body)["do"].get<std::string>());
    if (!step.isExpectation && step.body->contains("target"))
      line += " " + (*step.body)["target"].dump();
    narrator_(line);
  }
  Status result = Status::ok();
  if (step.isExpectation) {
    result = check((*step.body)["expect"]);
  } else {
    const std::string name = (*step.body)["do"].get<std::string>();
    auto it = actions_.find(name);
    result = it == actions_.end() ? Status::fail("there is no input '" + name + "'")
                                  : it->second(*step.body, *this);
  }
  if (!result) {
    failure_ = describe(step) + ": " + result.error();
    return false;
  }
  return true;
}

Status TourPlayer::check(const nlohmann::json& e) {
  if (e.contains("log")) {
    if (!e["log"].is_string()) return Status::fail("\"log\" expects the text of a line");
    const std::string text = e["log"].get<std::string>();
    if (capture_.contains(text)) return Status::ok();
    std::string last =
        capture_.lines().empty() ? "nothing" : "'" + capture_.lines().back().text + "'";
    return Status::fail("expected the log line '" + text +
                        "', but it has not appeared (last line: " + last + ")");
  }
  if (e.contains("active")) {
    if (!e["active"].is_string()) return Status::fail("\"active\" expects an object path");
    const std::string path = e["active"].get<std::string>();
    const bool wanted = !e.contains("is") || e["is"].get<bool>();
    SceneObject* o = findObject(path);
    const bool active = o != nullptr && o->activeInHierarchy();
    if (active == wanted) return Status::ok();
    const std::string seen = o == nullptr ? "there is no such object"
                             : active     ? "it is active"
                                          : "it is inactive";
    return Status::fail("expected '" + path + "' to be " + (wanted ? "active" : "inactive") +
                        ", but " + seen);
  }
  if (e.contains("field")) {
    if (!e["field"].is_string() || !e.contains("component") || !e["component"].is_string() ||
        !e.contains("name") || !e["name"].is_string() || !e.contains("equals")) {
      return Status::fail(
          "a field expectation names \"field\" (an object path), \"component\", \"name\" and "
          "\"equals\"");
    }
    const std::string path = e["field"].get<std::string>();
    SceneObject* o = findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    const std::string typeName = e["component"].get<std::string>();
    const std::string fieldName = e["name"].get<std::string>();
    const Registry& registry = engine_.registry();
    Component* target = nullptr;
    for (const auto& c : o->components()) {
      const TypeInfo* t = registry.typeOf(*c);
      if (t != nullptr && t->name == typeName) {
        target = c.get();
        break;
      }
    }
    if (target == nullptr)
      return Status::fail("'" + path + "' has no component '" + typeName + "'");
    const FieldInfo* field = registry.typeOf(*target)->field(fieldName);
    if (field == nullptr)
      return Status::fail("'" + typeName + "' has no field '" + fieldName + "'");
    DataFaults faults("tour");
    TourReferences references(*this);
    JsonValueReader reader(registry, references, faults);
    Value expected;
    if (!reader.read(e["equals"], *field->desc, "/equals", expected)) {
      return Status::fail("the expected value does not fit: " + faults.all().front().message);
    }
    const Value actual = field->get(*target);
    if (sameValue(actual, expected)) return Status::ok();
    return Status::fail("expected " + typeName + "." + fieldName + " of '" + path + "' to be " +
                        show(expected) + ", but it is " + show(actual));
  }
  if (e.contains("enabled")) {
    if (!e["enabled"].is_string() || !e.contains("component") || !e["component"].is_string()) {
      return Status::fail("an \"enabled\" expectation names the object path and a \"component\"");
    }
    const std::string path = e["enabled"].get<std::string>();
    const std::string typeName = e["component"].get<std::string>();
    const bool wanted = !e.contains("is") || e["is"].get<bool>();
    SceneObject* o = findObject(path);
    if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
    for (const auto& c : o->components()) {
      const TypeInfo* t = engine_.registry().typeOf(*c);
      if (t == nullptr || t->name != typeName) continue;
      if (c->enabled() == wanted) return Status::ok();
      return Status::fail("expected " + typeName + " of '" + path + "' to be " +
                          (wanted ? "enabled" : "disabled") + ", but it is " +
                          (c->enabled() ? "enabled" : "disabled"));
    }
    return Status::fail("'" + path + "' has no component '" + typeName + "'");
  }
  if (e.contains("scene")) {
    if (!e["scene"].is_string()) return Status::fail("\"scene\" expects a scene name");
    const std::string name = e["scene"].get<std::string>();
    const bool wanted = !e.contains("loaded") || e["loaded"].get<bool>();
    const bool loaded = engine_.scenes().findByName(name) != nullptr;
    if (loaded == wanted) return Status::ok();
    return Status::fail("expected the scene '" + name + "' to be " +
                        (wanted ? "loaded" : "unloaded") + ", but it is " +
                        (loaded ? "loaded" : "not loaded"));
  }
  if (e.contains("activeScene")) {
    if (!e["activeScene"].is_string()) return Status::fail("\"activeScene\" expects a scene name");
    const std::string name = e["activeScene"].get<std::string>();
    const Scene* active = engine_.scenes().activeScene();
    if (active != nullptr && active->name() == name) return Status::ok();
    return Status::fail("expected the active scene to be '" + name + "', but it is " +
                        (active ? "'" + active->name() + "'" : std::string("none")));
  }
  if (e.contains("setting")) {
    if (!e["setting"].is_string())
      return Status::fail("\"setting\" expects a key of the settings store");
    const std::string key = e["setting"].get<std::string>();
    const bool wanted = !e.contains("present") || e["present"].get<bool>();
    const bool present = engine_.settings().hasKey(key);
    if (present == wanted) return Status::ok();
    return Status::fail("expected the setting '" + key + "' to be " +
                        (wanted ? "present" : "gone") + ", but it is " +
                        (present ? "present" : "absent"));
  }
  if (e.contains("running")) {
    const bool wanted = e["running"].get<bool>();
    if (engine_.isRunning() == wanted) return Status::ok();
    return Status::fail(std::string("expected the application to be ") +
                        (wanted ? "running" : "ended"));
  }
  for (const auto& [key, expectation] : expectations_) {
    if (e.contains(key)) return expectation(e, *this);
  }
  std::string known = "log, active, enabled, field, scene, activeScene, setting, running";
  for (const auto& entry : expectations_) known += ", " + entry.first;
  return Status::fail("unknown expectation (" + known + ")");
}

}  // namespace platform
