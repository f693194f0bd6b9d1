// Loading every .glb of content/models into engine meshes and materials through the asset
// database, against the glTF parser's parse alone of the same files, in MB/s of file read. With
// no models shipped, a few of a lesson model's size are generated into a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The JSON library before the parser, as the reader includes them.
#include <nlohmann/json.hpp>

#include "platform/assets/gltf/GltfAsset.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Model.h"
#include "platform/runtime/Engine.h"
#include "tests/platform/assets/GltfFixture.h"

#include "platform/assets/gltf/TinyGltf.h"

namespace {

namespace fs = std::filesystem;

// A sphere of `rings` x `rings` * 2 quads with normals and texture coordinates, its lower half
// drawn with a second material, and a node tree of a few nodes.
std::string generatedModel(int rings) {
  platform::test::GltfDoc d;
  std::vector<float> pos;
  std::vector<float> nrm;
  std::vector<float> uv;
  // Each ring has around + 1 vertices: the last column repeats the position of the first but has u
  // = 1 instead of 0, so the texture closes at the seam. With 32 rings that makes 33 * 65 = 2145
  // vertices and 32 * 64 = 2048 quads.
  const int around = rings * 2;
  for (int r = 0; r <= rings; ++r) {
    for (int a = 0; a <= around; ++a) {
      // th runs from the top pole (y = 1) to the bottom one (y = -1), and ph makes a full turn
      // around the y axis.
      const float th = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
      const float ph = 6.2831853f * static_cast<float>(a) / static_cast<float>(around);
      const float x = std::sin(th) * std::cos(ph);
      const float y = std::cos(th);
      const float z = std::sin(th) * std::sin(ph);
      pos.insert(pos.end(), {x, y, z});
      // The sphere has radius 1 around the origin, so a point's position is also its normal.
      nrm.insert(nrm.end(), {x, y, z});
      uv.insert(uv.end(), {static_cast<float>(a) / static_cast<float>(around),
                           static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  std::vector<std::uint32_t> upper;
  std::vector<std::uint32_t> lower;
  for (int r = 0; r < rings; ++r) {
    for (int a = 0; a < around; ++a) {
      // i is a quad's corner on ring r and j the one below it on the next ring. With 32 rings a
      // row holds 65 vertices, so r = 1, a = 0 gives i = 65, j = 130 and the triangles 65, 130, 66
      // and 66, 130, 131.
      const auto i = static_cast<std::uint32_t>(r * (around + 1) + a);
      const auto j = i + static_cast<std::uint32_t>(around + 1);
      auto& into = r < rings / 2 ? upper : lower;
      into.insert(into.end(), {i, j, i + 1, i + 1, j, j + 1});
    }
  }
  const int p = d.floats(pos, "VEC3", 3);
  const int n = d.floats(nrm, "VEC3", 3);
  const int t = d.floats(uv, "VEC2", 2);
  const auto indices = [&d](const std::vector<std::uint32_t>& v) {
    // The view is sized in bytes, four for each index, while the accessor counts indices.
    return d.accessor(d.view(v.data(), v.size() * 4), 5125, v.size(), "SCALAR");
  };
  const nlohmann::json attributes = {{"POSITION", p}, {"NORMAL", n}, {"TEXCOORD_0", t}};
  // The primitives below name these materials by position, 0 and 1, so their order matters.
  d.doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0.5, 0.2, 1}}}}},
                        {{"alphaMode", "BLEND"}, {"doubleSided", true}}};
  // Both primitives use the same attribute accessors, so the vertices are stored once and only the
  // index lists differ.
  d.doc["meshes"].push_back(
      {{"primitives",
        {{{"attributes", attributes}, {"indices", indices(upper)}, {"material", 0}},
         {{"attributes", attributes}, {"indices", indices(lower)}, {"material", 1}}}}});
  // A node's index is needed by its parent, so the tree is built from the leaf up. Leaf and Body
  // both show mesh 0.
  const int leaf = d.node({{"name", "Leaf"}, {"mesh", 0}, {"translation", {0, 1, 0}}});
  const int arm = d.node({{"name", "Arm"}, {"children", {leaf}}, {"rotation", {0, 0, 0, 1}}});
  d.scene({d.node({{"name", "Body"}, {"mesh", 0}, {"children", {arm}}})});
  return d.glb();
}

