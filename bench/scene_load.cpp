// Loading and building a scene of 10,000 objects with three components each, against a bare
// parse of the same file, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Scene.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/ContentSource.h"
#include "platform/runtime/Engine.h"

namespace {

// Writes a generated scene and a one-entry build list to a temporary folder, then times two ways
// of consuming them. The component types describe their fields to the registry under the same
// names the generator writes as JSON keys, so the two must change together. Both benchmarks reach
// the files through one shared content object, made on first use, and both report time per object,
// so their figures compare directly.
constexpr int kObjects = 10000;

class Spin : public platform::Component {
 public:
  float speed = 0;
  platform::Vec3 axis{0, 1, 0};
  static void describe(platform::TypeBuilder<Spin>& t) {
    t.name("Spin");
    t.field("speed", &Spin::speed);
    t.field("axis", &Spin::axis);
  }
};

class Label : public platform::Component {
 public:
  std::string text;
  platform::Color color{1, 1, 1, 1};
  static void describe(platform::TypeBuilder<Label>& t) {
    t.name("Label");
    t.field("text", &Label::text);
    t.field("color", &Label::color);
  }
};

class Link : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> target;
  int weight = 0;
  static void describe(platform::TypeBuilder<Link>& t) {
    t.name("Link");
    t.field("target", &Link::target);
    t.field("weight", &Link::weight);
  }
};

// Nested braces whose entries all start with a string become JSON objects; lists of numbers, such
// as a position, become arrays. Object 250 gets position (50, 2, 0), rotation 250 about y, speed
// 125, weight 250 and a link to "Object 125". Since i / 2 never exceeds i, a link names an earlier
// object, or for object 0 itself.
std::string generatedScene() {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < kObjects; ++i) {
    const std::string name = "Object " + std::to_string(i);
    objects.push_back(
        {{"name", name},
         {"transform", {{"position", {i % 100, i / 100, 0}}, {"rotation", {0, i % 360, 0}}}},
         {"components",
          {{{"type", "Spin"}, {"fields", {{"speed", i * 0.5}, {"axis", {0, 1, 0}}}}},
           {{"type", "Label"},
            {"fields", {{"text", "n° " + std::to_string(i)}, {"color", "#FF8800"}}}},
           {{"type", "Link"},
            {"fields",
             {{"target", {{"ref", "Object " + std::to_string(i / 2)}}}, {"weight", i}}}}}}});
  }
  return nlohmann::json{{"objects", objects}}.dump();
}

struct Content {
  // The process id keeps two runs at the same time from writing to, or removing, each other's
  // folder.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kitab-bench-scene-" + std::to_string(::getpid()));
  Content() {
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a reader opens it.
    std::ofstream(root / "build.json") << R"({"scenes": ["big"]})";
    std::ofstream(root / "scenes/big.json") << generatedScene();
  }
  ~Content() { std::filesystem::remove_all(root); }
};

// A function-local static: the files are written once, at the first call, and removed at normal
// program exit. Both benchmarks call this ahead of their loops, which keeps the generation out of
// the timings.
Content& content() {
  static Content c;
  return c;
}

void BM_SceneLoad(benchmark::State& state) {
  platform::Engine engine;
  engine.registry().add<Spin>();
  engine.registry().add<Label>();
  engine.registry().add<Link>();
  platform::AssetDatabase assets(platform::ContentRoot(content().root), engine.registry());
  platform::ContentSource source(platform::ContentRoot(content().root), engine.registry(), assets,
                                 engine.log());
  platform::DataFaults faults("build.json");
  source.readBuildList(faults);
  for (auto _ : state) {
    auto scene = std::make_unique<platform::Scene>(engine.context(), "big");
    platform::DataFaults sceneFaults("scenes/big.json");
    if (!source.buildNow("big", *scene, sceneFaults)) state.SkipWithError("the scene has faults");
    benchmark::DoNotOptimize(scene->objectCount());
    state.PauseTiming();  // tearing the scene down is not loading it
    scene.reset();
    state.ResumeTiming();
  }
  // Inverting the rate gives time over objects: 20 iterations make 200,000 objects, so 2 s of
  // measured time reads as 10,000 ns each.
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_SceneLoad_baseline(benchmark::State& state) {
  const auto file = content().root / "scenes/big.json";
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str());
    benchmark::DoNotOptimize(doc.size());
  }
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(kObjects) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneLoad_baseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
