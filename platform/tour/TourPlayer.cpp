/*
 * Plays a tour against an engine. Modules register inputs and expectations with a shape and a
 * function; each step is looked up there, checked against the shape and then run with a view of
 * its members. Before each frame the due follow-ups run first, then the due steps in file order;
 * once the application has ended, the remaining expectations are checked and a remaining input is
 * a failure. The done flags, shared by both paths, keep a step from running twice, and the first
 * failure is recorded with the step's description and stops the tour.
 */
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
// Added to the clock's time before steps are compared with it, so rounding in a summed clock does
// not delay a step by a frame: at 0.4999995 s a step for 0.5 s is already due.
constexpr double kTimeSlack = 1e-6;

// The tolerance grows with `b` but never falls below 1e-4. Against 0.7 a difference of 0.0001 is
// allowed, against 200 one of 0.02. Callers pass the expected value as `b`, so the actual one
// cannot widen its own tolerance.
bool near(float a, float b) {
  return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
}

// Compares a field's value `a` with the expected value `b`, with tolerance wherever floats are
// involved. A float field also accepts an expected int, so 2 matches 2.0; the reverse, an int in
// `a` and a float in `b`, gets no such treatment and goes to the plain comparison at the end.
bool sameValue(const Value& a, const Value& b) {
  if (const float* x = a.get<float>()) {
    if (const float* y = b.get<float>()) return near(*x, *y);
    if (const int* y = b.get<int>()) return near(*x, static_cast<float>(*y));
    return false;
  }
  // Callers pass the address of the first component and a count, so this depends on the vector and
  // colour types keeping their components as consecutive floats.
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
  // Lists match only with equal length and order; the recursion gives floats inside nested lists
  // the same tolerance.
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

// Writes a value for a failure message. The stream keeps its default of six significant digits, so
// 1234.567 appears as 1234.57. A kind without a branch of its own, Color among them, is shown by
// its type name only.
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
  // The type description goes unused: whatever object the path names is handed out, and the
  // comparison with the field's value then decides.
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

// `done_` takes its size from the member `tour_`, because the parameter has been moved from by
// then; `tour_` must therefore be initialised before it. The built-in expectations are registered
// here, ahead of those the modules add.
TourPlayer::TourPlayer(Engine& engine, Tour tour)
    : engine_(engine),
      tour_(std::move(tour)),
      capture_(engine.log()),
      done_(tour_.steps.size(), false) {
  addOwnExpectations();
}

// The entry takes a copy of the name before the name is moved into the key. Registering a name
// again replaces the earlier action.
void TourPlayer::addAction(std::string name, StepShape shape, Action action) {
  Registered entry{name, std::move(shape), std::move(action)};
  actions_[std::move(name)] = std::move(entry);
}

// Registering a key again replaces its shape and function in place. The entry keeps its position,
// which matters because expectationFor takes the first entry that matches.
void TourPlayer::addExpectation(std::string key, StepShape shape, Expectation expectation) {
  for (Registered& entry : expectations_) {
    if (entry.name != key) continue;
    entry.shape = std::move(shape);
    entry.run = std::move(expectation);
    return;
  }
  expectations_.push_back({std::move(key), std::move(shape), std::move(expectation)});
}

bool TourPlayer::hasAction(std::string_view name) const {
  return actions_.find(name) != actions_.end();
}

// The first colon ends the scene name: "hub:Canvas/Play" looks for "Canvas/Play" in scenes called
// "hub" only. Without a prefix, or with an empty one, the scenes are tried in index order and the
// first hit wins. The result is null when nothing matches.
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

// Counts steps from one for the reader, while fault paths count from zero: the step at "/steps/0"
// is described as "step 1".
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

// Queues `f` for the beforeFrame call in which the frame count has grown by `frames`. A step run
// at frame 30 that asks for 1 gets its call at frame 31, ahead of that frame's steps. With 0 it
// still waits for the next beforeFrame call, as the queue has already been emptied for this one.
void TourPlayer::later(std::uint64_t frames, std::function<void()> f) {
  later_.push_back({engine_.clock().frameCount() + frames, std::move(f)});
}

// Writes the settings through the store's setter for the type each was read as. The first failed
// write ends the loop, and the settings written before it stay in the store.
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

// Returns false once the tour has failed, and true otherwise, even when no steps are left.
bool TourPlayer::beforeFrame() {
  if (failed()) return false;
  const double now = engine_.clock().timeAsDouble() + kTimeSlack;
  const std::uint64_t frame = engine_.clock().frameCount();
  if (!later_.empty()) {
    std::vector<Later> due;
    // Due follow-ups are moved out of the queue before any is called, because one of them may call
    // later() itself and so change `later_` during the walk. They are called in the order they
    // were queued.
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
    // The comparison is "at or before", so a step whose exact frame or time was skipped still
    // happens on the next call.
    const bool due = step.frame ? *step.frame <= frame : *step.at <= now;
    if (due && !perform(i)) return false;
  }
  return true;
}

// Ignores the steps' times and goes through the rest in file order, so a failing expectation is
// reported ahead of an input that stands after it.
bool TourPlayer::afterEnd() {
  if (failed()) return false;
  // Queued follow-ups belong to inputs of an application that has ended; they are dropped without
  // being called.
  later_.clear();
  for (std::size_t i = 0; i < tour_.steps.size(); ++i) {
    if (done_[i]) continue;
    if (!tour_.steps[i].isExpectation) {
      // Marked and counted as perform() would do it, so the count also includes the step that
      // failed.
      done_[i] = true;
      ++doneCount_;
      failure_ = describe(tour_.steps[i]) + ": the application had ended before this input";
      return false;
    }
    if (!perform(i)) return false;
  }
  return true;
}

namespace {
// The members a step may have besides those its shape declares. "target" is not among them, so an
// input that takes one must declare it.
constexpr std::string_view kInputMembers[] = {"at", "frame", "do"};
constexpr std::string_view kExpectationStepMembers[] = {"at", "frame", "expect"};

// What a JSON exception says, without the library's prefix; a parse error would quote the
// text it read, so it is only named.
std::string whatWentWrong(const nlohmann::json::exception& e) {
  if (dynamic_cast<const nlohmann::json::parse_error*>(&e) != nullptr) {
    return "a text in it could not be read as JSON";
  }
  // Cuts "[json.exception.type_error.302] type must be string" down to "type must be string". Text
  // without that prefix is kept whole.
  std::string_view what = e.what();
  if (const std::size_t end = what.find("] "); what.starts_with("[json.") && end != what.npos) {
    what.remove_prefix(end + 2);
  }
  return std::string(what);
}
}  // namespace

// An expectation is recognised by its key member, and registration order settles ties. For {"log":
// "x", "active": "y"} "log" wins, as it is registered first, and its shape then reports "active"
// as undeclared.
const TourPlayer::Registered* TourPlayer::expectationFor(const nlohmann::json& e) const {
  for (const Registered& entry : expectations_) {
    if (e.contains(entry.name)) return &entry;
  }
  return nullptr;
}

namespace {
// As Tour::parse leaves a step: "do" a name or "expect" an object. Steps made otherwise are
// refused before anything reads them.
bool wellFormed(const TourStep& step) {
  if (!step.body || !step.body->is_object()) return false;
  const auto member = step.body->find(step.isExpectation ? "expect" : "do");
  return member != step.body->end() &&
         (step.isExpectation ? member->is_object() : member->is_string());
}
}  // namespace

// An input's members lie in the step object itself, so one check against its shape covers them. An
// expectation's lie one level down, under "expect", so it takes two checks: the step and then the
// inner object. The lookups use what is registered at the time of the call, so the modules must
// have registered theirs before.
bool TourPlayer::checkStep(const TourStep& step, DataFaults& faults) const {
  const std::string at = jsonPath("/steps", step.index);
  if (!wellFormed(step)) {
    faults.add(at, "a step has either \"do\" (an input) or \"expect\" (an expectation)");
    return false;
  }
  const nlohmann::json& body = *step.body;
  if (step.isExpectation) {
    const std::size_t before = faults.size();
    // An empty shape declares nothing, so any member of the step besides the common ones is a
    // fault.
    StepShape().check(body, at, faults, "an expectation step", kExpectationStepMembers);
    const nlohmann::json& e = body["expect"];
    if (const Registered* entry = expectationFor(e)) {
      entry->shape.check(e, jsonPath(at, "expect"), faults,
                         "the \"" + entry->name + "\" expectation");
    } else {
      std::string known;
      for (const Registered& x : expectations_) known += (known.empty() ? "" : ", ") + x.name;
      faults.add(jsonPath(at, "expect"), "states no known expectation (" + known + ")");
    }
    return faults.size() == before;
  }
  const std::string name = body["do"].get<std::string>();
  const auto it = actions_.find(name);
  if (it == actions_.end()) {
    std::string known;
    for (const auto& [input, unused] : actions_) known += (known.empty() ? "" : ", ") + input;
    faults.add(jsonPath(at, "do"), "there is no input '" + name + "' (" + known + ")");
    return false;
  }
  return it->second.shape.check(body, at, faults, "the \"" + name + "\" input", kInputMembers);
}

bool TourPlayer::validate(DataFaults& faults) const {
  const std::size_t before = faults.size();
  // The result of each check is ignored on purpose, so that the faults of all steps are gathered
  // instead of the first step's alone.
  for (const TourStep& step : tour_.steps) checkStep(step, faults);
  return faults.size() == before;
}

Status TourPlayer::run(const TourStep& step) {
  // Told before the check, so a step that fails its shape is narrated too. wellFormed comes first
  // because the line already reads "expect" or "do". A click at frame 30 reads: tour 'menu' step 2
  // (frame 30): click "hub:Canvas/Play".
  if (narrator_ && wellFormed(step)) {
    std::string line = describe(step) + ": " +
                       (step.isExpectation ? "expect " + (*step.body)["expect"].dump()
                                           : (*step.body)["do"].get<std::string>());
    if (!step.isExpectation && step.body->contains("target"))
      line += " " + (*step.body)["target"].dump();
    narrator_(line);
  }
  // A player need not have been validated first: a step that does not fit fails here, before
  // its code reads it.
  DataFaults faults("");
  if (!checkStep(step, faults)) {
    // A failed check has added at least one fault to this fresh list, so front() exists.
    const DataFault& first = faults.all().front();
    std::string message = first.path + ": " + first.message;
    if (faults.size() > 1) message += " (and " + std::to_string(faults.size() - 1) + " more)";
    return Status::fail(message);
  }
  if (step.isExpectation) {
    const nlohmann::json& e = (*step.body)["expect"];
    // checkStep has just found this entry, so the pointer is not null; the same holds for the
    // action looked up below.
    const Registered& entry = *expectationFor(e);
    return entry.run(StepMembers(e, entry.shape, "the \"" + entry.name + "\" expectation"), *this);
  }
  const std::string name = (*step.body)["do"].get<std::string>();
  const Registered& entry = actions_.find(name)->second;
  // The StepMembers is a temporary that ends with this call. A function handed to later() must
  // copy the values it needs instead of holding a reference to it.
  return entry.run(StepMembers(*step.body, entry.shape, "the \"" + name + "\" input"), *this);
}

bool TourPlayer::perform(std::size_t index) {
  const TourStep& step = tour_.steps[index];
  // Marked done before it runs, so a step that fails or throws is not tried again.
  done_[index] = true;
  ++doneCount_;
  Status result = Status::ok();
  try {
    result = run(step);
  } catch (const StepShapeError& e) {
    result = Status::fail(e.what());
  } catch (const nlohmann::json::exception& e) {
    result = Status::fail("the step could not be performed: " + whatWentWrong(e));
  }
  if (!result) {
    failure_ = describe(step) + ": " + result.error();
    return false;
  }
  return true;
}

// The functions below capture nothing and work on the player they are given. Each looks at the
// state once, when its step is due, and does not wait for it to come true.
void TourPlayer::addOwnExpectations() {
  // {"log": "text"}: a line with exactly that text was logged since the tour began.
  addExpectation("log", StepShape().required("log", MemberKind::text()),
                 [](const StepMembers& e, TourPlayer& p) {
                   const std::string text = e.text("log");
                   if (p.capture_.contains(text)) return Status::ok();
                   // back() must not be called on an empty list, hence the separate wording when
                   // nothing has been logged.
                   std::string last = p.capture_.lines().empty()
                                          ? "nothing"
                                          : "'" + p.capture_.lines().back().text + "'";
                   return Status::fail("expected the log line '" + text +
                                       "', but it has not appeared (last line: " + last + ")");
                 });
  // {"active": path, "is": true}
  addExpectation(
      "active",
      StepShape().required("active", MemberKind::path()).optional("is", MemberKind::flag()),
      [](const StepMembers& e, TourPlayer& p) {
        const std::string path = e.text("active");
        const bool wanted = e.flag("is", true);
        SceneObject* o = p.findObject(path);
        // A missing object counts as inactive, so {"active": path, "is": false} also passes when
        // nothing has that path. Only the message tells the two cases apart.
        const bool active = o != nullptr && o->activeInHierarchy();
        if (active == wanted) return Status::ok();
        const std::string seen = o == nullptr ? "there is no such object"
                                 : active     ? "it is active"
                                              : "it is inactive";
        return Status::fail("expected '" + path + "' to be " + (wanted ? "active" : "inactive") +
                            ", but " + seen);
      });
  // {"field": path, "component": type, "name": field, "equals": value as scene data writes it}
  addExpectation(
      "field",
      StepShape()
          .required("field", MemberKind::path())
          .required("component", MemberKind::text())
          .required("name", MemberKind::text())
          .required("equals", MemberKind::anything()),
      [](const StepMembers& e, TourPlayer& p) {
        const std::string path = e.text("field");
        SceneObject* o = p.findObject(path);
        if (o == nullptr)
          return Status::fail("expected an object '" + path + "', but there is none");
        const std::string typeName = e.text("component");
        const std::string fieldName = e.text("name");
        const Registry& registry = p.engine_.registry();
        Component* target = nullptr;
        // Takes the first component whose registered type name is exactly the one given.
        // Components whose type the registry does not know are passed over.
        for (const auto& c : o->components()) {
          const TypeInfo* t = registry.typeOf(*c);
          if (t != nullptr && t->name == typeName) {
            target = c.get();
            break;
          }
        }
        if (target == nullptr)
          return Status::fail("'" + path + "' has no component '" + typeName + "'");
        // typeOf cannot be null here, because `target` was chosen by its registered type.
        const FieldInfo* field = registry.typeOf(*target)->field(fieldName);
        if (field == nullptr)
          return Status::fail("'" + typeName + "' has no field '" + fieldName + "'");
        DataFaults faults("tour");
        TourReferences references(p);
        JsonValueReader reader(registry, references, faults);
        Value expected;
        // "equals" was declared as anything() since its type depends on the field; only now, with
        // the field's description at hand, is it converted. A value that does not fit fails the
        // step before the field is read.
        if (!reader.read(e.raw("equals"), *field->desc, "/equals", expected)) {
          return Status::fail("the expected value does not fit: " + faults.all().front().message);
        }
        const Value actual = field->get(*target);
        // The order of the arguments matters: the expected value comes second and sets the
        // tolerance.
        if (sameValue(actual, expected)) return Status::ok();
        return Status::fail("expected " + typeName + "." + fieldName + " of '" + path + "' to be " +
                            show(expected) + ", but it is " + show(actual));
      });
  // {"enabled": path, "component": type, "is": true}
  addExpectation("enabled",
                 StepShape()
                     .required("enabled", MemberKind::path())
                     .required("component", MemberKind::text())
                     .optional("is", MemberKind::flag()),
                 [](const StepMembers& e, TourPlayer& p) {
                   const std::string path = e.text("enabled");
                   const std::string typeName = e.text("component");
                   const bool wanted = e.flag("is", true);
                   SceneObject* o = p.findObject(path);
                   // Unlike "active", a missing object fails here even with "is": false, and so
                   // does a missing component further down.
                   if (o == nullptr)
                     return Status::fail("expected an object '" + path + "', but there is none");
                   for (const auto& c : o->components()) {
                     const TypeInfo* t = p.engine_.registry().typeOf(*c);
                     if (t == nullptr || t->name != typeName) continue;
                     // The first component of that type decides; later ones of the same type are
                     // not looked at.
                     if (c->enabled() == wanted) return Status::ok();
                     return Status::fail("expected " + typeName + " of '" + path + "' to be " +
                                         (wanted ? "enabled" : "disabled") + ", but it is " +
                                         (c->enabled() ? "enabled" : "disabled"));
                   }
                   return Status::fail("'" + path + "' has no component '" + typeName + "'");
                 });
  // {"scene": name, "loaded": true}
  addExpectation(
      "scene",
      StepShape().required("scene", MemberKind::text()).optional("loaded", MemberKind::flag()),
      [](const StepMembers& e, TourPlayer& p) {
        const std::string name = e.text("scene");
        const bool wanted = e.flag("loaded", true);
        // A name for which no scene is found counts as not loaded, so "loaded": false passes for a
        // misspelt scene name as well.
        const bool loaded = p.engine_.scenes().findByName(name) != nullptr;
        if (loaded == wanted) return Status::ok();
        return Status::fail("expected the scene '" + name + "' to be " +
                            (wanted ? "loaded" : "unloaded") + ", but it is " +
                            (loaded ? "loaded" : "not loaded"));
      });
  // {"activeScene": name}
  addExpectation("activeScene", StepShape().required("activeScene", MemberKind::text()),
                 [](const StepMembers& e, TourPlayer& p) {
                   const std::string name = e.text("activeScene");
                   const Scene* active = p.engine_.scenes().activeScene();
                   // Having no active scene is a failure of its own, reported as "none".
                   if (active != nullptr && active->name() == name) return Status::ok();
                   return Status::fail("expected the active scene to be '" + name +
                                       "', but it is " +
                                       (active ? "'" + active->name() + "'" : std::string("none")));
                 });
  // {"setting": key, "present": true}
  addExpectation(
      "setting",
      StepShape().required("setting", MemberKind::text()).optional("present", MemberKind::flag()),
      [](const StepMembers& e, TourPlayer& p) {
        const std::string key = e.text("setting");
        const bool wanted = e.flag("present", true);
        // Only the presence of the key is tested, not its value.
        const bool present = p.engine_.settings().hasKey(key);
        if (present == wanted) return Status::ok();
        return Status::fail("expected the setting '" + key + "' to be " +
                            (wanted ? "present" : "gone") + ", but it is " +
                            (present ? "present" : "absent"));
      });
  // {"running": false}: whether the application is still running.
  addExpectation("running", StepShape().required("running", MemberKind::flag()),
                 [](const StepMembers& e, TourPlayer& p) {
                   // This flag is required and so needs no fallback. A step expecting false that
                   // falls due while the engine still runs fails at once; give it a time after the
                   // expected end, so that afterEnd() checks it.
                   const bool wanted = e.flag("running");
                   if (p.engine_.isRunning() == wanted) return Status::ok();
                   return Status::fail(std::string("expected the application to be ") +
                                       (wanted ? "running" : "ended"));
                 });
}

}  // namespace platform
