/*
 * Registers the checks a tour can make on the state of the running app. Each one pairs a shape,
 * which fixes the members a step may carry, with a function that finds the object, component or
 * service, compares the actual value with the wanted one and returns a Status. A failure names
 * both values, so that a failed tour can be understood from its log. The small helpers at the top
 * find components by path and define how closely numbers must agree. The checks written here keep
 * nothing between calls: they read the engine afresh each time, and where several members are
 * given they report the first that does not match.
 */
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
using platform::MemberKind;
using platform::Status;
using platform::StepMembers;
using platform::StepShape;

namespace {

// The component of type T on the object at `key`, the `index`-th one when there are several.
template <class T>
Status componentAt(const StepMembers& e, const char* key, platform::TourPlayer& p, T*& out) {
  // T is deduced from the pointer the caller passes as out, so declaring an Animator* or a
  // Renderer* is what chooses the kind of component. The pointer is set only on success, and
  // callers return the failure before using it.
  const std::string path = e.text(key);
  platform::SceneObject* o = p.findObject(path);
  if (o == nullptr) return Status::fail("expected an object '" + path + "', but there is none");
  const auto all = o->getComponents<T>();
  // Counts from 0 among the components of type T only, in the order getComponents gives them. The
  // cast to an unsigned type relies on the shape admitting no negative count.
  const std::size_t index = static_cast<std::size_t>(e.whole("index", 0));
  // This also covers an object with no such component: the default index 0 is not below a size of
  // 0, and the message then says that it has 0.
  if (index >= all.size()) {
    return Status::fail("'" + path + "' has " + std::to_string(all.size()) + " such component(s)");
  }
  out = all[index];
  return Status::ok();
}

// An expectation about a component of the object at `key`: the path, and "index" to pick one
// of several.
StepShape onComponent(const char* key) {
  // The result is a shape to build on: callers chain their own members onto it. Expectations that
  // use it should fetch their component with componentAt, which is what reads "index".
  return StepShape().required(key, MemberKind::path()).optional("index", MemberKind::count());
}

// The tolerance is 1e-4 of the wanted value b, but never less than 1e-4 itself. For a wanted 60 it
// is 0.006, and for 0.5 or 0 it is 0.0001, so a wanted 0 need not be met exactly. Only b sets the
// scale, so pass the expected value second. If either value is NaN the comparison is false, which
// the "referenced" check makes use of.
bool near(float a, float b) {
  return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b));
}

// Prints six decimals, so 0.5 appears as 0.500000. Values that differ by less than that can look
// equal in a message even though the comparison told them apart.
std::string shown(float v) {
  return std::to_string(v);
}

MemberKind vec3Kind() {
  return MemberKind::numbers(3).describedAs("[x, y, z]");
}

// Falls back to the zero vector when the member does not hold three numbers. Zero is also a valid
// expectation, so callers ask has() before they read an optional vector.
platform::Vec3 vec3Of(const StepMembers& e, std::string_view name) {
  const std::vector<float> v = e.numbers(name);
  return v.size() == 3 ? platform::Vec3(v[0], v[1], v[2]) : platform::Vec3(0.0f);
}

std::string shown(platform::Vec3 v) {
  return "[" + shown(v.x) + ", " + shown(v.y) + ", " + shown(v.z) + "]";
}

}  // namespace

