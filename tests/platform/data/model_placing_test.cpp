/*
 * Checks how a model named by a scene object becomes objects in the scene. Tests write scene JSON
 * and build it through the source, or through a SceneLoader for an object built alone. The model
 * comes from the asset store, its nodes become children of the object that names it, the scene's
 * own children are merged into them by name, and references can then reach nodes as well as
 * written objects. A PlacedModel component on the naming object holds the model and the JSON path
 * it was asked for at.
 */
#include <nlohmann/json.hpp>

#include "DataFixture.h"
#include "ModelFixture.h"
#include "platform/data/PlacedModel.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace platform::test {
namespace {

class ModelPlacingTest : public DataTest {
 protected:
  // The loader has to be added before a scene asks for a .glb. The word in the file stands for its
  // content: "heart" and "chain" give models in these tests, while "garbage" is refused.
  ModelPlacingTest() {
    addTestModelLoader(assets);
    write("models/heart.glb", "heart");
  }

  // Direct children only, in their order, since that order is part of what the tests check.
  std::vector<std::string> names(const SceneObject& o) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < o.childCount(); ++i) out.push_back(o.child(i).name());
    return out;
  }

  // Builds into a scene that is gone on return, so only the texts survive. The scene must build
  // without faults; what is returned are the remarks that did not stop it.
  std::vector<std::string> warnings(const std::string& scene) {
    Scene built(engine.context(), scene);
    DataFaults faults(sceneFilePath(scene));
    source.buildNow(scene, built, faults);
    EXPECT_EQ(faults.size(), 0u);
    std::vector<std::string> texts;
    for (const auto& f : faults.warnings()) texts.push_back(f.text());
    return texts;
  }
};

TEST_F(ModelPlacingTest, ObjectsGetTheNodesSharingMeshesAndMaterials) {
  write("scenes/two.json", R"({"objects": [
    {"name": "Heart", "model": {"asset": "models/heart.glb"},
     "transform": {"position": [9, 0, 0]}, "children": [{"name": "Label"}]},
    {"name": "Again", "model": {"asset": "models/heart.glb"}}]})");
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("two", scene), std::vector<std::string>{});
  SceneObject& heart = *scene->find("Heart");
  // The transform written in the scene belongs to the object that names the model, while the nodes
  // below keep their own.
  EXPECT_EQ(heart.transform().localPosition(), Vec3(9, 0, 0));
  // Nodes come first, in the model's order, and the scene's own children follow.
  EXPECT_EQ(names(heart), (std::vector<std::string>{"Body", "Base", "Label"}));
  SceneObject& body = *scene->find("Heart/Body");
  EXPECT_EQ(names(body), (std::vector<std::string>{"Ventricle", "Valve"}));
  EXPECT_EQ(body.transform().localPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(body.transform().localScale(), Vec3(3, 3, 3));
  EXPECT_NEAR(scene->find("Heart/Base")->transform().localEulerAngles().y, 90.0f, 1e-3f);
  // Valve is a node without a mesh, so it becomes a plain object with neither filter nor renderer.
  EXPECT_EQ(scene->find("Heart/Body/Valve")->getComponent<MeshFilter>(), nullptr);
  EXPECT_EQ(scene->find("Heart/Body/Valve")->getComponent<MeshRenderer>(), nullptr);

  const auto* placed = heart.getComponent<PlacedModel>();
  ASSERT_NE(placed, nullptr);
  ASSERT_TRUE(placed->model);
  EXPECT_EQ(placed->asset, "models/heart.glb");
  // The place in the document is kept with the component: the "model" member of the first object.
  EXPECT_EQ(placed->at, "/objects/0/model");
  const Model& model = *placed->model;
  // Comparing addresses shows that the second object shares the loaded model and did not get a
  // copy.
  EXPECT_EQ(scene->find("Again")->getComponent<PlacedModel>()->model.get(), &model);
  // Both objects draw the model's own meshes with its own materials, one per sub-mesh.
  for (const char* object : {"Heart", "Again"}) {
    // Pairs each node that draws something with the index of its mesh in the model.
    for (const auto& [node, mesh] : {std::pair{"Body", 0}, std::pair{"Body/Ventricle", 1}}) {
      SCOPED_TRACE(std::string(object) + "/" + node);
      SceneObject* o = scene->find(std::string(object) + "/" + node);
      ASSERT_NE(o, nullptr);
      ASSERT_NE(o->getComponent<MeshFilter>(), nullptr);
      EXPECT_EQ(o->getComponent<MeshFilter>()->mesh.get(),
                model.meshes()[static_cast<std::size_t>(mesh)].mesh.get());
      ASSERT_NE(o->getComponent<MeshRenderer>(), nullptr);
      EXPECT_EQ(o->getComponent<MeshRenderer>()->sharedMaterials(),
                model.meshes()[static_cast<std::size_t>(mesh)].materials);
    }
  }
  // The objects, and copies of them, keep the model while they live, though nothing else
  // refers to it.
  SceneObject& copy = scene->instantiate(heart);
  // From here on the reference heart is dead and only the copy holds the model. If copies did not
  // hold it, the release below would free it, and the checks after that would fail.
  scene->destroyImmediate(heart);
  scene->destroyImmediate(*scene->find("Again"));
  assets.releaseUnreferenced();
  ASSERT_NE(copy.getComponent<PlacedModel>(), nullptr);
  EXPECT_TRUE(copy.getComponent<PlacedModel>()->model);
  EXPECT_TRUE(copy.child(0).getComponent<MeshFilter>()->mesh);
  scene.reset();
  // The one asset released is the model, which the last object let go of when the scene ended.
  EXPECT_EQ(assets.releaseUnreferenced(), 1u);
}

