/*
 * Checks how animation clips and animator controllers are read from JSON written into a temporary
 * content folder. Good documents are loaded with loadClean and compared member by member; kClip
 * also serves the controller tests, which reach it as clips/wing.json and so write it before they
 * load a controller. Bad documents stand in tables whose rows go through expectFault, which
 * matches the file, the JSON path and a part of the message. Clips that drive component fields
 * need the Gauge type, which those tests add to the engine's registry before loading.
 */
#include "AssetsFixture.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {
namespace {

// Curves come in two forms: a bare array of [time, value] keys, or an object with keys and step.
// The events are out of time order, and the first lies exactly at the clip's end, which is
// allowed.
constexpr const char* kClip = R"({"type": "AnimationClip", "fields": {
  "length": 2, "loop": true,
  "tracks": {
    "": {"position": [[0, [0, 0, 0]], [2, [0, 1, 0]]]},
    "Wing/Left": {"rotation": {"keys": [[0, [0, 0, 0]], [1, [0, 720, 0]]], "step": true},
                  "scale": [[0, [1, 1, 1]]],
                  "active": [[0, true], [1.5, false]],
                  "floats": {"_Cutoff": [[0, 0], [2, 1]]}}},
  "events": [{"time": 2, "operation": "Alert", "argument": "Ended"},
             {"time": 0, "operation": "Begin"}]}})";

TEST_F(AssetsTest, AnimationClipHasItsTracksAndEvents) {
  write("clips/wing.json", kClip);
  AnimationClip* clip = loadClean<AnimationClip>("clips/wing.json");
  // loadClean only records a failure and returns null, so the test must stop here before clip is
  // used.
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length, 2.0f);
  EXPECT_TRUE(clip->loop);
  ASSERT_EQ(clip->positions.size(), 1u);
  EXPECT_EQ(clip->positions[0].path, "");
  // Without step the curve is linear: y goes from 0 at time 0 to 1 at time 2, so time 1 gives 0.5.
  EXPECT_EQ(clip->positions[0].curve.sample(1.0f), Vec3(0, 0.5f, 0));
  ASSERT_EQ(clip->eulerRotations.size(), 1u);
  EXPECT_EQ(clip->eulerRotations[0].path, "Wing/Left");
  EXPECT_EQ(clip->eulerRotations[0].curve.interpolation, Interpolation::Step);
  EXPECT_EQ(clip->eulerRotations[0].curve.keys[1].value, Vec3(0, 720, 0));  // kept as written
  ASSERT_EQ(clip->scales.size(), 1u);
  ASSERT_EQ(clip->activeFlags.size(), 1u);
  // 1.75 lies past the last key, at 1.5, whose value false holds on.
  EXPECT_FALSE(clip->activeFlags[0].curve.sample(1.75f));
  ASSERT_EQ(clip->floatProperties.size(), 1u);
  EXPECT_EQ(clip->floatProperties[0].property, "_Cutoff");
  EXPECT_FLOAT_EQ(clip->floatProperties[0].curve.sample(1.0f), 0.5f);
  ASSERT_EQ(clip->events.size(), 2u);
  // Events keep the order of the file: Alert at time 2 stays before Begin at time 0.
  EXPECT_EQ(clip->events[0].operation, "Alert");
  EXPECT_EQ(clip->events[0].argument, "Ended");
  // An argument left out reads as empty text and is no fault.
  EXPECT_EQ(clip->events[1].argument, "");
}

// A component with fields of each kind, for clips that drive component fields.
class Gauge : public Component {
 public:
  static void describe(TypeBuilder<Gauge>& t) {
    t.name("Gauge");
    t.field("needle", &Gauge::needle);
    t.field("ticks", &Gauge::ticks);
    t.field("broken", &Gauge::broken);
    t.field("caption", &Gauge::caption);
    // FieldAccess::Code marks a field that data may not set, so a clip track for it is a fault.
    t.field("reading", &Gauge::reading, FieldAccess::Code);
  }
  float needle = 0.0f;
  int ticks = 0;
  bool broken = false;
  std::string caption;
  float reading = 0.0f;
};