// Adds every expectation to the player; the functions run later, when a tour reaches such a step.
// In the shapes, together(a, b) means that a needs b but not the reverse, which is why a pair that
// must appear as one is stated in both directions.
void addTourExpectations(platform::TourPlayer& player) {
  // {"animator": path, "parameter": "Reverse", "equals": true | 0.5}; {"animator": path, "speed":
  // 0}
  player.addExpectation(
      "animator",
      onComponent("animator")
          .optional("speed", MemberKind::number())
          .optional("parameter", MemberKind::text())
          .optional("equals", MemberKind::anyOf({MemberKind::flag(), MemberKind::number()}))
          .exactlyOneOf({"speed", "parameter"})
          .together("parameter", "equals")
          .together("equals", "parameter"),
      [](const StepMembers& e, platform::TourPlayer& p) {
        platform::Animator* animator = nullptr;
        if (Status s = componentAt(e, "animator", p, animator); !s) return s;
        const std::string path = e.text("animator");
        // The shape lets through either "speed" or "parameter", never both, so once this branch is
        // passed "parameter" is present, and "equals" with it.
        if (e.has("speed")) {
          const float wanted = e.number("speed");
          if (near(animator->speed(), wanted)) return Status::ok();
          return Status::fail("expected the animator of '" + path + "' to run at speed " +
                              shown(wanted) + ", but its speed is " + shown(animator->speed()));
        }
        const std::string name = e.text("parameter");
        const json& wanted = e.raw("equals");
        // The type of "equals" in the tour decides how the parameter is read: true or false asks
        // for a bool or trigger, a number for a float. Writing 1 in place of true would therefore
        // read a different kind of parameter.
        if (wanted.is_boolean()) {
          // Bools and triggers are both written as true or false in a tour, so either one being
          // set counts as true. To match false, both have to be unset.
          const bool actual = animator->getBool(name) || animator->getTrigger(name);
          if (actual == wanted.get<bool>()) return Status::ok();
          return Status::fail("expected \"" + name + "\" of the animator of '" + path + "' to be " +
                              (wanted.get<bool>() ? "true" : "false") + ", but it is " +
                              (actual ? "true" : "false"));
        }
        const float actual = animator->getFloat(name);
        if (near(actual, wanted.get<float>())) return Status::ok();
        return Status::fail("expected \"" + name + "\" of the animator of '" + path + "' to be " +
                            shown(wanted.get<float>()) + ", but it is " + shown(actual));
      });

  // {"audio": path, "playing": true}, {"audio": path, "muted": false}, {"audio": path, "time":
  // 1.25, "within": 0.02} (seconds into the clip; "within" defaults to 1e-4 of it); "index"
  // picks a source.
  player.addExpectation(
      "audio",
      onComponent("audio")
          .optional("playing", MemberKind::flag())
          .optional("muted", MemberKind::flag())
          .optional("time", MemberKind::number().describedAs("seconds"))
          .optional("within", MemberKind::number().describedAs("seconds"))
          .exactlyOneOf({"playing", "muted", "time"})
          .together("within", "time"),
      [](const StepMembers& e, platform::TourPlayer& p) {
        platform::AudioSource* source = nullptr;
        if (Status s = componentAt(e, "audio", p, source); !s) return s;
        const std::string path = e.text("audio");
        if (e.has("playing")) {
          const bool wanted = e.flag("playing");
          if (source->isPlaying() == wanted) return Status::ok();
          return Status::fail("expected the audio source of '" + path + "' to be " +
                              (wanted ? "playing" : "silent") + ", but it is " +
                              (source->isPlaying() ? "playing" : "not playing"));
        }
        if (e.has("muted")) {
          const bool wanted = e.flag("muted");
          if (source->mute() == wanted) return Status::ok();
          return Status::fail("expected the audio source of '" + path + "' to be " +
                              (wanted ? "muted" : "audible") + ", but it is " +
                              (source->mute() ? "muted" : "not muted"));
        }
        // Exactly one of "playing", "muted" and "time" is present, so with the first two ruled out
        // this has to be "time".
        const float wanted = e.number("time");
        const float actual = source->time();
        // "within" is an absolute number of seconds: for 1.25 within 0.02, a source at 1.265
        // passes and one at 1.28 does not. Without it the margin at 1.25 is only 0.000125 s, which
        // suits a stopped or paused clip better than a running one.
        const bool close = e.has("within") ? std::fabs(actual - wanted) <= e.number("within")
                                           : near(actual, wanted);
        if (close) return Status::ok();
        return Status::fail("expected the audio source of '" + path + "' at " + shown(wanted) +
                            " s, but it is at " + shown(actual) + " s");
      });

  // {"pose": path, "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y,
  //  z] (local), "local": false, "tolerance": 0.001 (world units), "degrees": 0.01}: where an
  // object stands and how it is turned, in the world unless "local", its own scale, and with
  // "forward" and "up" its world axes; each may be left out.
  player.addExpectation(
      "pose",
      StepShape()
          .required("pose", MemberKind::path())
          .optional("position", vec3Kind())
          .optional("rotation",
                    MemberKind::numbers(3).describedAs("Euler angles [x, y, z] in degrees"))
          .optional("scale", vec3Kind())
          .optional("forward", vec3Kind())
          .optional("up", vec3Kind())
          .optional("local", MemberKind::flag())
          .optional("tolerance", MemberKind::number())
          .optional("degrees", MemberKind::number())
          .atLeastOneOf({"position", "rotation", "scale", "forward", "up"}),
      [](const StepMembers& e, platform::TourPlayer& p) {
        const std::string path = e.text("pose");
        platform::SceneObject* o = p.findObject(path);
        if (o == nullptr)
          return Status::fail("expected an object '" + path + "', but there is none");
        // "local" changes how position and rotation are read. The scale is the object's own in
        // either case, and the axes are world axes in either case.
        const bool local = e.flag("local", false);
        // One tolerance serves position, scale and axes, as a straight-line distance between two
        // vectors and not per coordinate. An object that is off by (0.003, 0.004, 0) is 0.005
        // away, which fails with the default 0.001 and passes with 0.01.
        const float tolerance = e.number("tolerance", 1e-3f);
        const float degrees = e.number("degrees", 1e-2f);
        const platform::Transform& t = o->transform();
        const std::string where = local ? " locally" : "";
        if (e.has("position")) {
          const platform::Vec3 wanted = vec3Of(e, "position");
          const platform::Vec3 actual = local ? t.localPosition() : t.position();
          if (glm::length(actual - wanted) > tolerance) {
            return Status::fail("expected '" + path + "' to stand" + where + " at " +
                                shown(wanted) + ", but it stands at " + shown(actual));
          }
        }
        if (e.has("rotation")) {
          const platform::Vec3 wanted = vec3Of(e, "rotation");
          const platform::Quat actual = local ? t.localRotation() : t.rotation();
          // The two rotations are compared as a single angle between them and not as three Euler
          // numbers, because different triples can describe the same turn. The message still
          // prints Euler angles for the reader, so the printed triples may look further apart than
          // the angle that decided the matter.
          const float off = platform::angleBetween(actual, platform::fromEuler(wanted));
          if (off > degrees) {
            return Status::fail("expected '" + path + "' to be turned" + where + " by " +
                                shown(wanted) + ", but it is turned by " +
                                shown(platform::toEuler(actual)) + " (" + shown(off) +
                                " degrees off)");
          }
        }
        if (e.has("scale")) {
          const platform::Vec3 wanted = vec3Of(e, "scale");
          const platform::Vec3 actual = t.localScale();
          if (glm::length(actual - wanted) > tolerance) {
            return Status::fail("expected '" + path + "' to be scaled by " + shown(wanted) +
                                ", but it is scaled by " + shown(actual));
          }
        }
        // Its world axes.
        for (const char* axis : {"forward", "up"}) {
          if (!e.has(axis)) continue;
          const platform::Vec3 wanted = vec3Of(e, axis);
          // The name is wrapped in a string_view because comparing two const char pointers would
          // compare addresses and not text.
          const platform::Vec3 actual = std::string_view(axis) == "forward" ? t.forward() : t.up();
          if (glm::length(actual - wanted) > tolerance) {
            return Status::fail("expected '" + path + "' to have its " + axis + " axis along " +
                                shown(wanted) + ", but it is along " + shown(actual));
          }
        }
        return Status::ok();
      });

  // {"animatorState": path, "equals": "Rating3_f1"}: the state the animator is playing.
  player.addExpectation(
      "animatorState",
      onComponent("animatorState")
          .required("equals", MemberKind::text().describedAs("the name of a state")),
      [](const StepMembers& e, platform::TourPlayer& p) {
        platform::Animator* animator = nullptr;
        if (Status s = componentAt(e, "animatorState", p, animator); !s) return s;
        const std::string wanted = e.text("equals");
        // The name is compared whole and with its case, so "rating3_f1" would not match
        // "Rating3_f1".
        const std::string actual(animator->currentStateName());
        if (actual == wanted) return Status::ok();
        return Status::fail("expected the animator of '" + e.text("animatorState") +
                            "' to play \"" + wanted + "\", but it plays \"" + actual + "\"");
      });

  // {"referenced": path, "component": "CamController", "via": "MobileCamera", "name": "Moving",
  //  "equals": true}: a field of the object (often a settings asset) that a component's
  // reference field points to; "equals" is a bool, a number or a string.
  player.addExpectation(
      "referenced",
      StepShape()
          .required("referenced", MemberKind::path())
          .required("component", MemberKind::text())
          .required("via", MemberKind::text())
          .required("name", MemberKind::text())
          .required("equals", MemberKind::anyOf(
                                  {MemberKind::flag(), MemberKind::number(), MemberKind::text()})),
      [](const StepMembers& e, platform::TourPlayer& p) {
        // The check takes two hops through the registry: from the object to the component called
        // "component", through its field "via" to another object, and then to that object's field
        // "name". Each hop can fail and has its own message, so a failure tells which of the names
        // did not lead anywhere.
        const std::string path = e.text("referenced");
        const std::string typeName = e.text("component");
        const std::string via = e.text("via");
        const std::string name = e.text("name");
        platform::SceneObject* o = p.findObject(path);
        if (o == nullptr)
          return Status::fail("expected an object '" + path + "', but there is none");
        const platform::Registry& registry = p.engine().registry();
        const platform::Component* component = nullptr;
        // Takes the first component whose registered type has exactly this name. Components whose
        // type the registry does not know are passed over, and there is no "index" here to choose
        // a later one.
        for (const auto& c : o->components()) {
          const platform::TypeInfo* t = registry.typeOf(*c);
          if (t != nullptr && t->name == typeName) {
            component = c.get();
            break;
          }
        }
        if (component == nullptr)
          return Status::fail("'" + path + "' has no component '" + typeName + "'");
        // typeOf cannot be null here, since the loop above accepted the component only after
        // finding its type.
        const platform::FieldInfo* reference = registry.typeOf(*component)->field(via);
        if (reference == nullptr)
          return Status::fail("'" + typeName + "' has no field '" + via + "'");
        // The value stays in a named local because the pointer taken from it on the next line is
        // used until the end of the check.
        const platform::Value held = reference->get(*component);
        const auto* target = held.get<platform::Ref<platform::Object>>();
        // Two cases end here: the field does not hold an object reference at all, or it holds one
        // that is empty. Both must be ruled out before the double dereference below.
        if (target == nullptr || !*target)
          return Status::fail(typeName + "." + via + " of '" + path + "' refers to nothing");
        const platform::TypeInfo* targetType = registry.typeOf(**target);
        // The type is looked up from the object the reference points to, so fields are found on
        // what is really there. An object of an unregistered type is reported like one that lacks
        // the field.
        const platform::FieldInfo* field =
            targetType != nullptr ? targetType->field(name) : nullptr;
        if (field == nullptr)
          return Status::fail("what " + typeName + "." + via + " refers to has no field '" + name +
                              "'");
        const platform::Value actual = field->get(**target);
        const json& wanted = e.raw("equals");
        const std::string what = typeName + "." + via + "." + name + " of '" + path + "'";
        // The JSON type of "equals" selects the comparison, and the field has to hold a matching
        // type. Expecting true of a field that stores the number 1 fails with "not a bool".
        if (wanted.is_boolean()) {
          const bool* b = actual.get<bool>();
          if (b != nullptr && *b == wanted.get<bool>()) return Status::ok();
          return Status::fail("expected " + what + " to be " +
                              (wanted.get<bool>() ? "true" : "false") + ", but it is " +
                              (b == nullptr ? "not a bool"
                               : *b         ? "true"
                                            : "false"));
        }
        if (wanted.is_number()) {
          const float* f = actual.get<float>();
          const int* i = actual.get<int>();
          // Whole-number fields are compared as floats, so a stored int 3 matches an expected 3. A
          // field that is neither float nor int becomes NaN, which is near to nothing, so the
          // check fails and the message shows a NaN as the actual value.
          const float value = f != nullptr ? *f : i != nullptr ? static_cast<float>(*i) : NAN;
          if (near(value, wanted.get<float>())) return Status::ok();
          return Status::fail("expected " + what + " to be " + shown(wanted.get<float>()) +
                              ", but it is " + shown(value));
        }
        const std::string* text = actual.get<std::string>();
        // The shape admits a flag, a number or a text, and the first two have returned by now, so
        // reading "equals" as a string is sound.
        if (text != nullptr && *text == wanted.get<std::string>()) return Status::ok();
        return Status::fail("expected " + what + " to be \"" + wanted.get<std::string>() +
                            "\", but it is " +
                            (text == nullptr ? "not a text" : "\"" + *text + "\""));
      });

  // {"exists": path, "is": false}: whether an object of that path is in an open scene, active
  // or not; "active" cannot tell a destroyed object from a hidden one.
  player.addExpectation(
      "exists",
      StepShape().required("exists", MemberKind::path()).optional("is", MemberKind::flag()),
      [](const StepMembers& e, platform::TourPlayer& p) {
        const std::string path = e.text("exists");
        const bool wanted = e.flag("is", true);
        const platform::SceneObject* o = p.findObject(path);
        // Passes when presence and expectation agree, so "is": false succeeds exactly when the
        // path finds nothing. An inactive object still counts as existing.
        if ((o != nullptr) == wanted) return Status::ok();
        if (wanted) return Status::fail("expected an object '" + path + "', but there is none");
        // The object can be dereferenced here: the two sides disagreed and none was wanted, so
        // there must be one.
        return Status::fail("expected no object '" + path + "', but there is one (" +
                            (o->activeInHierarchy() ? "active" : "inactive") + ")");
      });

  // {"frameRate": 60}: the application's target frame rate (-1, the platform's default).
  player.addExpectation(
      "frameRate",
      StepShape().required("frameRate",
                           MemberKind::whole().describedAs("a whole number of frames per second")),
      [](const StepMembers& e, platform::TourPlayer& p) {
        // The kind has no bounds, unlike a count, so that a tour can also expect -1.
        const int wanted = e.whole("frameRate");
        const int actual = p.engine().clock().targetFrameRate();
        if (actual == wanted) return Status::ok();
        return Status::fail("expected a target frame rate of " + std::to_string(wanted) +
                            ", but it is " + std::to_string(actual));
      });

  // {"logCount": "text of a line", "equals": 2}: how many times that exact line was logged.
  player.addExpectation(
      "logCount",
      StepShape()
          .required("logCount", MemberKind::text().describedAs("the text of a line"))
          .required("equals", MemberKind::count()),
      [](const StepMembers& e, platform::TourPlayer& p) {
        const std::string text = e.text("logCount");
        // The count may be 0, which states that the line was not logged up to this step. The
        // comparison is exact, so a line logged three times fails an expected 2.
        const std::size_t wanted = static_cast<std::size_t>(e.whole("equals"));
        const std::size_t actual = p.log().count(text);
        if (actual == wanted) return Status::ok();
        return Status::fail("expected the log line '" + text + "' " + std::to_string(wanted) +
                            " time(s), but it appeared " + std::to_string(actual) + " time(s)");
      });

  // {"arFlags": {"loaded": true, "working": false, "lostQueued": false, "appIsPaused": false}}:
  // the AR level loader's process-wide flags; only the flags named are checked.
  constexpr const char* kArFlags[] = {"appIsPaused", "loaded", "lostQueued", "working"};
  // The shape is built in a loop over the names, which extends it in place, so the optional
  // members and the atLeastOneOf rule come from the same list. A new flag has to be added both to
  // that list and to the table of actual values in the function below, or it would be accepted
  // without being compared.
  StepShape flags;
  for (const char* flag : kArFlags) flags.optional(flag, MemberKind::flag());
  flags.atLeastOneOf(std::vector<std::string>(std::begin(kArFlags), std::end(kArFlags)));
  player.addExpectation(
      "arFlags", StepShape().required("arFlags", MemberKind::object(std::move(flags))),
      [](const StepMembers& e, platform::TourPlayer& p) {
        // The flags live in the engine's state and are read when the step runs, so they show the
        // moment of the check and not that of the registration.
        const app::ArLevelFlags& f = p.engine().state<app::ArLevelFlags>();
        // In the order of the names, as they are checked.
        const std::pair<const char*, bool> actual[] = {{"appIsPaused", f.appIsPaused},
                                                       {"loaded", f.loaded},
                                                       {"lostQueued", f.lostQueued},
                                                       {"working", f.working}};
        const json& wanted = e.raw("arFlags");
        for (const auto& [flag, value] : actual) {
          // A flag that the tour did not name is skipped, and so is one that matches. With
          // {"loaded": true} the other three may have any value.
          if (!wanted.contains(flag) || wanted[flag].get<bool>() == value) continue;
          // Only a mismatch gets this far, and with two possible values the wanted one is the
          // opposite of the actual one. That is why both words are derived from value.
          return Status::fail(std::string("expected the AR flag \"") + flag + "\" to be " +
                              (value ? "false" : "true") + ", but it is " +
                              (value ? "true" : "false"));
        }
        return Status::ok();
      });

  // {"memory": {"collections": 1, "assetUnloads": 1}}: how many full collections and unloads
  // of unreferenced assets were asked of the memory service since the run began; only the
  // counts named are checked.
  player.addExpectation(
      "memory",
      StepShape().required("memory",
                           MemberKind::object(StepShape()
                                                  .optional("collections", MemberKind::count())
                                                  .optional("assetUnloads", MemberKind::count())
                                                  .atLeastOneOf({"collections", "assetUnloads"}))),
      [](const StepMembers& e, platform::TourPlayer& p) {
        const platform::MemoryService& memory = p.engine().memory();
        // The strings must equal the member names in the shape above, since they are used to look
        // up the wanted numbers and also appear in the message.
        const std::pair<const char*, int> actual[] = {{"assetUnloads", memory.assetUnloads()},
                                                      {"collections", memory.collections()}};
        const json& wanted = e.raw("memory");
        for (const auto& [name, value] : actual) {
          // The counts are totals and not differences since the last check, and they must be
          // equal, not merely reached: after a second collection, an expected 1 no longer passes.
          if (!wanted.contains(name) || wanted[name].get<int>() == value) continue;
          return Status::fail("expected " + std::to_string(wanted[name].get<int>()) + " " + name +
                              " of memory, but there were " + std::to_string(value));
        }
        return Status::ok();
      });

  // {"tracked": "ar_coeur", "is": true, "kept": {"pose": ..., "corners": ...} (shapes in
  // TrackingSteps.h), "tolerance": 0.001 (metres and pixels), "degrees": 0.01}: whether the
  // tracker has that target name in view and, when stated, the pose and corners it keeps.
  player.addExpectation(
      "tracked",
      StepShape()
          .required("tracked", MemberKind::text().describedAs("a target's name"))
          .optional("is", MemberKind::flag())
          .optional("kept", MemberKind::object(StepShape()
                                                   .optional("pose", targetPoseKind())
                                                   .optional("corners", imageCornersKind())
                                                   .atLeastOneOf({"pose", "corners"})))
          .optional("tolerance", MemberKind::number())
          .optional("degrees", MemberKind::number()),
      [](const StepMembers& e, platform::TourPlayer& p) {
        const std::string name = e.text("tracked");
        const auto* tracker = p.engine().service<platform::Tracker>();
        // Checked before the view, so that "is": false does not succeed merely because there is no
        // tracker to ask.
        if (tracker == nullptr) return Status::fail("there is no tracker");
        const bool wanted = e.flag("is", true);
        if (tracker->inView(name) != wanted) {
          // The state was just found to differ from the wanted one, so the actual state is the
          // opposite, and the message needs no second query.
          return Status::fail("expected the target '" + name + "' to be " +
                              (wanted ? "in view" : "out of view") + ", but it is " +
                              (wanted ? "out of view" : "in view"));
        }
        // What the tracker keeps is checked apart from whether the target is in view. With "is":
        // false and "kept", a tour can therefore state what remains of a target after it was lost.
        if (!e.has("kept")) return Status::ok();
        const json& kept = e.raw("kept");
        const float tolerance = e.number("tolerance", 1e-3f);
        const float degrees = e.number("degrees", 1e-2f);
        if (kept.contains("pose")) {
          platform::TargetPose want;
          // The same reader serves the "found" action, so a pose written in one step can be
          // repeated here in the same form. Its failure is returned unchanged.
          if (Status s = readTargetPose(kept["pose"], want); !s) return s;
          const auto have = tracker->pose(name);
          // have is empty when no pose is kept for that name, and it must not be dereferenced
          // before this test.
          if (!have) return Status::fail("expected a pose of '" + name + "', but none is kept");
          if (glm::length(have->position - want.position) > tolerance) {
            return Status::fail("expected '" + name + "' at " + shown(want.position) +
                                ", but it is at " + shown(have->position));
          }
          // Position and rotation are judged separately: the first as a distance against
          // "tolerance", the second as one angle against "degrees".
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
          // Corners are compared by index, so the same four points listed from another starting
          // corner do not match. Each corner is judged by its distance: one that is off by (3, 4)
          // pixels is 5 away and needs a "tolerance" of at least 5. The first corner outside it is
          // the one reported.
          for (std::size_t i = 0; i < want.size(); ++i) {
            if (glm::length((*have)[i] - want[i]) > tolerance) {
              return Status::fail("expected corner " + std::to_string(i) + " of '" + name +
                                  "' at [" + shown(want[i].x) + ", " + shown(want[i].y) +
                                  "], but it is at [" + shown((*have)[i].x) + ", " +
                                  shown((*have)[i].y) + "]");
            }
          }
        }
        return Status::ok();
      });

  // {"transform": path, "get": "localScale" | "localPosition" | "position", "axis": "y",
  //  "atLeast": 0.9, "atMost": 1, "near": 0.7, "within": 0.01}: one coordinate of a pose, in a
  // range or near a value ("within" defaults to 1e-4 of it). A whole pose is "pose".
  player.addExpectation(
      "transform",
      StepShape()
          .required("transform", MemberKind::path())
          .optional("get", MemberKind::choice({"position", "localPosition", "localScale"}))
          .required("axis", MemberKind::choice({"x", "y", "z"}))
          .optional("atLeast", MemberKind::number())
          .optional("atMost", MemberKind::number())
          .optional("near", MemberKind::number())
          .optional("within", MemberKind::number())
          .atLeastOneOf({"atLeast", "atMost", "near"})
          .together("within", "near"),
      [](const StepMembers& e, platform::TourPlayer& p) {
        const std::string path = e.text("transform");
        platform::SceneObject* o = p.findObject(path);
        if (o == nullptr)
          return Status::fail("expected an object '" + path + "', but there is none");
        // World position is the default; "localPosition" and "localScale" have to be asked for.
        const std::string get = e.text("get", "position");
        const platform::Vec3 v = get == "localPosition" ? o->transform().localPosition()
                                 : get == "localScale"  ? o->transform().localScale()
                                                        : o->transform().position();
        const std::string axis = e.text("axis");
        const float actual = axis == "x" ? v.x : axis == "y" ? v.y : v.z;
        const std::string what = get + "." + axis + " of '" + path + "'";
        // The bounds are inclusive and have no tolerance, so 0.9 passes "atLeast": 0.9 but a value
        // a rounding step below it fails. The bounds and "near" can be combined, and each one
        // given has to hold.
        if (e.has("atLeast") && actual < e.number("atLeast"))
          return Status::fail("expected " + what + " to be at least " + shown(e.number("atLeast")) +
                              ", but it is " + shown(actual));
        if (e.has("atMost") && actual > e.number("atMost"))
          return Status::fail("expected " + what + " to be at most " + shown(e.number("atMost")) +
                              ", but it is " + shown(actual));
        if (e.has("near")) {
          const float wanted = e.number("near");
          // "within" is an absolute distance: near 0.7 within 0.01 accepts 0.705 and refuses 0.72.
          // Without it the margin is the one of the helper near, 0.0001 for a value of this size.
          const bool close = e.has("within") ? std::fabs(actual - wanted) <= e.number("within")
                                             : near(actual, wanted);
          if (!close)
            return Status::fail("expected " + what + " to be " + shown(wanted) + ", but it is " +
                                shown(actual));
        }
        return Status::ok();
      });

  // {"drawn": camera path or "overlay", "lists": [...], "texts": [...], ...}: see
  // RenderExpectations.h.
  player.addExpectation("drawn", drawnShape(), expectDrawn);

  // {"material": path, "float": name, "equals": 0.5}; {"material": path, "vector": name,
  // "equals": [x, y, z, w]}; {"material": path, "textureOffset": name, "equals": [x, y]};
  // {"material": path, "keyword": "_EMISSION", "on": true}; {"material": path, "color":
  // "_BaseColor", "equals": [r, g, b, a]};
  // "within" widens the tolerance. Reads the renderer's first material as it stands (its own
  // instance once the renderer made one) without making one.
  StepShape materialShape =
      onComponent("material")
          .optional("keyword", MemberKind::text())
          .optional("on", MemberKind::flag())
          .optional("color", MemberKind::text())
          .optional("float", MemberKind::text())
          .optional("vector", MemberKind::text())
          .optional("textureOffset", MemberKind::text())
          .optional("equals", MemberKind::anyOf({MemberKind::number(), MemberKind::numbers(2),
                                                 MemberKind::numbers(4)}))
          .optional("within", MemberKind::number())
          .exactlyOneOf({"keyword", "color", "float", "vector", "textureOffset"})
          .together("on", "keyword");
  // Each of these four properties is compared with a value and so needs "equals". The keyword is
  // left out of the loop because it is compared with "on" instead.
  for (const char* property : {"color", "float", "vector", "textureOffset"}) {
    materialShape.together(property, "equals");
  }
  player.addExpectation(
      "material", std::move(materialShape), [](const StepMembers& e, platform::TourPlayer& p) {
        platform::Renderer* renderer = nullptr;
        if (Status s = componentAt(e, "material", p, renderer); !s) return s;
        const std::string path = e.text("material");
        // Keep to sharedMaterial() here: a check must not change what it looks at, and giving the
        // renderer a material of its own would do that.
        const platform::Ref<platform::Material> material = renderer->sharedMaterial();
        if (!material) return Status::fail("the renderer of '" + path + "' has no material");
        // Zero stands for "not given". A "within" of zero or less therefore does not ask for an
        // exact match but falls back to near.
        const float within = e.number("within", 0.0f);
        auto close = [within](float a, float b) {
          return within > 0.0f ? std::fabs(a - b) <= within : near(a, b);
        };
        // "equals" as the property needs it: a number, or an array of n numbers.
        auto equals = [&e](std::size_t n, float* out) {
          // The shape accepts a number, two numbers or four, whichever property is named, so the
          // fit between the two is settled here. For a vector, n is 4: [1, 0] is refused and [1,
          // 0, 0, 1] is copied. The output is written only after the type and size are right, and
          // the caller gives it room for n floats.
          const json& v = e.raw("equals");
          if (n == 1) {
            if (!v.is_number()) return false;
            out[0] = v.get<float>();
            return true;
          }
          if (!v.is_array() || v.size() != n) return false;
          for (std::size_t i = 0; i < n; ++i) out[i] = v[i].get<float>();
          return true;
        };
        if (e.has("keyword")) {
          const std::string keyword = e.text("keyword");
          // "on" may be left out and then means true, so naming a keyword alone expects it to be
          // enabled.
          const bool wanted = e.flag("on", true);
          const bool actual = material->isKeywordEnabled(keyword);
          if (actual == wanted) return Status::ok();
          return Status::fail("expected the keyword " + keyword + " of the material of '" + path +
                              "' to be " + (wanted ? "on" : "off") + ", but it is " +
                              (actual ? "on" : "off"));
        }
        if (e.has("color")) {
          float w[4];
          if (!equals(4, w)) return Status::fail("\"equals\" expects [r, g, b, a]");
          const std::string property = e.text("color");
          const platform::Color c = material->getColor(property);
          const float actual[4] = {c.r, c.g, c.b, c.a};
          bool same = true;
          // Every channel has to match, alpha included. One that is off is enough to fail, and the
          // message then prints all four.
          for (int i = 0; i < 4; ++i) same = same && near(actual[i], w[i]);
          if (same) return Status::ok();
          return Status::fail("expected " + property + " of the material of '" + path + "' to be " +
                              e.raw("equals").dump() + ", but it is [" + shown(c.r) + ", " +
                              shown(c.g) + ", " + shown(c.b) + ", " + shown(c.a) + "]");
        }
        if (e.has("float")) {
          const std::string name = e.text("float");
          float w = 0.0f;
          if (!equals(1, &w)) return Status::fail("\"equals\" expects a number");
          const float actual = material->getFloat(name);
          if (close(actual, w)) return Status::ok();
          return Status::fail("expected \"" + name + "\" of the material of '" + path + "' to be " +
                              shown(w) + ", but it is " + shown(actual));
        }
        if (e.has("vector")) {
          const std::string name = e.text("vector");
          float w[4];
          if (!equals(4, w)) return Status::fail("\"equals\" expects [x, y, z, w]");
          const platform::Vec4 a = material->getVector(name);
          const float got[4] = {a.x, a.y, a.z, a.w};
          bool same = true;
          // Each component is compared by itself, so "within" is a limit per component and not a
          // distance. With 0.1, a vector that is off by 0.09 in all four still passes.
          for (int i = 0; i < 4; ++i) same = same && close(got[i], w[i]);
          if (same) return Status::ok();
          return Status::fail("expected \"" + name + "\" of the material of '" + path +
                              "' to be [" + shown(w[0]) + ", " + shown(w[1]) + ", " + shown(w[2]) +
                              ", " + shown(w[3]) + "], but it is [" + shown(a.x) + ", " +
                              shown(a.y) + ", " + shown(a.z) + ", " + shown(a.w) + "]");
        }
        // No has() is needed: the shape requires exactly one of the five properties, and the other
        // four have returned above.
        const std::string name = e.text("textureOffset");
        float w[2];
        if (!equals(2, w)) return Status::fail("\"equals\" expects [x, y]");
        const platform::Vec2 a = material->getTextureOffset(name);
        if (close(a.x, w[0]) && close(a.y, w[1])) return Status::ok();
        return Status::fail("expected the offset of \"" + name + "\" on the material of '" + path +
                            "' to be [" + shown(w[0]) + ", " + shown(w[1]) + "], but it is [" +
                            shown(a.x) + ", " + shown(a.y) + "]");
      });

  // {"sprite": path, "named": "fecondation_1"}: the picture an Image shows, by name; "named":
  // "" expects none.
  player.addExpectation(
      "sprite",
      onComponent("sprite").required(
          "named", MemberKind::text().describedAs("the name of a picture (\"\" for none)")),
      [](const StepMembers& e, platform::TourPlayer& p) {
        platform::Image* image = nullptr;
        if (Status s = componentAt(e, "sprite", p, image); !s) return s;
        const std::string wanted = e.text("named");
        // The image may have no picture, so the reference is tested before its name is read.
        // Having none is treated as an empty name, which is how the expectation for no picture
        // finds its match.
        const std::string actual = image->sprite ? image->sprite->name() : std::string();
        if (actual == wanted) return Status::ok();
        return Status::fail("expected the image of '" + e.text("sprite") + "' to show '" + wanted +
                            "', but it shows " +
                            (image->sprite ? "'" + actual + "'" : std::string("nothing")));
      });

  // {"particles": path, "playing": true}: a particle system is emitting or stopped.
  player.addExpectation(
      "particles", onComponent("particles").required("playing", MemberKind::flag()),
      [](const StepMembers& e, platform::TourPlayer& p) {
        platform::ParticleSystem* system = nullptr;
        if (Status s = componentAt(e, "particles", p, system); !s) return s;
        const bool wanted = e.flag("playing");
        // The system is asked for its state as it is when the step runs, so a tour has to wait for
        // an effect to start or end before it expects the change.
        if (system->isPlaying() == wanted) return Status::ok();
        return Status::fail("expected the particle system of '" + e.text("particles") + "' to be " +
                            (wanted ? "playing" : "stopped") + ", but it is " +
                            (system->isPlaying() ? "playing" : "stopped"));
      });
}

}  // namespace kitab
