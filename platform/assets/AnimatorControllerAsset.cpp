/*
 * Builds an AnimatorController from JSON by reading parameters, states, transitions and the entry,
 * in that order. One reader object fills the controller and remembers the names it has accepted,
 * so that each later section can be checked against the earlier ones. Reading goes on after a bad
 * item, so a single load can report several faults. The controller is handed out only when the
 * fault list is empty and its own validate() agrees; otherwise the result is null.
 */
#include "platform/assets/AnimatorControllerAsset.h"

#include <filesystem>
#include <map>
#include <set>

#include "platform/assets/detail/JsonFields.h"
#include "platform/core/registry/ValueCodec.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

using nlohmann::json;

namespace {

// Hands each item of the list to `read` together with the item's own JSON path. An absent list
// passes as an empty one, while a value that is not a list is a fault.
template <class F>
bool forEachItem(const json* list, const std::string& path, DataFaults& faults, F read) {
  if (list == nullptr) return true;
  if (!list->is_array()) {
    faults.add(path, "expects a list, not " + describeJson(*list));
    return false;
  }
  bool ok = true;
  // `read` stands to the left of && so that it runs even when an earlier item failed. With ok
  // first, the faults of the items after a bad one would go unreported.
  for (std::size_t i = 0; i < list->size(); ++i) ok = read((*list)[i], jsonPath(path, i)) && ok;
  return ok;
}

class ControllerReader {
 public:
  ControllerReader(AnimatorController& controller, AssetDatabase& assets, DataFaults& faults)
      : c_(controller), assets_(assets), faults_(faults) {}

  // Adds the parameter only once its name, kind and default have all been read. A refused one is
  // missing from kinds_, so a condition that names it gets a fault of its own. A repeated name is
  // not refused at this point: the later kind replaces the earlier in kinds_, and both entries go
  // into the controller.
  bool parameter(const json& j, const std::string& path) {
    detail::FieldSet f(j, path, faults_, {"name", "kind", "default"}, "a parameter");
    AnimatorParameter p;
    int kind = 0;
    // The order matters: require() must pass before the pointer from find() is dereferenced.
    if (!f.require("name") || !f.require("kind") ||
        !detail::readString(*f.find("name"), f.path("name"), faults_, p.name) ||
        !detail::readName(*f.find("kind"), f.path("kind"), {"Bool", "Trigger", "Float", "Int"},
                          faults_, kind)) {
      return false;
    }
    // The number from readName is cast straight to the enum, so the list of names above must keep
    // the order of ParameterKind.
    p.kind = static_cast<ParameterKind>(kind);
    if (const json* d = f.find("default")) {
      const std::string at = f.path("default");
      bool ok = true;
      switch (p.kind) {
        case ParameterKind::Bool:
          ok = detail::readBool(*d, at, faults_, p.defaultBool);
          break;
        case ParameterKind::Float:
          ok = detail::readFloat(*d, at, faults_, p.defaultFloat);
          break;
        case ParameterKind::Int:
          ok = detail::readInt(*d, at, faults_, p.defaultInt);
          break;
        case ParameterKind::Trigger:
          faults_.add(at, "a trigger has no default: it always starts unset");
          ok = false;
          break;
      }
      if (!ok) return false;
    }
    kinds_[p.name] = p.kind;
    c_.parameters.push_back(std::move(p));
    return true;
  }

  // Name, clip, speed and time parameter are read into a local state that joins the controller
  // only if all of them are good. Only the name is required; a state without a clip keeps an empty
  // reference.
  bool state(const json& j, const std::string& path) {
    static const TypeDescPtr clipDesc = ValueCodec<Ref<AnimationClip>>::desc();
    detail::FieldSet f(j, path, faults_, {"name", "clip", "speed", "timeParameter"}, "a state");
    AnimatorState s;
    if (!f.require("name") ||
        !detail::readString(*f.find("name"), f.path("name"), faults_, s.name)) {
      return false;
    }
    bool ok = true;
    if (const json* clip = f.find("clip")) {
      Ref<Object> ref;
      ok = detail::readAsset(*clip, f.path("clip"), *clipDesc, assets_, faults_, ref) && ok;
      s.clip = ref.as<AnimationClip>();
    }
    if (const json* speed = f.find("speed")) {
      ok = detail::readFloat(*speed, f.path("speed"), faults_, s.speed) && ok;
    }
    if (const json* t = f.find("timeParameter")) {
      ok = detail::readString(*t, f.path("timeParameter"), faults_, s.timeParameter) && ok;
      // ok also covers the clip and the speed, so the time parameter of a state already refused is
      // not queued for the later check.
      if (ok) {
        timeParameters_.emplace_back(s.timeParameter, f.path("timeParameter"));
      }
    }
    if (!ok) return false;
    // Only accepted states are recorded, so a transition to a refused state is reported as naming
    // no state.
    states_.insert(s.name);
    c_.states.push_back(std::move(s));
    return true;
  }

