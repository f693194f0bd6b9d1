/*
 * Writes small JSON scenes and assets into a content folder, builds them through the fixture, and
 * compares what comes back: live objects with their field values, or the exact text of the faults.
 * build() returns the faults and fills in the scene, so a clean load gives an empty list. Two
 * extra types, Journey and Itinerary, share a record that holds a scene name, and are registered
 * by the test that loads them. The last test skips loading and asks ContentRoot directly which
 * names and paths it accepts.
 */
#include "DataFixture.h"

namespace platform::test {
namespace {

// Root's references name Child, which comes later in the text, so they can only be filled in once
// the child exists. Child is inactive and its Target disabled, yet references and bindings must
// still reach them. In "stops" the first entry leaves out "at", so a record need not give each of
// its members.
constexpr const char* kEverything = R"({
  "objects": [
    {"name": "Root", "id": "root", "tag": "Book", "layer": 5,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [
       {"type": "Everything", "id": "all", "fields": {
          "flag": true, "count": 7, "speed": 2.5, "label": "مرحبا", "size": [3, 4],
          "offset": [1, 0, -1], "params": [1, 2, 3, 4], "turn": [90, 0, 0],
          "tint": "#FF8000", "mood": "Curious", "numbers": [1, 2, 3],
          "levels": {"low": 0.25, "high": 1},
          "stop": {"label": "sun", "at": [0, 5, 0]},
          "stops": [{"label": "a"}, {"label": "b", "at": [1, 1, 1]}],
          "other": {"ref": "Root/Child"},
          "target": {"ref": "Root/Child"},
          "place": {"ref": "#child"},
          "palette": {"asset": "palettes/warm.json"},
          "onPoke": [{"target": {"ref": "Root/Child"}, "operation": "Hear", "argument": "hi"},
                     {"target": {"ref": "#child"}, "operation": "Poke"}]
       }}
     ],
     "children": [
       {"name": "Child", "id": "child", "active": false,
        "components": [{"type": "Target", "enabled": false}]}
     ]}
  ]
})";