TEST_F(ModelPlacingTest, SceneChildrenMergeIntoTheNodesOfTheirName) {
  // Body, Base, Ventricle and Valve are names of nodes, while Pin and Extra are not. Probe refers
  // to a node the scene never writes, to an id given to a node, and to a child added below one.
  write("scenes/merge.json", R"({"objects": [
    {"name": "Heart", "model": {"asset": "models/heart.glb"}, "children": [
      {"name": "Body", "transform": {"position": [5, 0, 0]},
       "components": [{"type": "Target"}],
       "children": [{"name": "Valve", "id": "valve", "active": false, "tag": "Part", "layer": 3,
                     "components": [{"type": "Target"}]},
                    {"name": "Pin"}]},
      {"name": "Extra"}]},
    {"name": "Probe", "components": [{"type": "Everything", "fields": {
       "other": {"ref": "Heart/Body/Ventricle"}, "target": {"ref": "#valve"},
       "place": {"ref": "Heart/Body/Pin"}}}]}]})");
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("merge", scene), std::vector<std::string>{});
  SceneObject& heart = *scene->find("Heart");
  // Body is merged where the node stood instead of being added again, and Extra has no node of its
  // name and goes to the end.
  EXPECT_EQ(names(heart), (std::vector<std::string>{"Body", "Base", "Extra"}));
  SceneObject& body = *scene->find("Heart/Body");
  EXPECT_EQ(names(body), (std::vector<std::string>{"Ventricle", "Valve", "Pin"}));
  // The position given replaces the node's; what is not given stays the node's.
  EXPECT_EQ(body.transform().localPosition(), Vec3(5, 0, 0));
  EXPECT_EQ(body.transform().localScale(), Vec3(3, 3, 3));
  ASSERT_EQ(body.components().size(), 4u);  // Transform, MeshFilter, MeshRenderer, Target
  // Written components follow those the node brought along, which puts Target at index 3.
  EXPECT_NE(dynamic_cast<Target*>(body.components()[3].get()), nullptr);
  EXPECT_NE(body.getComponent<MeshFilter>(), nullptr);

  SceneObject& valve = *scene->find("Heart/Body/Valve");
  EXPECT_FALSE(valve.activeSelf());
  EXPECT_EQ(valve.tag(), "Part");
  EXPECT_EQ(valve.layer(), 3);
  const Everything& probe = *scene->find("Probe")->getComponent<Everything>();
  // One kind of path serves three kinds of field. A field for an object gets the object itself,
  // one for a Target gets that component of the object with the id, and one for a transform gets
  // the object's transform.
  EXPECT_EQ(probe.other.get(), scene->find("Heart/Body/Ventricle"));
  EXPECT_EQ(probe.target.get(), valve.getComponent<Target>());
  EXPECT_EQ(probe.place.get(), &scene->find("Heart/Body/Pin")->transform());
}

