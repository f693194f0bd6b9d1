// Scene files that are damaged or hostile: wrong shapes at every level, numbers that do not
// fit, names given twice, trees nested too deep, very long lists and paths. Each is refused
// with its faults (or, for what a scene may mean, warned about) and never ends the run.
#include "DataFixture.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneLoader.h"

namespace platform::test {
namespace {

// Operations that take a whole number and a float, for bindings, and a list of references.
class Dial : public Component {
 public:
  // Both operations append here, so a test can read which arguments reached them and in what
  // order.
  std::vector<float> turns;
  // Filled from a JSON list of references, one element for each entry and in the same order.
  std::vector<Ref<SceneObject>> marks;
  void Turn(int steps) { turns.push_back(static_cast<float>(steps)); }
  void Set(float value) { turns.push_back(value); }
  static void describe(TypeBuilder<Dial>& t) {
    t.name("Dial");
    t.field("marks", &Dial::marks);
    t.operation("Turn", &Dial::Turn);
    t.operation("Set", &Dial::Set);
  }
};

// An asset that names another of its kind, for chains of assets.
class Link : public Object {
 public:
  // A Ref, so a link holds the one it names, and a null here ends the chain.
  Ref<Link> next;
  static void describe(TypeBuilder<Link>& t) {
    t.name("Link");
    t.field("next", &Link::next);
  }
};

class SceneBrokenFileTest : public DataTest {
 protected:
  // Scene and asset files name types as text, so both types must be in the registry before a test
  // builds or loads anything.
  SceneBrokenFileTest() {
    engine.registry().add<Dial>();
    engine.registry().add<Link>();
  }

  // Faults refuse the scene, warnings do not; keeping them apart lets a test check that a remark
  // did not become a refusal.
  struct Outcome {
    std::vector<std::string> faults;
    std::vector<std::string> warnings;
  };

  // Each call overwrites scenes/bad.json and replaces the scene, so pointers and references into
  // the scene of an earlier call are dead afterwards. The result is read from the collected
  // faults, and the scene stays in the fixture for the test to look into.
  Outcome buildText(const std::string& text) {
    write("scenes/bad.json", text);
    scene = std::make_unique<Scene>(engine.context(), "bad");
    DataFaults faults(sceneFilePath("bad"));
    source.buildNow("bad", *scene, faults);
    Outcome out;
    for (const auto& f : faults.all()) out.faults.push_back(f.text());
    for (const auto& w : faults.warnings()) out.warnings.push_back(w.text());
    return out;
  }