TEST_F(AssetsTest, AnimationClipDrivesComponentFieldsByTypeAndName) {
  // Has to come before the load, which looks the component type up by name and reports a fault
  // when it is not there.
  engine.registry().add<Gauge>();
  write("clips/gauge.json", R"({"type": "AnimationClip", "fields": {"length": 2, "tracks": {
    "Face": {"fields": {"Gauge": {
      "needle": [[0, 0], [2, 1]],
      "broken": {"keys": [[0, false], [1, true]], "step": true}}}}}}})");
  AnimationClip* clip = loadClean<AnimationClip>("clips/gauge.json");
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->componentFields.size(), 2u);
  const FieldTrack& broken = clip->componentFields[0];  // members come in name order
  EXPECT_EQ(broken.path, "Face");
  EXPECT_EQ(broken.component, "Gauge");
  EXPECT_EQ(broken.field, "broken");
  EXPECT_EQ(broken.curve.interpolation, Interpolation::Step);
  // The last key, at time 1, is true, and its value holds from there on, so 1.5 still reads 1.
  EXPECT_FLOAT_EQ(broken.curve.sample(1.5f), 1.0f);  // a bool key is 1 or 0
  EXPECT_EQ(clip->componentFields[1].field, "needle");
  EXPECT_FLOAT_EQ(clip->componentFields[1].curve.sample(1.0f), 0.5f);
}

TEST_F(AssetsTest, AnimationClipFieldTrackFaults) {
  engine.registry().add<Gauge>();
  struct Case {
    const char* what;
    const char* track;
    const char* path;
    const char* message;
  };
  // The paths go down to the member at fault: an unknown type stops at the type, an unknown field
  // goes one step further, and a wrong key value ends in /0/1, the second element of the first
  // key. Sprite is a type that assets use, but it is not a component.
  const std::vector<Case> cases = {
      {"unknown component type", R"({"Meter": {"needle": [[0, 1]]}})",
       "/fields/tracks/Face/fields/Meter", "there is no component type 'Meter'"},
      {"a type that is no component", R"({"Sprite": {"size": [[0, 1]]}})",
       "/fields/tracks/Face/fields/Sprite", "there is no component type 'Sprite'"},
      {"unknown field", R"({"Gauge": {"needle2": [[0, 1]]}})",
       "/fields/tracks/Face/fields/Gauge/needle2", "'Gauge' has no field 'needle2'"},
      {"a field that is no number or flag", R"({"Gauge": {"caption": [[0, 1]]}})",
       "/fields/tracks/Face/fields/Gauge/caption", "bool, int and float fields only"},
      {"a field the code sets", R"({"Gauge": {"reading": [[0, 1]]}})",
       "/fields/tracks/Face/fields/Gauge/reading", "is set by the code, not by scene data"},
      {"fields not by type", R"([1, 2])", "/fields/tracks/Face/fields",
       "expects curves by component type"},
      {"curves not by field", R"({"Gauge": [[0, 1]]})", "/fields/tracks/Face/fields/Gauge",
       "expects curves by field name"},
      {"a key value that is text", R"({"Gauge": {"needle": [[0, "full"]]}})",
       "/fields/tracks/Face/fields/Gauge/needle/0/1", "expects a number or a bool"},
  };
  for (const Case& c : cases) {
    // Failures are reported from inside expectFault, at the same lines for every row; the trace
    // adds which row it was.
    SCOPED_TRACE(c.what);
    // The text before the row's JSON opens four braces, so four close it. The rows overwrite one
    // another at clips/bad.json, which relies on a failed load not being kept under that path.
    expectFault(
        "clips/bad.json",
        std::string(R"({"type": "AnimationClip", "fields": {"tracks": {"Face": {"fields": )") +
            c.track + "}}}}",
        {"clips/bad.json", c.path, c.message});
  }
}