TEST_F(DataTest, EveryFieldTypeRoundTrips) {
  // The scene's "palette" field names this file, so it has to be on disk before build() runs.
  write("palettes/warm.json",
        R"({"type": "Palette", "fields": {"main": [1, 0.5, 0, 1], "weights": [0.5, 2]}})");
  write("scenes/all.json", kEverything);
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("all", scene), std::vector<std::string>{});

  SceneObject* rootObject = scene->find("Root");
  // ASSERT rather than EXPECT: the lines below dereference the pointer, so the test must stop here
  // if the path finds nothing.
  ASSERT_NE(rootObject, nullptr);
  SceneObject* child = scene->find("Root/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(rootObject->tag(), "Book");
  EXPECT_EQ(rootObject->layer(), 5);
  EXPECT_EQ(rootObject->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(rootObject->transform().localScale(), Vec3(2, 2, 2));
  // The rotation is read back as Euler angles, hence a tolerance instead of equality.
  EXPECT_NEAR(rootObject->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FALSE(child->getComponent<Target>()->enabled());

  const Everything& e = *rootObject->getComponent<Everything>();
  EXPECT_TRUE(e.flag);
  EXPECT_EQ(e.count, 7);
  EXPECT_FLOAT_EQ(e.speed, 2.5f);
  EXPECT_EQ(e.label, "مرحبا");  // stored byte for byte
  EXPECT_EQ(e.size, Vec2(3, 4));
  EXPECT_EQ(e.offset, Vec3(1, 0, -1));
  EXPECT_EQ(e.params, Vec4(1, 2, 3, 4));
  // A quarter turn about x tips the forward vector straight down, so its y becomes -1. This checks
  // that the three numbers are read as degrees about x, y and z.
  EXPECT_NEAR(rotate(e.turn, kVec3Forward).y, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(e.tint.r, 1.0f);
  // Hex 80 is 128, and 128/255 is about 0.50196. The tolerance is tight enough to tell that from
  // 0.5.
  EXPECT_NEAR(e.tint.g, 128.0f / 255.0f, 1e-6f);
  // "#FF8000" gives no alpha, which has to read as opaque.
  EXPECT_FLOAT_EQ(e.tint.a, 1.0f);
  EXPECT_EQ(e.mood, Mood::Curious);
  EXPECT_EQ(e.numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(e.levels.at("low"), 0.25f);
  EXPECT_FLOAT_EQ(e.levels.at("high"), 1.0f);
  EXPECT_EQ(e.stop.label, "sun");
  EXPECT_EQ(e.stop.at, Vec3(0, 5, 0));
  ASSERT_EQ(e.stops.size(), 2u);
  EXPECT_EQ(e.stops[1].at, Vec3(1, 1, 1));
  // What a reference yields depends on the field, not on the text: "Root/Child" gives the object
  // itself for `other` and its Target component for `target`, while "#child" finds the same object
  // by id and gives its transform.
  EXPECT_EQ(e.other.get(), child);
  EXPECT_EQ(e.target.get(), child->getComponent<Target>());
  EXPECT_EQ(e.place.get(), &child->transform());
  ASSERT_TRUE(e.palette);
  // The palette's JSON holds no name; "warm" comes from the file name without folder or extension.
  EXPECT_EQ(e.palette->name(), "warm");
  EXPECT_FLOAT_EQ(e.palette->main.g, 0.5f);
  EXPECT_EQ(e.palette->weights, (std::vector<float>{0.5f, 2.0f}));

  e.onPoke.invoke();
  // Bindings run in the order listed: Hear adds its argument "hi", then Poke, which has no
  // argument, adds "poke".
  EXPECT_EQ(child->getComponent<Target>()->heard, (std::vector<std::string>{"hi", "poke"}));
}

// One broken scene and the fault it must give. An empty `fault` means that the start of the
// message alone is compared.
struct BadCase {
  const char* what;
  const char* scene;
  const char* fault;
};

TEST_F(DataTest, EachKindOfBadDataGivesOneClearFault) {
  // Each scene holds a single mistake, so that one fault is the right count. The fault's path
  // counts from zero: in "numbers": [1, 2.5] the bad element is 2.5, reported at numbers/1. In the
  // binding cases the Target comes first, which puts the faulty component at components/1.
  const std::vector<BadCase> cases = {
      {"malformed JSON", R"({"objects": [)", ""},
      {"unknown component type",
       R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/bad.json: /objects/0/components/0/type: unknown component type 'Nope'"},
      {"unknown field",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"sped": 1}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/sped: 'Everything' has no field 'sped'"},
      {"wrong value type",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": "3"}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/count: expects a whole number, not a "
       "string"},
      {"wrong element type",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"numbers": [1, 2.5]}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/numbers/1: expects a whole number, not a "
       "number"},
      {"unknown enum name",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"mood": "Sad"}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/mood: 'Sad' is not one of Calm, Curious, "
       "Excited"},
      {"reference to nothing",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"other": {"ref": "A/Ghost"}}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/other/ref: 'A/Ghost' names nothing in this "
       "scene"},
      {"reference of the wrong kind",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"target": {"ref": "A"}}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/target/ref: 'A' has no component of the "
       "kind this field takes"},
      {"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
       "scenes/bad.json: /objects/1/id: the id 'x' is used twice"},
      {"path leaving the content folder",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"palette": {"asset": "../secret.json"}}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/palette/asset: '../secret.json' leaves the "
       "content folder"},
      {"absolute path",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"palette": {"asset": "/etc/passwd"}}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/palette/asset: '/etc/passwd' is absolute; "
       "content paths are relative to the content folder"},
      {"field only the code sets",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"codeOnly": true}}]}]})",
       "scenes/bad.json: /objects/0/components/0/fields/codeOnly: field 'Everything.codeOnly' is "
       "set by the code, not by scene data"},
      {"unknown operation in a binding",
       R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Everything", "fields": {"onPoke": [{"target": {"ref": "A", "component": "Target"}, "operation": "Shout"}]}}]}]})",
       "scenes/bad.json: /objects/0/components/1/fields/onPoke/0/operation: 'Target' has no "
       "operation 'Shout'"},
      {"binding with the wrong argument",
       R"({"objects": [{"name": "A", "components": [{"type": "Target"}, {"type": "Everything", "fields": {"onPoke": [{"target": {"ref": "A", "component": "Target"}, "operation": "Poke", "argument": 3}]}}]}]})",
       "scenes/bad.json: /objects/0/components/1/fields/onPoke/0/argument: 'Target.Poke' takes no "
       "argument, not int"},
      {"object without a name", R"({"objects": [{"active": true}]})",
       "scenes/bad.json: /objects/0/name: an object needs a name (a string)"},
      {"misspelt member", R"({"objects": [{"name": "A", "childs": []}]})",
       "scenes/bad.json: /objects/0/childs: is not a member of an object (name, id, active, tag, "
       "layer, transform, model, components, children)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case overwrites the same file, so build() has to read it afresh each time.
    write("scenes/bad.json", c.scene);
    std::unique_ptr<Scene> scene;
    const std::vector<std::string> faults = build("bad", scene);
    // Guards the faults[0] below. A wrong count ends the whole test, so later cases do not run.
    ASSERT_EQ(faults.size(), 1u);
    if (std::string(c.fault).empty()) {
      // rfind with position 0 tests for a prefix; the rest of the message, the parser's own
      // detail, is left open.
      EXPECT_EQ(faults[0].rfind("scenes/bad.json: is not valid JSON", 0), 0u) << faults[0];
    } else {
      EXPECT_EQ(faults[0], c.fault);
    }
  }
}

// Trips name scenes: in a scene's component and in an asset.
struct Trip {
  std::string to;
  // sceneName() marks `to` as the name of a scene, which is what lets checkSceneNames() find it
  // inside any type that holds a Trip. The value itself stays a plain string.
  static void describeRecord(RecordBuilder<Trip>& r) { r.name("Trip").sceneName("to", &Trip::to); }
};