  std::unique_ptr<Scene> scene;
};

// One chain of `levels` objects, each the only child of the one before and one unit above it;
// the last has `leaves` children more.
std::string chainScene(int levels, int leaves = 0) {
  std::string text = R"({"objects": [)";
  // Each pass opens one object and leaves it open, with a children list in all but the last.
  // chainScene(2) thus gets L0 with an open list and L1 inside it, and the lines below do the
  // closing.
  for (int i = 0; i < levels; ++i) {
    text += R"({"name": "L)" + std::to_string(i) + R"(", "transform": {"position": [0, 1, 0]})";
    if (i + 1 < levels) text += R"(, "children": [)";
  }
  // Skipped for zero leaves, so the last object then has no "children" member at all instead of an
  // empty list.
  if (leaves > 0) {
    text += R"(, "children": [)";
    for (int i = 0; i < leaves; ++i) text += std::string(i ? "," : "") + R"({"name": "leaf"})";
    text += "]";
  }
  text += "}";
  // The last object is closed by the line above. Each of the others needs its list and itself
  // closed, which makes levels - 1 pairs; the final pair closes "objects" and the document.
  for (int i = 1; i < levels; ++i) text += "]}";
  return text + "]}";
}

// Counts steps down from the root: childPath(0) is /objects/0 and childPath(2) is
// /objects/0/children/0/children/0. The object at childPath(n) therefore lies on level n + 1.
std::string childPath(int depth) {
  std::string path = "/objects/0";
  for (int i = 0; i < depth; ++i) path += "/children/0";
  return path;
}

TEST_F(SceneBrokenFileTest, ObjectsNestUpToTheLimitAndNoDeeper) {
  const Outcome allowed = buildText(chainScene(kMaxObjectNesting));
  ASSERT_EQ(allowed.faults, std::vector<std::string>{});
  std::string deepest = "L0";
  // L0 is already the first level, so the loop adds one name fewer than the limit.
  for (int i = 1; i < kMaxObjectNesting; ++i) deepest += "/L" + std::to_string(i);
  SceneObject* last = scene->find(deepest);
  ASSERT_NE(last, nullptr);
  // Each object stands one unit above its parent, the root included, so the height in the world
  // equals the number of levels passed through.
  EXPECT_FLOAT_EQ(last->transform().position().y, static_cast<float>(kMaxObjectNesting));

  // childPath of the limit is the first object past it. Both the chain with one level more and the
  // one with three leaves below its last allowed object meet the limit at that place.
  const std::vector<std::string> tooDeepFault = {
      "scenes/bad.json: " + childPath(kMaxObjectNesting) + ": nests objects deeper than " +
      std::to_string(kMaxObjectNesting) + " levels, more than a scene may"};
  EXPECT_EQ(buildText(chainScene(kMaxObjectNesting + 1)).faults, tooDeepFault);
  // Siblings past the limit are one fault, not one each.
  EXPECT_EQ(buildText(chainScene(kMaxObjectNesting, 3)).faults, tooDeepFault);

  // Far deeper than any document may nest: refused by the reading, with where.
  const Outcome farTooDeep = buildText(chainScene(150));
  ASSERT_EQ(farTooDeep.faults.size(), 1u);
  // An object takes two document levels, its own and that of its children list. The document and
  // "objects" are levels 1 and 2, so object i lies on level 3 + 2i. Object 98 is on level 199, its
  // transform on 200 and the position array on 201, one more than allowed. The slash after the
  // path says that the fault lies inside that object.
  EXPECT_EQ(farTooDeep.faults[0].rfind("scenes/bad.json: " + childPath(98) + "/", 0), 0u)
      << farTooDeep.faults[0];
  EXPECT_NE(farTooDeep.faults[0].find("nests deeper than 200 levels"), std::string::npos);
}

// A document already in memory never passes the text reader and its depth limit, so the loader has
// to stop at the nesting limit by itself.
TEST_F(SceneBrokenFileTest, ADocumentMadeInCodeIsHeldToTheSameNesting) {
  nlohmann::json object = {{"name", "leaf"}};
  for (int i = 0; i < 10'000; ++i) {
    // Builds from the inside out: each pass moves the tree made so far into a new parent, which
    // avoids copying it every time. The result is 10,001 objects deep.
    object =
        nlohmann::json{{"name", "n"}, {"children", nlohmann::json::array({std::move(object)})}};
  }
  const nlohmann::json document = {{"objects", nlohmann::json::array({std::move(object)})}};
  Scene built(engine.context(), "code");
  DataFaults faults("code");
  SceneLoader loader(engine.registry(), assets);
  EXPECT_FALSE(loader.build(document, built, faults));
  ASSERT_EQ(faults.size(), 1u);
  // Only the first object past the limit is reported. The thousands below it are not visited for
  // faults of their own.
  EXPECT_EQ(faults.all()[0].path, childPath(kMaxObjectNesting));
}

// The text must be the whole of a scene file, and the fault the whole message after the file name,
// since the two are compared for equality.
struct Broken {
  const char* what;
  const char* scene;
  const char* fault;  // after "scenes/bad.json: "
};

TEST_F(SceneBrokenFileTest, WrongShapesAndNumbersThatDoNotFitAreFaultsWithTheirPath) {
  // Each row has exactly one thing wrong. The numbers are chosen at the edges of their types:
  // 4294967301 is 2^32 + 5 and would pass as layer 5 if cut to 32 bits, 18446744073709551614 is
  // 2^64 - 2 and would turn into -2, and -2147483649 is one below the smallest 32-bit integer.
  // 1e39 and 1e300 fit a double but not a float, which ends near 3.4e38.
  const std::vector<Broken> cases = {
      // Shapes, level by level.
      {"document not an object", "[]", "a scene file is an object with \"objects\""},
      {"objects missing", "{}", "/objects: a scene needs an array of objects"},
      {"objects not a list", R"({"objects": {}})", "/objects: a scene needs an array of objects"},
      {"object not an object", R"({"objects": [7]})",
       "/objects/0: expects an object, not a whole number"},
      {"name not a string", R"({"objects": [{"name": ["A"]}]})",
       "/objects/0/name: an object needs a name (a string)"},
      {"active not a bool", R"({"objects": [{"name": "A", "active": "yes"}]})",
       "/objects/0/active: expects a bool, not a string"},
      {"tag not a string", R"({"objects": [{"name": "A", "tag": 5}]})",
       "/objects/0/tag: expects a string, not a whole number"},
      {"id not a string", R"({"objects": [{"name": "A", "id": 5}]})",
       "/objects/0/id: expects a non-empty string"},
      {"transform not an object", R"({"objects": [{"name": "A", "transform": []}]})",
       "/objects/0/transform: expects an object, not an array"},
      {"position too short", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
       "/objects/0/transform/position: expects an array of 3 numbers, not an array of 2"},
      {"components not a list", R"({"objects": [{"name": "A", "components": {}}]})",
       "/objects/0/components: expects an array, not an object"},
      {"component not an object", R"({"objects": [{"name": "A", "components": ["Dial"]}]})",
       "/objects/0/components/0: expects an object, not a string"},
      {"component type missing", R"({"objects": [{"name": "A", "components": [{}]}]})",
       "/objects/0/components/0/type: a component needs a type (a string)"},
      {"enabled not a bool",
       R"({"objects": [{"name": "A", "components": [{"type": "Dial", "enabled": 1}]}]})",
       "/objects/0/components/0/enabled: expects a bool, not a whole number"},
      {"fields not an object",
       R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields": []}]}]})",
       "/objects/0/components/0/fields: expects an object, not an array"},
      {"children not a list", R"({"objects": [{"name": "A", "children": {}}]})",
       "/objects/0/children: expects an array, not an object"},
      {"child null", R"({"objects": [{"name": "A", "children": [null]}]})",
       "/objects/0/children/0: expects an object, not null"},
      {"reference path not a string",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"other": {"ref": 5}}}]}]})",
       "/objects/0/components/0/fields/other/ref: expects a path or an #id, not a whole number"},
      {"asset path not a string",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"palette": {"asset": 5}}}]}]})",
       "/objects/0/components/0/fields/palette/asset: expects a content path, not a whole number"},
      {"binding target naming nothing",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"onPoke": [{"target": {}, "operation": "Turn"}]}}]}]})",
       "/objects/0/components/0/fields/onPoke/0/target: a reference is {\"ref\": ...} or "
       "{\"asset\": ...}"},
      {"binding target with only a component",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"onPoke": [{"target": {"component": "Dial"}, "operation": "Turn"}]}}]}]})",
       "/objects/0/components/0/fields/onPoke/0/target: a reference is {\"ref\": ...} or "
       "{\"asset\": ...}"},
      {"binding argument naming nothing",
       R"({"objects": [{"name": "A", "components": [{"type": "Dial"}, {"type": "Everything", "fields": {"onPoke": [{"target": {"ref": "A"}, "operation": "Turn", "argument": {}}]}}]}]})",
       "/objects/0/components/1/fields/onPoke/0/argument: a reference is {\"ref\": ...} or "
       "{\"asset\": ...}"},
      {"key given twice", R"({"objects": [{"name": "A", "layer": 1, "layer": 2}]})",
       "/objects/0/layer: is a key this object already has"},
      // Numbers that do not fit what reads them, which must not wrap round.
      {"layer past 32 bits", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
       "/objects/0/layer: expects a layer number from 0 to 31"},
      {"layer that would wrap to 5", R"({"objects": [{"name": "A", "layer": 4294967301}]})",
       "/objects/0/layer: expects a layer number from 0 to 31"},
      {"layer negative", R"({"objects": [{"name": "A", "layer": -1}]})",
       "/objects/0/layer: expects a layer number from 0 to 31"},
      {"layer not whole", R"({"objects": [{"name": "A", "layer": 3.5}]})",
       "/objects/0/layer: expects a layer number from 0 to 31"},
      {"int past 64 bits signed",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": 18446744073709551615}}]}]})",
       "/objects/0/components/0/fields/count: is out of range for a 32-bit integer"},
      {"int past 32 bits",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"count": -2147483649}}]}]})",
       "/objects/0/components/0/fields/count: is out of range for a 32-bit integer"},
      {"int element that would wrap",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"numbers": [1, 18446744073709551614]}}]}]})",
       "/objects/0/components/0/fields/numbers/1: is out of range for a 32-bit integer"},
      {"float past 32 bits",
       R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"speed": 1e39}}]}]})",
       "/objects/0/components/0/fields/speed: is out of range for a 32-bit float"},
      {"whole-number argument that would wrap",
       R"({"objects": [{"name": "A", "components": [{"type": "Dial"}, {"type": "Everything", "fields": {"onPoke": [{"target": {"ref": "A"}, "operation": "Turn", "argument": 18446744073709551615}]}}]}]})",
       "/objects/0/components/1/fields/onPoke/0/argument: is out of range for a 32-bit integer"},
      {"float argument past 32 bits",
       R"({"objects": [{"name": "A", "components": [{"type": "Dial"}, {"type": "Everything", "fields": {"onPoke": [{"target": {"ref": "A"}, "operation": "Set", "argument": 1e300}]}}]}]})",
       "/objects/0/components/1/fields/onPoke/0/argument: is out of range for a 32-bit float"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = buildText(c.scene);
    // Compares the whole list, so a second fault that follows from the first would fail the row
    // too. A failed row does not stop the ones after it.
    EXPECT_EQ(out.faults, std::vector<std::string>{std::string("scenes/bad.json: ") + c.fault});
  }
}

