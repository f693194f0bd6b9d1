#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "AssetsFixture.h"
#include "GltfFixture.h"
#include "platform/assets/PngWriter.h"
#include "platform/assets/gltf/GltfReader.h"
#include "platform/core/math/Matrix.h"

namespace platform::test {
namespace {

// The library is built on the first call and lives until the program ends, so the reference
// returned stays valid for every test. It must contain kShaderLit, as the result of find is
// dereferenced at once.
const Shader& litShader() {
  static const ShaderLibrary library;
  return *library.find(kShaderLit);
}

// Looks at the string's bytes in place, without copying them, so the string must outlive the call;
// a temporary from glb() does. The default source names no folders, which is enough for documents
// that carry their data inside. A test that refers to other files passes the model's folder and
// the content folder.
bool readDoc(const std::string& bytes, Model& model, DataFaults& faults,
             const GltfSource& source = {}) {
  return readGltfModel(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       source, litShader(), model, faults);
}

// Joins the faults into one text, used both to explain a failed check and to search for an
// expected phrase whichever fault holds it.
std::string faultText(const DataFaults& faults) {
  std::string all;
  for (const DataFault& f : faults.all()) all += "\n  " + f.text();
  return all;
}

// For documents that must be read successfully. It uses EXPECT because ASSERT works only in
// functions returning void, so after a failure the model goes back as far as it was read. Warnings
// do not fail it; tests that care about them call readDoc themselves.
Model readClean(const GltfDoc& doc) {
  Model model("m");
  DataFaults faults("m.glb");
  EXPECT_TRUE(readDoc(doc.glb(), model, faults)) << faultText(faults);
  return model;
}

// The tolerance takes up the rounding left by turning and decomposing. It is a fixed distance,
// which suits the small coordinates used in these tests.
bool near(Vec3 a, Vec3 b) {
  return glm::length(a - b) < 1e-4f;
}

// A small PNG's bytes, written with the engine's own writer.
std::string pngBytes(int w, int h, const std::vector<std::uint8_t>& rgbaTopFirst) {
  // writePng writes to a path, so the bytes take a detour through a temporary file. The process
  // number in its name keeps test processes running side by side from overwriting each other's
  // picture.
  const auto file = std::filesystem::temp_directory_path() /
                    ("kitab-gltf-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(writePng(file, w, h, rgbaTopFirst));
  // Binary mode matters: in text mode some platforms translate line ends, which would damage the
  // compressed data.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::filesystem::remove(file);
  return s.str();
}

TEST(GltfImport, NodesKeepNamesTransformsAndTheirWayRound) {
  GltfDoc d;
  d.doc["meshes"].push_back({{"primitives", {d.triangle()}}});
  // glTF's 90 degrees about +y, right-handed: +z turns to +x.
  const float h = std::sqrt(0.5f);
  // glTF stores matrices column by column, so the last four numbers hold the translation (1, 2, 3)
  // and the twos on the diagonal are the scale. The node is given no name, and being the first one
  // made it is later expected as "Node 0".
  const int child = d.node({{"matrix", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}}});
  const int twin = d.node({{"name", "Arm"}});
  const int twin2 = d.node({{"name", "Arm"}});
  // Made last because it lists its children by the indices that node() returned for them. It thus
  // has index 3, and the check on the roots shows that nodes keep the file's numbering.
  const int root = d.node({{"name", "Body"},
                           {"translation", {1, 2, 3}},
                           {"rotation", {0, h, 0, h}},
                           {"scale", {1, 2, 3}},
                           {"mesh", 0},
                           {"children", {child, twin, twin2}}});
  d.scene({root});
  const Model m = readClean(d);
  ASSERT_EQ(m.nodes().size(), 4u);
  ASSERT_EQ(m.roots(), std::vector<int>{root});
  const ModelNode& body = m.nodes()[static_cast<std::size_t>(root)];
  EXPECT_EQ(body.name, "Body");
  // Only z changes sign, 3 to -3. The scale keeps its signs, because mirroring before and after a
  // stretch along the axes leaves the stretch as it was.
  EXPECT_TRUE(near(body.position, Vec3(1, 2, -3)));
  EXPECT_TRUE(near(body.scale, Vec3(1, 2, 3)));
  EXPECT_EQ(body.mesh, 0);
  // The same turn seen in the mirrored frame: what faced the file's +z (now -z) faces +x.
  EXPECT_TRUE(near(rotate(body.rotation, Vec3(0, 0, -1)), Vec3(1, 0, 0)));
  const ModelNode& c = m.nodes()[static_cast<std::size_t>(child)];
  EXPECT_EQ(c.name, "Node 0");
  EXPECT_TRUE(near(c.position, Vec3(1, 2, -3)));
  EXPECT_TRUE(near(c.scale, Vec3(2, 2, 2)));
  EXPECT_TRUE(approximately(c.rotation, quatIdentity()));
  const std::vector<std::string> paths = m.nodePaths();
  EXPECT_EQ(paths[static_cast<std::size_t>(twin)], "Body/Arm");
  // Siblings with one name would have the same path, so the second gets a number. Clips find their
  // nodes by such paths, which is why they have to differ.
  EXPECT_EQ(paths[static_cast<std::size_t>(twin2)], "Body/Arm (2)");
}

TEST(GltfImport, MatrixWithRotationDecomposesAsItsTrsWould) {
  // 90 degrees about +x then translate, written as a matrix and as TRS: the same node.
  const float h = std::sqrt(0.5f);
  GltfDoc d;
  // Read by columns, x stays, y goes to z and z goes to -y, which is the quarter turn about +x;
  // the last column moves by (4, 5, 6).
  d.node({{"matrix", {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 4, 5, 6, 1}}});
  d.node({{"translation", {4, 5, 6}}, {"rotation", {h, 0, 0, h}}});
  const Model m = readClean(d);
  ASSERT_EQ(m.nodes().size(), 2u);
  EXPECT_TRUE(near(m.nodes()[0].position, m.nodes()[1].position));
  // The two nodes are compared with each other and not with fixed numbers, so this holds whatever
  // the frame. The wider tolerance allows for rounding when a rotation is taken out of a matrix.
  EXPECT_TRUE(approximately(m.nodes()[0].rotation, m.nodes()[1].rotation, 0.01f));
  EXPECT_TRUE(near(m.nodes()[0].scale, Vec3(1)));
  EXPECT_EQ(m.roots().size(), 2u);  // no scene: every parentless node
}

TEST(GltfImport, TrianglesFaceTheWayTheEngineDrawsFrontFaces) {
  GltfDoc d;
  // At +x, facing the file's +z (its normal and its counter-clockwise winding agree).
  nlohmann::json prim = d.triangle(2, 0, 0);
  prim["attributes"]["NORMAL"] = d.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
  nlohmann::json bare = d.triangle(2, 0, 0);  // its normals computed
  // One primitive brings its normals and the other has none, so the checks cover both normals that
  // are read and normals that are worked out from the triangle.
  d.doc["meshes"].push_back({{"primitives", {prim, bare}}});
  const Model m = readClean(d);
  const Mesh& mesh = *m.meshes()[0].mesh;
  ASSERT_EQ(mesh.subMeshCount(), 2);
  EXPECT_TRUE(near(mesh.positions()[1], Vec3(3, 0, 0)));
  EXPECT_TRUE(near(mesh.normals()[0], Vec3(0, 0, -1)));
  // Both primitives go into one vertex list, three vertices each, so vertex 3 is the first of the
  // second primitive, whose normals were computed.
  EXPECT_TRUE(near(mesh.normals()[3], Vec3(0, 0, -1)));
  // The engine's own cube fixes which winding is the front.
  const auto facing = [](const Mesh& x, std::size_t t) {
    const auto& p = x.positions();
    const auto& i = x.indices();
    return glm::dot(glm::cross(p[i[t + 1]] - p[i[t]], p[i[t + 2]] - p[i[t]]), x.normals()[i[t]]);
  };
  const Mesh cube = Mesh::cube();
  // The product is positive when both signs agree, so the mesh must be wound like the cube without
  // the test having to say which way round that is.
  EXPECT_GT(facing(mesh, 0) * facing(cube, 0), 0.0f);
  EXPECT_GT(facing(mesh, 3) * facing(cube, 0), 0.0f);
}

TEST(GltfImport, PrimitivesAreSubMeshesWithTheirMaterialsAndColours) {
  GltfDoc d;
  nlohmann::json red = d.triangle();
  red["material"] = 0;
  // Normalised bytes, so 255 becomes 1 and the last vertex's alpha of 128 becomes 128/255. This is
  // the one set of vertex colours in the mesh.
  red["attributes"]["COLOR_0"] =
      d.bytes8({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128}, "VEC4", 4, true);
  nlohmann::json plain = d.triangle(0, 0, 1);
  nlohmann::json again = d.triangle(0, 0, 2);
  again["material"] = 0;
  d.doc["materials"].push_back(
      {{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}});
  // Over the red one's vertices: shares them.
  nlohmann::json sharing = {{"attributes", red["attributes"]}, {"indices", d.indices16({2, 1, 0})}};
  // The order here is the order of the sub-meshes: red is 0, plain 1, again 2 and sharing 3.
  d.doc["meshes"].push_back({{"name", "Thing"}, {"primitives", {red, plain, again, sharing}}});
  const Model m = readClean(d);
  ASSERT_EQ(m.meshes().size(), 1u);
  const ModelMesh& mm = m.meshes()[0];
  EXPECT_EQ(mm.mesh->name(), "Thing");
  ASSERT_EQ(mm.mesh->subMeshCount(), 4);
  // Three primitives bring three vertices each. The fourth uses the same attributes as the first
  // and adds none; copying them would make 12.
  EXPECT_EQ(mm.mesh->vertexCount(), 9u);
  // The file's 2, 1, 0 comes back with its last two indices swapped. Negating z turns a triangle's
  // front into its back, and the swap undoes that. In the next check the 3 vertices before plain's
  // are added as well: 0, 1, 2 becomes 3, 5, 4.
  EXPECT_EQ(mm.mesh->triangles(3), (std::vector<std::uint32_t>{2, 0, 1}));
  EXPECT_EQ(mm.mesh->triangles(1), (std::vector<std::uint32_t>{3, 5, 4}));  // turned back
  ASSERT_EQ(mm.materials.size(), 4u);
  EXPECT_EQ(mm.materials[0]->name(), "Red");
  EXPECT_EQ(mm.materials[0]->shaderName(), kShaderLit);
  EXPECT_EQ(mm.materials[0]->color(), Color(1, 0, 0, 1));
  EXPECT_EQ(mm.materials[0].get(), mm.materials[2].get());  // one material, shared
  EXPECT_EQ(mm.materials[1]->color(), kColorWhite);         // none given: white
  ASSERT_EQ(mm.mesh->colors().size(), 9u);
  EXPECT_EQ(mm.mesh->colors()[1], Color(0, 1, 0, 1));
  EXPECT_NEAR(mm.mesh->colors()[2].a, 128.0f / 255.0f, 1e-6f);
  // Vertex 4 belongs to plain, which has no colours. Once one primitive has them the mesh holds a
  // colour for each of its 9 vertices, and white fills the gaps.
  EXPECT_EQ(mm.mesh->colors()[4], kColorWhite);
}

TEST(GltfImport, AlphaModesAndSidesMapToTheMaterial) {
  struct Case {
    nlohmann::json material;
    bool blends;
    int cull;  // -1: not set
    float cutoff;
  };
  const Case cases[] = {
      {{{"alphaMode", "OPAQUE"}}, false, -1, 0.0f},
      {{{"alphaMode", "BLEND"}, {"doubleSided", true}}, true, 0, 0.0f},
      {{{"alphaMode", "MASK"}, {"alphaCutoff", 0.3}}, false, -1, 0.3f},
      {{{"emissiveFactor", {0.5, 0.25, 0}}}, false, -1, 0.0f},
  };
  for (const Case& c : cases) {
    // A new document for each row, so material 0 is the row's own.
    GltfDoc d;
    nlohmann::json prim = d.triangle();
    prim["material"] = 0;
    d.doc["materials"].push_back(c.material);
    d.doc["meshes"].push_back({{"primitives", {prim}}});
    const Model m = readClean(d);
    const Material& mat = *m.meshes()[0].materials[0];
    SCOPED_TRACE(c.material.dump());
    // Both factors must have these values for the material to count as blending; with either one
    // different the left side is false.
    EXPECT_EQ(mat.getInt("_SrcBlend") == 5 && mat.getInt("_DstBlend") == 10, c.blends);
    // An unset _Cull is turned into -1 to keep it apart from 0, the value a double-sided material
    // sets.
    EXPECT_EQ(mat.hasFloat("_Cull") ? mat.getInt("_Cull") : -1, c.cull);
    EXPECT_FLOAT_EQ(mat.getFloat("_Cutoff"), c.cutoff);
    // The keyword must be on for the row with an emissive factor and off for the others.
    EXPECT_EQ(mat.isKeywordEnabled("_EMISSION"), c.material.contains("emissiveFactor"));
  }
}

TEST(GltfImport, EmbeddedPngTexturesTheMaterialWithItsSampler) {
  GltfDoc d;
  // 2 x 1: red then blue, top row first as PNG stores it.
  const std::string png = pngBytes(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  const int view = d.view(png.data(), png.size());
  d.doc["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}, {"name", "tiles"}});
  // 9728 is glTF's code for nearest filtering and 33071 its code for clamping to the edge; they
  // are expected as Point and Clamp below.
  d.doc["samplers"].push_back({{"magFilter", 9728}, {"wrapS", 33071}});
  d.doc["textures"].push_back({{"source", 0}, {"sampler", 0}});
  // The picture is reached in steps: the material names texture 0, which names image 0 and sampler
  // 0, and the image names the view holding the PNG bytes.
  d.doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}});
  nlohmann::json prim = d.triangle();
  prim["material"] = 0;
  prim["attributes"]["TEXCOORD_0"] = d.floats({0, 0, 1, 0, 0, 1}, "VEC2", 2);
  d.doc["meshes"].push_back({{"primitives", {prim}}});
  const Model m = readClean(d);
  const Material& mat = *m.meshes()[0].materials[0];
  const Ref<Texture2D> t = mat.mainTexture();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name(), "tiles");
  EXPECT_EQ(t->width(), 2);
  // The second pixel of the row is the blue one; red here would mean that the columns were
  // reversed.
  EXPECT_EQ(t->getPixel(1, 0), Color(0, 0, 1, 1));
  EXPECT_EQ(t->filterMode(), FilterMode::Point);
  EXPECT_EQ(t->wrapMode(), WrapMode::Clamp);
  // glTF's v runs down the picture; the engine's up.
  EXPECT_FLOAT_EQ(m.meshes()[0].mesh->uvs()[0].y, 1.0f);
  // The file's v of 0 for the first vertex becomes 1, and its v of 1 for the third becomes 0.
  EXPECT_FLOAT_EQ(m.meshes()[0].mesh->uvs()[2].y, 0.0f);
}