TEST_F(AssetsTest, AnimationClipFaults) {
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
    const char* message;
  };
  // The paths are JSON Pointers: a slash within a name is written ~1, so Arm/Hand becomes
  // Arm~1Hand, and an empty track name leaves two slashes in a row. Faults placed at /fields
  // concern the clip as a whole, such as keys out of order or an event at 3 in a clip of length 1.
  const std::vector<Case> cases = {
      {"unknown kind of keys", R"({"tracks": {"Arm/Hand": {"colour": [[0, "#FFFFFF"]]}}})",
       "/fields/tracks/Arm~1Hand/colour", "is not a member of a track"},
      {"key value of the wrong kind", R"({"tracks": {"": {"position": [[0, [0, 0]]]}}})",
       "/fields/tracks//position/0/1", "expects an array of 3 numbers"},
      {"key that is not a pair", R"({"tracks": {"": {"scale": [[0, [1, 1, 1], 3]]}}})",
       "/fields/tracks//scale/0", "expects a key [time, value]"},
      {"active key not a bool", R"({"tracks": {"A": {"active": [[0, 1]]}}})",
       "/fields/tracks/A/active/0/1", "expects a bool"},
      {"step not a bool", R"({"tracks": {"A": {"position": {"keys": [], "step": "yes"}}}})",
       "/fields/tracks/A/position/step", "expects a bool"},
      {"event without an operation", R"({"events": [{"time": 0.5}]})", "/fields/events/0/operation",
       "is missing"},
      {"keys out of order", R"({"tracks": {"": {"position": [[1, [0,0,0]], [0, [0,0,0]]]}}})",
       "/fields", "clip 'bad'"},
      {"event after the end", R"({"length": 1, "events": [{"time": 3, "operation": "Alert"}]})",
       "/fields", "lies outside the clip"},
      {"negative length", R"({"length": -1})", "/fields", "length is not a positive number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault("clips/bad.json",
                std::string(R"({"type": "AnimationClip", "fields": )") + c.fields + "}",
                {"clips/bad.json", c.path, c.message});
  }
}

// Idle has no clip, the first condition no mode and the first transition no exitTime, which lets
// the test check what stands in for them. Play and Scrub name the same clip file.
constexpr const char* kController = R"({"type": "AnimatorController", "fields": {
  "parameters": [{"name": "Start", "kind": "Trigger"},
                 {"name": "Open", "kind": "Bool", "default": true},
                 {"name": "time", "kind": "Float", "default": 0.25},
                 {"name": "Count", "kind": "Int", "default": 3}],
  "states": [{"name": "Idle"},
             {"name": "Play", "clip": {"asset": "clips/wing.json"}, "speed": 2},
             {"name": "Scrub", "clip": {"asset": "clips/wing.json"}, "timeParameter": "time"}],
  "transitions": [{"from": "Idle", "to": "Play",
                   "conditions": [{"parameter": "Start"},
                                  {"parameter": "Count", "mode": "Greater", "threshold": 2}]},
                  {"from": "Play", "to": "Idle", "exitTime": 1},
                  {"any": true, "to": "Scrub", "canTransitionToSelf": true,
                   "conditions": [{"parameter": "Open", "mode": "IfNot"}]}],
  "entry": "Play"}})";

TEST_F(AssetsTest, AnimatorControllerHasItsParametersStatesAndTransitions) {
  write("clips/wing.json", kClip);
  write("controllers/wing.json", kController);
  AnimatorController* c = loadClean<AnimatorController>("controllers/wing.json");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->parameters.size(), 4u);
  EXPECT_EQ(c->parameters[0].kind, ParameterKind::Trigger);
  EXPECT_TRUE(c->parameters[1].defaultBool);
  EXPECT_FLOAT_EQ(c->parameters[2].defaultFloat, 0.25f);
  EXPECT_EQ(c->parameters[3].defaultInt, 3);
  ASSERT_EQ(c->states.size(), 3u);
  EXPECT_FALSE(c->states[0].clip);
  ASSERT_TRUE(c->states[1].clip);
  EXPECT_EQ(c->states[1].clip->name(), "wing");
  // Both states must share one loaded clip; loading the file twice would give two objects.
  EXPECT_EQ(c->states[1].clip, c->states[2].clip);
  EXPECT_FLOAT_EQ(c->states[1].speed, 2.0f);
  EXPECT_EQ(c->states[2].timeParameter, "time");
  ASSERT_EQ(c->transitions.size(), 3u);
  const AnimatorTransition& first = c->transitions[0];
  EXPECT_EQ(first.from, "Idle");
  EXPECT_EQ(first.to, "Play");
  ASSERT_EQ(first.conditions.size(), 2u);
  // A condition without a mode defaults to If.
  EXPECT_EQ(first.conditions[0].mode, ConditionMode::If);
  EXPECT_EQ(first.conditions[1].mode, ConditionMode::Greater);
  EXPECT_FLOAT_EQ(first.conditions[1].threshold, 2.0f);
  // The optional keeps a missing exitTime apart from one of 0.
  EXPECT_FALSE(first.exitTime.has_value());
  EXPECT_EQ(c->transitions[1].exitTime, 1.0f);
  EXPECT_TRUE(c->transitions[2].fromAnyState);
  EXPECT_TRUE(c->transitions[2].canTransitionToSelf);
  EXPECT_EQ(c->entryState, "Play");

  // The controller holds its clip: releasing keeps both while the controller is held.
  Ref<AnimatorController> held(c);
  // Nothing can be released yet: held keeps the controller, and the controller's own references
  // keep the clip.
  EXPECT_EQ(assets.releaseUnreferenced(), 0u);
  held.reset();
  // Two assets go in one call: the controller, now unreferenced, and the clip, which loses its
  // last references along with it. c must not be used from here on.
  EXPECT_EQ(assets.releaseUnreferenced(), 2u);
}