TEST_F(SceneBrokenFileTest, NumbersThatFitAreKept) {
  // These are the last values that still fit: layer 31 and both ends of the 32-bit integers.
  // Together with the refused numbers above they pin down where each range ends.
  const Outcome out = buildText(R"({"objects": [{"name": "A", "layer": 31, "components": [
      {"type": "Dial"},
      {"type": "Everything", "fields": {"count": -2147483648, "numbers": [2147483647, 0],
       "onPoke": [{"target": {"ref": "A"}, "operation": "Turn", "argument": 2147483647},
                  {"target": {"ref": "A"}, "operation": "Set", "argument": 1.5}]}}]}]})");
  ASSERT_EQ(out.faults, std::vector<std::string>{});
  SceneObject* a = scene->find("A");
  EXPECT_EQ(a->layer(), 31);
  const Everything& e = *a->getComponent<Everything>();
  EXPECT_EQ(e.count, -2147483648);
  EXPECT_EQ(e.numbers, (std::vector<int>{2147483647, 0}));
  // Runs the bindings in the order they are listed, Turn first and then Set. Both target the
  // object A, and the operation is found on its Dial.
  e.onPoke.invoke();
  // 2147483647 has no exact float and becomes 2147483648. Turn makes the same conversion, so the
  // two sides still agree.
  EXPECT_EQ(a->getComponent<Dial>()->turns, (std::vector<float>{2147483647.0f, 1.5f}));
}