TEST_F(ModelPlacingTest, ALaterChildOfANodesNameIsAnObjectOfItsOwn) {
  write("scenes/twice.json", R"({"objects": [
    {"name": "Heart", "model": {"asset": "models/heart.glb"},
     "children": [{"name": "Base", "tag": "First"}, {"name": "Base", "tag": "Second"}]}]})");
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("twice", scene), std::vector<std::string>{});
  SceneObject& heart = *scene->find("Heart");
  // The first "Base" is taken into the node and keeps its place at index 1. The node is then used
  // up, so the second becomes a new object at index 2; the tags tell the two apart.
  EXPECT_EQ(names(heart), (std::vector<std::string>{"Body", "Base", "Base"}));
  EXPECT_EQ(heart.child(1).tag(), "First");
  EXPECT_EQ(heart.child(2).tag(), "Second");
  // Builds the scene once more to see that the repeated name is a warning and not a fault.
  EXPECT_EQ(warnings("twice").size(), 1u);
}

TEST_F(ModelPlacingTest, ModelsThatCannotBeHadAreFaultsAtTheirPath) {
  write("models/broken.glb", "garbage");
  write("models/chain.glb", "chain");
  write("palettes/warm.json", R"({"type": "Palette"})");
  assets.setStandIns(false);
  struct Case {
    const char* model;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"asset": "models/none.glb"})",
       "/objects/0/model/asset: there is no asset 'models/none.glb'"},
      {R"({"asset": "models/broken.glb"})",
       "/objects/0/model/asset: asset 'models/broken.glb': not a glTF file"},
      {R"({"asset": "palettes/warm.json"})",
       "/objects/0/model/asset: 'palettes/warm.json' is not a model"},
      {R"("models/heart.glb")", "/objects/0/model: expects {\"asset\": \"path\"}, not a string"},
      {R"({"asset": 3})", "/objects/0/model/asset: a model is named by its content path"},
      {R"({"asset": "models/heart.glb", "scale": 2})",
       "/objects/0/model/scale: is not a member of a model (asset)"},
      {R"({"asset": "models/chain.glb"})",
       "/objects/0/model: the model 'models/chain.glb' nests nodes deeper than 64 levels"},
  };
  // The model text is put into the scene as it stands, which lets a row hold a bare string as well
  // as an object. Each round overwrites the same scene file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    write("scenes/bad.json",
          std::string(R"({"objects": [{"name": "Heart", "model": )") + c.model + "}]}");
    std::unique_ptr<Scene> scene;
    const std::vector<std::string> faults = build("bad", scene);
    ASSERT_EQ(faults.size(), 1u) << testing::PrintToString(faults);
    // The fault is searched for inside the text, so a message may go on after the part given in
    // the table.
    EXPECT_NE(faults[0].find(std::string("scenes/bad.json: ") + c.fault), std::string::npos)
        << faults[0];
  }
  // The chain is placed as deep as a scene may hold it, no deeper.
  write("scenes/deep.json",
        R"({"objects": [{"name": "Heart", "model": {"asset": "models/chain.glb"}}]})");
  std::unique_ptr<Scene> scene;
  // The faults of this build are not looked at, because the table above covers them. What counts
  // is what was placed before the limit was met.
  build("deep", scene);
  std::string path = "Heart";
  // Heart is level 1, so the loop starts at 2 and adds one Link for each further level up to the
  // limit.
  for (int level = 2; level <= kMaxObjectNesting; ++level) path += "/Link";
  EXPECT_NE(scene->find(path), nullptr);
  EXPECT_EQ(scene->find(path + "/Link"), nullptr);
}