TEST_F(AssetsTest, AnimatorControllerFaults) {
  write("clips/wing.json", kClip);
  // The sprite exists, so the row that uses it as a clip fails for its kind and not for a missing
  // file.
  write("sprites/star.json", R"({"type": "Sprite", "fields": {}})");
  const std::string file = "controllers/bad.json";
  struct Case {
    const char* what;
    const char* fields;
    ExpectedFault fault;
  };
  // Where a name is not found, the path ends at the member that holds the name, not at the list
  // that was searched. With any and from together, from is the member blamed.
  const std::vector<Case> cases = {
      {"state naming a missing clip",
       R"({"states": [{"name": "A"}, {"name": "B", "clip": {"asset": "clips/gone.json"}}]})",
       {file, "/fields/states/1/clip/asset", "there is no asset 'clips/gone.json'"}},
      {"state clip that is no clip",
       R"({"states": [{"name": "A", "clip": {"asset": "sprites/star.json"}}]})",
       {file, "/fields/states/0/clip/asset", "not an asset of the kind"}},
      {"transition to an unknown state",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z"}]})",
       {file, "/fields/transitions/0/to", "there is no state 'Z'"}},
      {"transition without a source",
       R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
       {file, "/fields/transitions/0/from", "is missing"}},
      {"any and from together",
       R"({"states": [{"name": "A"}], "transitions": [{"any": true, "from": "A", "to": "A"}]})",
       {file, "/fields/transitions/0/from", "from any state"}},
      {"condition on an unknown parameter",
       R"({"states": [{"name": "A"}, {"name": "B"}],
           "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]})",
       {file, "/fields/transitions/0/conditions/0/parameter", "there is no parameter 'Go'"}},
      {"unknown condition mode",
       R"({"parameters": [{"name": "Go", "kind": "Bool"}], "states": [{"name": "A"}],
           "transitions": [{"any": true, "to": "A", "conditions": [{"parameter": "Go", "mode": "Maybe"}]}]})",
       {file, "/fields/transitions/0/conditions/0/mode", "'Maybe' is not one of If, IfNot"}},
      {"unknown parameter kind",
       R"({"parameters": [{"name": "Go", "kind": "String"}]})",
       {file, "/fields/parameters/0/kind", "'String' is not one of Bool, Trigger, Float, Int"}},
      {"trigger with a default",
       R"({"parameters": [{"name": "Go", "kind": "Trigger", "default": true}]})",
       {file, "/fields/parameters/0/default", "a trigger has no default"}},
      {"default of another kind",
       R"({"parameters": [{"name": "N", "kind": "Int", "default": 0.5}]})",
       {file, "/fields/parameters/0/default", "expects a whole number"}},
      {"time parameter that is not a float",
       R"({"parameters": [{"name": "t", "kind": "Bool"}], "states": [{"name": "A", "timeParameter": "t"}]})",
       {file, "/fields/states/0/timeParameter", "is not a Float parameter"}},
      {"unknown entry",
       R"({"states": [{"name": "A"}], "entry": "B"})",
       {file, "/fields/entry", "there is no state 'B'"}},
      {"duplicate state names",
       R"({"states": [{"name": "A"}, {"name": "A"}]})",
       {file, "/fields", "A"}},
      {"a fault inside the clip",
       R"({"states": [{"name": "A", "clip": {"asset": "clips/broken.json"}}]})",
       {"clips/broken.json", "/fields/length", "expects a number"}},
  };
  // Has to be written before the loop, as the last row loads it through the controller. Its fault
  // must be reported under clips/broken.json, the file that holds it, and the controller's load
  // must still return null.
  write("clips/broken.json", R"({"type": "AnimationClip", "fields": {"length": "two"}})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectFault(file, std::string(R"({"type": "AnimatorController", "fields": )") + c.fields + "}",
                c.fault);
  }
}

}  // namespace
}  // namespace platform::test