TEST_F(SceneBrokenFileTest, SiblingsOfOneNameAreWarnedAboutAndStillBuilt) {
  const Outcome out = buildText(R"({"objects": [
      {"name": "A", "children": [{"name": "C"}, {"name": "D"}, {"name": "C"}]},
      {"name": "B", "children": [{"name": "C"}]},
      {"name": "A"}]})");
  EXPECT_EQ(out.faults, std::vector<std::string>{});
  // Only siblings are compared: the C under B is not remarked on, though A has children of that
  // name. Root objects count as siblings of one another, so the second A is.
  EXPECT_EQ(out.warnings,
            (std::vector<std::string>{
                "scenes/bad.json: /objects/0/children/2/name: an earlier sibling "
                "(/objects/0/children/0) is named 'C' too; a path finds the first",
                "scenes/bad.json: /objects/2/name: an earlier sibling (/objects/0) is named 'A' "
                "too; a path finds the first"}));
  // The warnings drop nothing, and both roots named A are there.
  EXPECT_EQ(scene->rootCount(), 3u);
}

TEST_F(SceneBrokenFileTest, HugeListsAreReadWhole) {
  // Many siblings (the first named again at the end), each named by a reference.
  constexpr int kChildren = 50'000;
  std::string text = R"({"objects": [{"name": "Crowd", "children": [)";
  // Each entry can end in a comma because the repeated c0 always follows the last of them.
  for (int i = 0; i < kChildren; ++i) {
    text += R"({"name": "c)" + std::to_string(i) + R"("},)";
  }
  text += R"({"name": "c0"}], "components": [{"type": "Dial", "fields": {"marks": [)";
  // The references run backwards, from c49999 to c0, so marks cannot match the children merely by
  // standing in the same order. The last one, at i = 0, goes without a comma.
  for (int i = kChildren - 1; i >= 0; --i) {
    text += R"({"ref": "Crowd/c)" + std::to_string(i) + (i ? R"("},)" : R"("})");
  }
  text += "]}}]}]}";
  const Outcome out = buildText(text);
  EXPECT_EQ(out.faults, std::vector<std::string>{});
  // The single warning is for the second c0, which makes one child more than there are references.
  EXPECT_EQ(out.warnings.size(), 1u);
  SceneObject* crowd = scene->find("Crowd");
  ASSERT_EQ(crowd->childCount(), static_cast<std::size_t>(kChildren + 1));
  const auto& marks = crowd->getComponent<Dial>()->marks;
  ASSERT_EQ(marks.size(), static_cast<std::size_t>(kChildren));
  for (int i = 0; i < kChildren; ++i) {
    // Child i is named by mark 49999 - i. For i = 0 this also shows that the path finds the first
    // c0 and not the repeat at the end.
    ASSERT_EQ(marks[static_cast<std::size_t>(kChildren - 1 - i)].get(),
              &crowd->child(static_cast<std::size_t>(i)));
  }
}