TEST(GltfImport, AnimationsBecomeClipsByNodePath) {
  GltfDoc d;
  const int arm = d.node({{"name", "Arm"}});
  const int body = d.node({{"name", "Body"}, {"children", {arm}}});
  d.scene({body});
  const int times = d.floats({0, 1, 2}, "SCALAR", 1);
  const int moves = d.floats({0, 0, 0, 2, 0, 2, 4, 0, 4}, "VEC3", 3);
  const float h = std::sqrt(0.5f);
  // Quaternions in the file's order x, y, z, w: no turn, 90 degrees about y, then 180 degrees.
  const int turns = d.floats({0, 0, 0, 1, 0, h, 0, h, 0, 1, 0, 0}, "VEC4", 4);
  // A cubic spline stores three values for each key: the tangent coming in, the value and the
  // tangent going out. The nines are tangents and the values are 1, 2 and 3, so a reader that
  // mixed them up would show a 9 in the samples.
  const int cubicValues = d.floats(
      {9, 9, 9, 1, 1, 1, 9, 9, 9, 9, 9, 9, 2, 2, 2, 9, 9, 9, 9, 9, 9, 3, 3, 3, 9, 9, 9}, "VEC3", 3);
  d.doc["animations"].push_back(
      {{"name", "Wave"},
       {"samplers",
        {{{"input", times}, {"output", moves}},
         {{"input", times}, {"output", turns}, {"interpolation", "STEP"}},
         {{"input", times}, {"output", cubicValues}, {"interpolation", "CUBICSPLINE"}}}},
       {"channels",
        {{{"sampler", 0}, {"target", {{"node", arm}, {"path", "translation"}}}},
         {{"sampler", 1}, {"target", {{"node", arm}, {"path", "rotation"}}}},
         {{"sampler", 2}, {"target", {{"node", body}, {"path", "scale"}}}},
         {{"sampler", 0}, {"target", {{"node", body}, {"path", "weights"}}}}}}});
  // Read without readClean because the warnings are counted: the channel for weights is skipped
  // with one warning, and the other three still become curves.
  Model m("m");
  DataFaults faults("m.glb");
  ASSERT_TRUE(readDoc(d.glb(), m, faults)) << faultText(faults);
  EXPECT_EQ(faults.warnings().size(), 1u);  // the morph weights
  const AnimationClip* clip = m.clip("Wave");
  ASSERT_NE(clip, nullptr);
  // The time of the last key.
  EXPECT_FLOAT_EQ(clip->length, 2.0f);
  EXPECT_TRUE(clip->validate());
  ASSERT_EQ(clip->positions.size(), 1u);
  EXPECT_EQ(clip->positions[0].path, "Body/Arm");
  // Halfway between the keys (0, 0, 0) and (2, 0, 2) the file has (1, 0, 1), and z is negated as
  // it is for node positions.
  EXPECT_TRUE(near(clip->positions[0].curve.sample(0.5f), Vec3(1, 0, -1)));
  ASSERT_EQ(clip->rotations.size(), 1u);
  EXPECT_EQ(clip->rotations[0].curve.interpolation, Interpolation::Step);
  // A step curve holds its last key until the next, so at 1.9 the 90 degree turn of time 1 still
  // applies. Quat takes w first, and in the mirrored frame the turn about y changes sign.
  EXPECT_TRUE(
      approximately(clip->rotations[0].curve.sample(1.9f), Quat(h, 0.0f, -h, 0.0f)));  // mirrored
  ASSERT_EQ(clip->scales.size(), 1u);
  EXPECT_EQ(clip->scales[0].path, "Body");
  // Halfway between the values 2 and 3, so the spline is sampled as straight lines between its
  // keys.
  EXPECT_TRUE(near(clip->scales[0].curve.sample(1.5f), Vec3(2.5f)));
}