TEST_F(ModelPlacingTest, AReferenceToANodeTheModelLacksSaysWhichModel) {
  write("scenes/lost.json", R"({"objects": [
    {"name": "Heart", "model": {"asset": "models/heart.glb"}, "children": [{"name": "Label"}]},
    {"name": "Probe", "components": [{"type": "Everything", "fields": {
       "other": {"ref": "Heart/Body/Aorta"}, "place": {"ref": "Heart/Label/Aorta"}}}]}]})");
  std::unique_ptr<Scene> scene;
  // The first path resolves as far as Heart/Body, which is a node, so the message can name the
  // model and the node that was looked for under it.
  EXPECT_EQ(build("lost", scene),
            (std::vector<std::string>{
                "scenes/lost.json: /objects/1/components/0/fields/other/ref: 'Heart/Body/Aorta' "
                "names nothing in this scene: the model 'models/heart.glb' has no node 'Aorta' "
                "under 'Heart/Body'",
                // Below a child of the scene's own, the model has nothing to do with it.
                "scenes/lost.json: /objects/1/components/0/fields/place/ref: 'Heart/Label/Aorta' "
                "names nothing in this scene"}));
}

TEST_F(ModelPlacingTest, ADamagedModelLetsItsStandInBePlaced) {
  write("models/broken.glb", "garbage");
  write("scenes/stand.json", R"({"objects": [
    {"name": "Heart", "model": {"asset": "models/broken.glb"}}]})");
  // Built once: the stand-in is the asset from then on.
  EXPECT_EQ(warnings("stand"),
            std::vector<std::string>{"scenes/stand.json: /objects/0/model/asset: asset "
                                     "'models/broken.glb': not a glTF file; it is replaced by a "
                                     "stand-in"});
  std::unique_ptr<Scene> scene;
  ASSERT_EQ(build("stand", scene), std::vector<std::string>{});
  SceneObject* placeholder = scene->find("Heart/Placeholder");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_NE(placeholder->getComponent<MeshFilter>(), nullptr);
}

// What a prefab reads: one object, references from its root.
TEST_F(ModelPlacingTest, AnObjectBuiltAloneGetsItsModelToo) {
  // Base is merged into a node, and its component refers to Valve, which this object never
  // mentions. The reference can only resolve if the nodes are placed before references are looked
  // up.
  const auto object = nlohmann::json::parse(R"({"name": "Heart",
    "model": {"asset": "models/heart.glb"},
    "children": [{"name": "Base", "components": [{"type": "Everything",
                  "fields": {"other": {"ref": "Heart/Body/Valve"}}}]}]})");
  Scene scene(engine.context(), "prefab");
  DataFaults faults("prefabs/heart.json");
  SceneLoader loader(engine.registry(), assets);
  // The second argument says where the object lies in its document. It goes in front of the paths
  // below it, which is why the model is recorded at /fields/object/model and not at /model.
  ASSERT_TRUE(loader.buildObject(object, "/fields/object", scene, faults));
  EXPECT_EQ(scene.find("Heart/Base")->getComponent<Everything>()->other.get(),
            scene.find("Heart/Body/Valve"));
  EXPECT_EQ(scene.find("Heart")->getComponent<PlacedModel>()->at, "/fields/object/model");
}

}  // namespace
}  // namespace platform::test