TEST_F(SceneBrokenFileTest, APathTriesEachRootOfItsFirstName) {
  const Outcome out = buildText(R"({"objects": [
      {"name": "A", "children": [{"name": "B"}]},
      {"name": "A", "children": [{"name": "C", "children": [{"name": "D"}]}]},
      {"name": "X", "components": [{"type": "Dial", "fields": {"marks": [
          {"ref": "A"}, {"ref": "A/C/D"}, {"ref": "A//B"}]}}]}]})");
  ASSERT_EQ(out.faults, std::vector<std::string>{});
  const auto& marks = scene->find("X")->getComponent<Dial>()->marks;
  ASSERT_EQ(marks.size(), 3u);
  // With two roots of the name, a path of one part takes the first.
  EXPECT_EQ(marks[0].get(), &scene->rootAt(0));
  // The first A has no child C, so the search has to go on to the second A instead of giving up.
  EXPECT_EQ(marks[1].get(), &scene->rootAt(1).child(0).child(0));
  // The empty part between the two slashes is passed over, and the path finds B as A/B would.
  EXPECT_EQ(marks[2].get(), &scene->rootAt(0).child(0));
  // An empty part at the end is not passed over, so "A/" does not mean A. This call replaces the
  // scene that marks belongs to, so it has to come after the checks above.
  EXPECT_EQ(buildText(R"({"objects": [{"name": "A", "components": [{"type": "Dial",
      "fields": {"marks": [{"ref": "A/"}]}}]}]})")
                .faults,
            std::vector<std::string>{"scenes/bad.json: /objects/0/components/0/fields/marks/0/ref: "
                                     "'A/' names nothing in this scene"});
}