// --- Damaged files ---------------------------------------------------------------------------

GltfDoc goodDoc() {
  GltfDoc d;
  d.doc["meshes"].push_back({{"primitives", {d.triangle()}}});
  d.scene({d.node({{"name", "A"}, {"mesh", 0}})});
  return d;
}

TEST(GltfImport, DamagedFilesAreFaultsNeverCrashes) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* fault;  // a part of one fault's text
  };
  const std::string good = goodDoc().glb();
  std::vector<Case> cases;
  // The cuts fall at the joints of a GLB file: nothing at all, one byte short of the 12-byte
  // header, one byte short of the first chunk's 8-byte header, inside the JSON, and twice near the
  // end of the binary data.
  for (std::size_t cut : {std::size_t{0}, std::size_t{11}, std::size_t{19}, std::size_t{40},
                          good.size() - 30, good.size() - 1}) {
    cases.push_back({"truncated", good.substr(0, cut), ""});
  }
  cases.push_back({"bad json", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [", ""});
  {
    GltfDoc d = goodDoc();
    d.doc["bufferViews"][0]["byteLength"] = 4096;
    cases.push_back({"view past its buffer", d.glb(), "past the end of its buffer"});
  }
  {
    GltfDoc d = goodDoc();
    // Three positions of 12 bytes take 36 bytes; starting at byte 8 they would end at 44, past
    // their view.
    d.doc["accessors"][0]["byteOffset"] = 8;
    cases.push_back({"accessor past its view", d.glb(), "past the end of its buffer view"});
  }
  {
    GltfDoc d = goodDoc();
    const std::uint16_t far[] = {0, 1, 7};
    // Overwrites the indices, which follow the 36 bytes of positions. The triangle has vertices 0
    // to 2, so 7 points at none.
    std::memcpy(d.bin.data() + 36, far, sizeof far);
    cases.push_back({"index out of range", d.glb(), "index 7"});
  }
  {
    GltfDoc d = goodDoc();
    // At 12 bytes an element this asks for 48 billion bytes, so the count has to be checked
    // against the data that is there.
    d.doc["accessors"][0]["count"] = 4000000000u;
    cases.push_back({"huge count", d.glb(), "elements"});
  }
  {
    GltfDoc d = goodDoc();
    d.doc["accessors"][0]["componentType"] = 5130;
    cases.push_back({"bad component type", d.glb(), ""});
  }
  {
    GltfDoc d = goodDoc();
    const float nan = std::nanf("");
    // Byte 4 holds the second float, the y of the first position.
    std::memcpy(d.bin.data() + 4, &nan, 4);
    cases.push_back({"not a number", d.glb(), "finite"});
  }
  {
    GltfDoc d = goodDoc();
    // The new nodes get the indices 1 and 2, and each names the other as its child. The scene does
    // not list either, so the search for cycles cannot start from the scene's roots alone.
    d.node({{"name", "B"}, {"children", {2}}});
    d.node({{"name", "C"}, {"children", {1}}});
    cases.push_back({"cycle", d.glb(), "cycle"});
  }
  {
    GltfDoc d = goodDoc();
    // The new node takes node 0 as its child while the scene still lists node 0 as a root.
    d.node({{"children", {0}}});
    cases.push_back({"a scene root with a parent", d.glb(), "not a root"});
  }
  {
    GltfDoc d = goodDoc();
    const int leaf = d.node({{"name", "Leaf"}});
    // The leaf is listed by node 0 here and by a further node on the next line; a tree allows it
    // one parent.
    d.doc["nodes"][0]["children"] = {leaf};
    d.node({{"children", {leaf}}});
    cases.push_back({"two parents", d.glb(), "two parents"});
  }
  {
    GltfDoc d = goodDoc();
    d.doc["images"].push_back({{"bufferView", 0}, {"mimeType", "image/png"}});
    d.doc["bufferViews"][0]["byteOffset"] = 1u << 30;
    cases.push_back({"picture past its buffer", d.glb(), "past the end of its buffer"});
  }
  {
    // The brackets balance, so the nesting depth is the fault and not the syntax.
    std::string deep(200, '[');
    cases.push_back({"deep json", "{\"extras\": " + deep + std::string(200, ']') + "}", "deep"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m("m");
    DataFaults faults("m.glb");
    EXPECT_FALSE(readDoc(c.bytes, m, faults));
    // A failed read must also say why, so returning false with no fault recorded is an error too.
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faultText(faults).find(c.fault), std::string::npos) << faultText(faults);
  }
}

TEST(GltfImport, APictureThatDoesNotDecodeCostsOnlyItself) {
  GltfDoc d = goodDoc();
  // Starts with the PNG signature, so the failure comes from decoding and not from an unknown kind
  // of file.
  const std::string junk = "\x89PNG\r\n\x1a\nnot really";
  const int view = d.view(junk.data(), junk.size());
  d.doc["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}, {"name", "skin"}});
  d.doc["images"].push_back({{"uri", "../../outside.png"}});
  // The space after the last escape ends it; a hexadecimal escape takes in all the hexadecimal
  // digits that follow, and the letter a is one.
  const std::string jpeg = "\xFF\xD8\xFF\xE0 and the rest";
  const int jpegView = d.view(jpeg.data(), jpeg.size());
  d.doc["images"].push_back({{"bufferView", jpegView}, {"mimeType", "image/jpeg"}});
  // Texture, material and primitive are numbered alike, so the warnings and the materials below
  // can be matched to the three pictures by index.
  d.doc["textures"] = {{{"source", 0}}, {{"source", 1}}, {{"source", 2}}};
  d.doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}},
                        {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}}},
                        {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 2}}}}}}};
  d.doc["meshes"][0]["primitives"][0]["material"] = 0;
  nlohmann::json second = d.triangle();
  second["material"] = 1;
  d.doc["meshes"][0]["primitives"].push_back(second);
  nlohmann::json third = d.triangle();
  third["material"] = 2;
  d.doc["meshes"][0]["primitives"].push_back(third);
  Model m("m");
  DataFaults faults("m.glb");
  // The folder is not created here. From root/models the address ../../outside.png leads one level
  // above root, and it is refused for that place, so nothing has to exist there.
  const auto root = std::filesystem::temp_directory_path() / "kitab-gltf-root";
  ASSERT_TRUE(readDoc(d.glb(), m, faults, {root / "models", root})) << faultText(faults);
  ASSERT_EQ(faults.warnings().size(), 3u);
  EXPECT_NE(faults.warnings()[0].text().find("image 'skin' does not decode"), std::string::npos);
  EXPECT_NE(faults.warnings()[1].text().find("not a file of the content folder"),
            std::string::npos);
  // The material itself stays usable and just lacks its texture; the mesh and the read as a whole
  // are unaffected.
  EXPECT_FALSE(m.meshes()[0].materials[0]->mainTexture());
  EXPECT_FALSE(m.meshes()[0].materials[1]->mainTexture());
  EXPECT_NE(faults.warnings()[2].text().find("is a JPEG; only PNG pictures are read"),
            std::string::npos);
  EXPECT_FALSE(m.meshes()[0].materials[2]->mainTexture());
}