  // Relies on every state having been read already, which lets a transition name a state from
  // anywhere in the list. Conditions gather in the local `t`, so a refused transition takes them
  // with it.
  bool transition(const json& j, const std::string& path) {
    detail::FieldSet f(j, path, faults_,
                       {"from", "any", "to", "conditions", "exitTime", "canTransitionToSelf"},
                       "a transition");
    if (!f.isObject()) return false;
    AnimatorTransition t;
    bool ok = true;
    if (const json* any = f.find("any")) {
      ok = detail::readBool(*any, f.path("any"), faults_, t.fromAnyState) && ok;
    }
    const json* from = f.find("from");
    // "any": true excludes "from"; "any": false counts the same as leaving it out, and "from" is
    // then required.
    if (t.fromAnyState && from != nullptr) {
      faults_.add(f.path("from"), "a transition from any state names no \"from\"");
      ok = false;
    } else if (!t.fromAnyState) {
      // The chain stops at its first failure: `from` is dereferenced only when present, and looked
      // up only when it was read. The earlier ok comes last so that it cannot skip these checks.
      ok = f.require("from") && detail::readString(*from, f.path("from"), faults_, t.from) &&
           knownState(t.from, f.path("from")) && ok;
    }
    ok = f.require("to") && detail::readString(*f.find("to"), f.path("to"), faults_, t.to) &&
         knownState(t.to, f.path("to")) && ok;
    ok = forEachItem(f.find("conditions"), f.path("conditions"), faults_,
                     [&](const json& c, const std::string& at) { return condition(c, at, t); }) &&
         ok;
    if (const json* e = f.find("exitTime")) {
      // Goes through a local so that t.exitTime is touched only by a value that was read well.
      float exit = 0;
      if (detail::readFloat(*e, f.path("exitTime"), faults_, exit)) {
        t.exitTime = exit;
      } else {
        ok = false;
      }
    }
    if (const json* self = f.find("canTransitionToSelf")) {
      ok = detail::readBool(*self, f.path("canTransitionToSelf"), faults_, t.canTransitionToSelf) &&
           ok;
    }
    if (!ok) return false;
    c_.transitions.push_back(std::move(t));
    return true;
  }

  // Names are checked where they stand, so a fault points at the member that is wrong.
  bool knownState(const std::string& name, const std::string& path) {
    if (states_.count(name) != 0) return true;
    faults_.add(path, "there is no state '" + name + "'");
    return false;
  }

  // Reports every queued time parameter that is undeclared or of the wrong kind. With "time"
  // declared as Int, a state using it gets "'time' is not a Float parameter" at its own
  // timeParameter member.
  bool timeParametersKnown() {
    bool ok = true;
    for (const auto& [name, path] : timeParameters_) {
      auto it = kinds_.find(name);
      if (it == kinds_.end()) {
        faults_.add(path, "there is no parameter '" + name + "'");
        ok = false;
      } else if (it->second != ParameterKind::Float) {
        faults_.add(path, "'" + name + "' is not a Float parameter");
        ok = false;
      }
    }
    return ok;
  }

 private:
  // Needs kinds_ filled beforehand. An absent mode or threshold leaves the default of
  // AnimatorCondition.
  bool condition(const json& j, const std::string& path, AnimatorTransition& t) {
    detail::FieldSet f(j, path, faults_, {"parameter", "mode", "threshold"}, "a condition");
    AnimatorCondition c;
    if (!f.require("parameter") ||
        !detail::readString(*f.find("parameter"), f.path("parameter"), faults_, c.parameter)) {
      return false;
    }
    if (kinds_.count(c.parameter) == 0) {
      faults_.add(f.path("parameter"), "there is no parameter '" + c.parameter + "'");
      return false;
    }
    if (const json* m = f.find("mode")) {
      int mode = 0;
      if (!detail::readName(*m, f.path("mode"),
                            {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"}, faults_,
                            mode)) {
        return false;
      }
      // As with parameter kinds, the names above must follow the order of ConditionMode.
      c.mode = static_cast<ConditionMode>(mode);
    }
    if (const json* th = f.find("threshold")) {
      if (!detail::readFloat(*th, f.path("threshold"), faults_, c.threshold)) return false;
    }
    t.conditions.push_back(std::move(c));
    return true;
  }

  AnimatorController& c_;
  AssetDatabase& assets_;
  DataFaults& faults_;
  std::map<std::string, ParameterKind, std::less<>> kinds_;
  std::set<std::string, std::less<>> states_;
  // Kept with its path so that the check after the states can still point at the member.
  std::vector<std::pair<std::string, std::string>> timeParameters_;  // name, where
};

}  // namespace

std::unique_ptr<Object> loadAnimatorControllerAsset(const json& fields, const std::string& at,
                                                    AssetDatabase& assets, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults, {"parameters", "states", "transitions", "entry"},
                     "an animator controller");
  if (!f.isObject()) return nullptr;
  // The controller is named after its file without folder or extension: "controllers/door.json"
  // gives "door".
  auto controller =
      std::make_unique<AnimatorController>(std::filesystem::path(faults.file()).stem().string());
  ControllerReader reader(*controller, assets, faults);
  // Parameters and states first: transitions and the entry name them.
  bool ok =
      forEachItem(f.find("parameters"), f.path("parameters"), faults,
                  [&](const json& j, const std::string& p) { return reader.parameter(j, p); });
  ok = forEachItem(f.find("states"), f.path("states"), faults,
                   [&](const json& j, const std::string& p) { return reader.state(j, p); }) &&
       ok;
  ok = reader.timeParametersKnown() && ok;
  ok = forEachItem(f.find("transitions"), f.path("transitions"), faults,
                   [&](const json& j, const std::string& p) { return reader.transition(j, p); }) &&
       ok;
  if (const json* e = f.find("entry")) {
    ok = detail::readString(*e, f.path("entry"), faults, controller->entryState) &&
         reader.knownState(controller->entryState, f.path("entry")) && ok;
  }
  // The list is asked as well as ok, so a fault added without a false return also refuses the
  // controller.
  if (!ok || !faults.empty()) return nullptr;
  // validate() sees only a controller whose parts were all read, and its error is put at the path
  // of the whole asset.
  if (Status s = controller->validate(); !s) {
    faults.add(at, s.error());
    return nullptr;
  }
  return controller;
}

}  // namespace platform