// Holds its trips in a list, so a reported path must carry the index of the trip at fault.
class Journey : public Component {
 public:
  std::vector<Trip> trips;
  static void describe(TypeBuilder<Journey>& t) {
    t.name("Journey");
    t.field("trips", &Journey::trips);
  }
};

// An asset rather than a component: it is loaded from its own file, and its fault paths start at
// /fields.
class Itinerary : public Object {
 public:
  Trip first;
  static void describe(TypeBuilder<Itinerary>& t) {
    t.name("Itinerary");
    t.field("first", &Itinerary::first);
  }
};

TEST_F(DataTest, SceneNamesAreReadAsTheyAreAndReportedOnlyWhenChecked) {
  // The types must be registered before anything is loaded, because the "type" strings in the JSON
  // are looked up by these names.
  engine.registry().add<Journey>();
  engine.registry().add<Itinerary>();
  write("scenes/trips.json", R"({"objects": [{"name": "J", "components": [{"type": "Journey",
      "fields": {"trips": [{"to": "trips"}, {"to": ""}, {"to": "nowhere"}]}}]}]})");
  write("itineraries/lost.json", R"({"type": "Itinerary", "fields": {"first": {"to": "gone"}}})");
  // Declared outside the loop because `assets` is handed its address and adds to it during the
  // later build and load. It must outlive both.
  std::vector<DataFault> unknown;
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    unknown.clear();
    if (checked) {
      assets.checkSceneNames([](std::string_view name) { return name == "trips"; }, &unknown);
    } else {
      // An empty predicate turns the check off. The list is passed all the same, to show that
      // nothing is written to it.
      assets.checkSceneNames({}, &unknown);
    }
    std::unique_ptr<Scene> scene;
    EXPECT_TRUE(build("trips", scene).empty());  // loads either way
    ASSERT_EQ(scene->find("J")->getComponent<Journey>()->trips.size(), 3u);
    DataFaults faults("test");
    // Unknown scene names go to `unknown` and not to `faults`, so the asset loads and `faults`
    // stays empty even in the checked pass.
    EXPECT_NE(assets.load("itineraries/lost.json", faults, ""), nullptr);
    EXPECT_TRUE(faults.empty());
    // Lets go of the itinerary, so the checked pass does not depend on one loaded while checking
    // was off.
    assets.releaseUnreferenced();
    if (!checked) {
      EXPECT_TRUE(unknown.empty());
      continue;
    }
    // "trips" is accepted by the predicate; "nowhere" and "gone" are not. They appear in loading
    // order, the scene's before the asset's.
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[0].text(),
              "scenes/trips.json: /objects/0/components/0/fields/trips/2/to: names the scene "
              "'nowhere', which is not in the content");
    EXPECT_EQ(unknown[1].text(),
              "itineraries/lost.json: /fields/first/to: names the scene 'gone', which is not in "
              "the content");
  }
}

TEST_F(DataTest, EveryFaultOfAFileIsReported) {
  write("scenes/many.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}, {"type": "Everything", "fields": {"flag": 1, "speed": "fast"}}]},
    {"name": 3}
  ]})");
  std::unique_ptr<Scene> scene;
  // The four are the unknown type 'Nope', the number given for `flag`, the string given for
  // `speed`, and the name that is not a string. Reading has to go on past a bad component and a
  // bad object to find them.
  EXPECT_EQ(build("many", scene).size(), 4u);
}

TEST_F(DataTest, SceneNamesAndPathsCannotLeaveTheContentFolder) {
  EXPECT_FALSE(ContentRoot::isSceneName("../hub"));
  // A scene name is a single file name, so a separator is refused even when the path would stay
  // inside the folder. Spaces and accented letters are fine, as the last case shows.
  EXPECT_FALSE(ContentRoot::isSceneName("a/b"));
  EXPECT_FALSE(ContentRoot::isSceneName(".."));
  EXPECT_FALSE(ContentRoot::isSceneName(""));
  EXPECT_TRUE(ContentRoot::isSceneName("Lesson 3 - Le cœur"));
  std::filesystem::path out;
  EXPECT_TRUE(ContentRoot(root).resolve("scenes/hub.json", out));
  // The first ".." only undoes "scenes"; the second climbs out of the root.
  EXPECT_FALSE(ContentRoot(root).resolve("scenes/../../x", out));
  // A link inside the folder that points outside it is refused too.
  std::filesystem::create_directory_symlink(std::filesystem::temp_directory_path(), root / "out");
  // Nothing in this path's text leaves the folder, so resolve() has to follow the link to notice.
  Status viaLink = ContentRoot(root).resolve("out/anything.json", out);
  EXPECT_FALSE(viaLink);
  EXPECT_EQ(viaLink.error(), "'out/anything.json' leaves the content folder");
}

}  // namespace
}  // namespace platform::test