// --- Through the asset database --------------------------------------------------------------

class GltfAssetTest : public AssetsTest {};

// The sound model with one animation added, "Rise", which moves node A from y = 0 to y = 4 in two
// seconds.
GltfDoc animatedDoc() {
  GltfDoc d = goodDoc();
  const int times = d.floats({0, 2}, "SCALAR", 1);
  const int moves = d.floats({0, 0, 0, 0, 4, 0}, "VEC3", 3);
  d.doc["animations"].push_back(
      {{"name", "Rise"},
       {"samplers", {{{"input", times}, {"output", moves}}}},
       {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}});
  return d;
}

TEST_F(GltfAssetTest, ModelFilesLoadAndBrokenOnesStandInAsACube) {
  write("models/bird.glb", animatedDoc().glb());
  write("models/UPPER.GLB", animatedDoc().glb());
  auto* bird = loadClean<Model>("models/bird.glb");
  ASSERT_NE(bird, nullptr);
  // The document holds no name for the model, so it is taken from the file name without its folder
  // and extension.
  EXPECT_EQ(bird->name(), "bird");
  EXPECT_EQ(bird->nodes()[0].name, "A");
  // The extension is recognised in capitals as well.
  EXPECT_NE(loadClean<Model>("models/UPPER.GLB"), nullptr);

  // Cut after 50 bytes, which is past the headers but inside the JSON.
  write("models/broken.glb", animatedDoc().glb().substr(0, 50));
  DataFaults faults("scenes/asking.json");
  auto* stand = load<Model>("models/broken.glb", faults);
  ASSERT_NE(stand, nullptr);
  EXPECT_TRUE(faults.empty());
  ASSERT_EQ(faults.warnings().size(), 1u);
  EXPECT_NE(faults.warnings()[0].text().find("models/broken.glb"), std::string::npos);
  ASSERT_EQ(stand->nodes().size(), 1u);
  EXPECT_EQ(stand->nodes()[0].name, "broken");
  EXPECT_EQ(stand->meshes()[0].mesh->vertexCount(), Mesh::cube().vertexCount());

  // Switched off after the checks above, which need it on. Now the same kind of damage is a fault,
  // reported at the reference in the asking file.
  assets.setStandIns(false);
  write("models/broken2.glb", "glTF");
  expectFault("models/broken2.glb", "glTF", {"scenes/asking.json", "/ref", "broken2.glb"});
}