// The set of files both benchmarks load, with their total size. It owns the temporary folder when
// the files were generated.
struct Models {
  fs::path root;
  std::vector<fs::path> files;  // content paths
  std::size_t bytes = 0;
  bool generated = false;

  Models() {
    const fs::path shipped = fs::path(KITAB_BENCH_CONTENT_DIR);
    root = shipped;
    std::error_code ec;
    // With an error code, a missing models folder ends the loop instead of throwing; the list
    // stays empty and the models are generated.
    for (fs::recursive_directory_iterator it(shipped / "models", ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it->is_regular_file() && it->path().extension() == ".glb") {
        // Kept relative to the root, so shipped and generated files are opened in the same way, as
        // root / file.
        files.push_back(fs::relative(it->path(), shipped));
      }
    }
    if (files.empty()) {
      generated = true;
      // The process id keeps runs at the same time out of each other's folder.
      root = fs::temp_directory_path() / ("kitab-bench-models-" + std::to_string(::getpid()));
      fs::create_directories(root / "models");
      for (int rings : {32, 64, 128}) {
        const fs::path file = fs::path("models") / ("sphere" + std::to_string(rings) + ".glb");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its size is read below.
        std::ofstream(root / file, std::ios::binary) << generatedModel(rings);
        files.push_back(file);
      }
    }
    for (const fs::path& f : files) bytes += fs::file_size(root / f);
  }
  ~Models() {
    // Without this condition the shipped content folder, which is the root otherwise, would be
    // deleted.
    if (generated) fs::remove_all(root);
  }
};

// Built on the first call and shared from then on; the destructor runs at program exit.
Models& models() {
  static Models m;
  return m;
}

// Bytes of one pass times the passes, as a rate: 10,000,000 bytes read 50 times in 2 s give 250
// MB/s.
void setThroughput(benchmark::State& state) {
  state.counters["MB_per_s"] = benchmark::Counter(
      static_cast<double>(models().bytes) / 1e6 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_ModelLoad(benchmark::State& state) {
  platform::Engine engine;
  const platform::ShaderLibrary shaders;
  const platform::Shader& lit = *shaders.find(platform::kShaderLit);
  for (auto _ : state) {
    // A new database for each pass, so no pass can find models that an earlier database loaded.
    platform::AssetDatabase assets(platform::ContentRoot(models().root), engine.registry());
    platform::addGltfFileLoaders(assets, lit, engine.log());
    for (const fs::path& f : models().files) {
      platform::DataFaults faults("bench");
      auto* model = dynamic_cast<platform::Model*>(assets.load(f.generic_string(), faults, ""));
      // A model that arrives with faults counts as a failure too, as does an asset of another
      // type, for which the cast gives null.
      if (model == nullptr || !faults.empty()) state.SkipWithError("a model did not load");
      benchmark::DoNotOptimize(model);
    }
  }
  setThroughput(state);
}
BENCHMARK(BM_ModelLoad)->Name("model_load")->Unit(benchmark::kMillisecond);

// Reports success without touching the image, so the baseline's time holds no decoding of pixels.
bool keepImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  return true;
}

void BM_ModelLoad_baseline(benchmark::State& state) {
  for (auto _ : state) {
    for (const fs::path& f : models().files) {
      // Reading the file is inside the timed loop, as the throughput is given per byte of file.
      std::ifstream in(models().root / f, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      const std::string bytes = s.str();
      tinygltf::TinyGLTF parser;
      parser.SetImageLoader(&keepImage, nullptr);
      tinygltf::Model doc;
      std::string err;
      std::string warn;
      if (!parser.LoadBinaryFromMemory(&doc, &err, &warn,
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned int>(bytes.size()))) {
        state.SkipWithError("a model did not parse");
      }
      benchmark::DoNotOptimize(doc.accessors.size());
    }
  }
  setThroughput(state);
}
BENCHMARK(BM_ModelLoad_baseline)->Name("model_load_baseline")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