TEST_F(SceneBrokenFileTest, AnAssetPathTooLongForTheFileSystemIsAFault) {
  write("palettes/warm.json", R"({"type": "Palette"})");  // the folder exists
  // The file name is 305 bytes long, where common file systems stop at 255, so asking for the file
  // gives an error other than "not there".
  const std::string name = "palettes/" + std::string(300, 'p') + ".json";
  const Outcome out = buildText(
      R"({"objects": [{"name": "A", "components": [{"type": "Everything", "fields": {"palette": {"asset": ")" +
      name + R"("}}}]}]})");
  ASSERT_EQ(out.faults.size(), 1u);
  // Only the front of the message is fixed, the file and the path of the asset member. How the
  // failure is worded is left open.
  EXPECT_EQ(
      out.faults[0].rfind("scenes/bad.json: /objects/0/components/0/fields/palette/asset: ", 0), 0u)
      << out.faults[0];
}

TEST_F(SceneBrokenFileTest, ChainsOfAssetsNamingAssetsAreBounded) {
  // links/i names links/i+1; the last names none.
  const auto writeChain = [&](int length) {
    for (int i = 0; i < length; ++i) {
      // The last link gets null instead of a name; without it the chain would end in a missing
      // file and give a fault of its own.
      const std::string next =
          i + 1 < length ? R"({"asset": "links/)" + std::to_string(i + 1) + R"(.json"})" : "null";
      write("links/" + std::to_string(i) + ".json",
            R"({"type": "Link", "fields": {"next": )" + next + "}}");
    }
  };
  // A chain of exactly the allowed length must load whole.
  writeChain(kMaxAssetNesting);
  DataFaults faults("test");
  auto* first = dynamic_cast<Link*>(assets.load("links/0.json", faults, ""));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(faults.empty());
  int length = 1;
  // Follows the loaded links and not the files, starting at 1 for the first, so a chain cut short
  // without a fault would be noticed.
  for (Link* l = first; l->next; l = l->next.get()) ++length;
  EXPECT_EQ(length, kMaxAssetNesting);
  // Nothing but raw pointers leads to the first link, so this lets it go. If it stayed loaded, the
  // load below could hand it back without reading the longer chain, and first must not be used
  // after this.
  assets.releaseUnreferenced();

  // Writes over the same files and adds one. The file that used to be last now names another.
  writeChain(kMaxAssetNesting + 1);
  DataFaults longer("test");
  // The fault lies at the far end, yet the first link is refused as well, so no half-loaded chain
  // is handed out.
  EXPECT_EQ(assets.load("links/0.json", longer, ""), nullptr);
  ASSERT_EQ(longer.size(), 1u);
  // Links are numbered from 0, so the one numbered by the limit is the first beyond it. The fault
  // starts with that link's own file and not with the "test" the list was made for.
  EXPECT_EQ(longer.all()[0].text(),
            "links/" + std::to_string(kMaxAssetNesting) + ".json: lies more than " +
                std::to_string(kMaxAssetNesting) + " assets deep in assets that name one another");
}

}  // namespace
}  // namespace platform::test