TEST_F(GltfAssetTest, FilesBesideAModelAreReadOnlyInsideTheContentFolder) {
  GltfDoc d = goodDoc();
  // Takes the JSON without the binary data, so that the buffer can be put in a file of its own and
  // named by a uri. The uri is relative to the model's folder: parts/tri.bin is
  // models/parts/tri.bin in the content folder.
  nlohmann::json doc = d.doc;
  doc["buffers"] = {{{"byteLength", d.bin.size()}, {"uri", "parts/tri.bin"}}};
  write("models/parts/tri.bin", d.bin);
  write("models/tri.gltf", doc.dump());
  auto* model = loadClean<Model>("models/tri.gltf");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->meshes()[0].mesh->vertexCount(), 3u);

  // The same buffer named from outside the content folder is refused.
  std::filesystem::create_directories(root.parent_path() / "kitab-gltf-outside");
  // The file really exists outside, so the refusal below is about where it lies and not about a
  // missing file. The unnamed stream closes at the end of this statement, which puts the bytes on
  // disk before the model is read.
  std::ofstream(root.parent_path() / "kitab-gltf-outside/tri.bin", std::ios::binary) << d.bin;
  doc["buffers"][0]["uri"] = "../../kitab-gltf-outside/tri.bin";
  assets.setStandIns(false);
  expectFault("models/escape.gltf", doc.dump(),
              {"scenes/asking.json", "/ref", "is outside the content folder"});
  // This folder lies beside the fixture's root and not in it, so the test removes it itself.
  std::filesystem::remove_all(root.parent_path() / "kitab-gltf-outside");
}

TEST_F(GltfAssetTest, AClipPlaysAModelAnimationWithItsOwnEvents) {
  write("models/bird.glb", animatedDoc().glb());
  // The clip takes its curves and length from the model's animation, while loop and events are its
  // own: the animation in the model has neither.
  write("anim/rise.json", R"({"type": "AnimationClip", "fields": {
    "model": {"asset": "models/bird.glb"}, "animation": "Rise", "loop": true,
    "events": [{"time": 1, "operation": "Chirp"}]}})");
  auto* clip = loadClean<AnimationClip>("anim/rise.json");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->loop);
  EXPECT_FLOAT_EQ(clip->length, 2.0f);
  ASSERT_EQ(clip->positions.size(), 1u);
  // Node A has no parent, so its path is just its name.
  EXPECT_EQ(clip->positions[0].path, "A");
  // Halfway through the two seconds, A is halfway up its 4 units.
  EXPECT_TRUE(near(clip->positions[0].curve.sample(1.0f), Vec3(0, 2, 0)));
  ASSERT_EQ(clip->events.size(), 1u);
  EXPECT_EQ(clip->events[0].operation, "Chirp");

  // The message also lists the animations the model does have, so a misspelt name can be put right
  // from the fault alone.
  expectFault("anim/nope.json", R"({"type": "AnimationClip", "fields": {
    "model": {"asset": "models/bird.glb"}, "animation": "Fly"}})",
              {"anim/nope.json", "/fields/animation", "has no animation 'Fly' (it has 'Rise')"});
}

}  // namespace
}  // namespace platform::test
