// Every scene of content/build.json and every lesson the catalogues offer, opened through the
// program's host with every module installed, stepped for a few seconds of game time to its
// steady state, then measured over a fixed number of frames: time and heap allocations per
// frame. A steady frame should allocate nothing; a scene that does by design says so in the
// report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "apps/kitab/Modules.h"
#include "bench/support/AllocationCounter.h"
#include "platform/core/Scene.h"
#include "platform/data/DataFaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/runtime/Engine.h"

namespace {

constexpr int kSettleFrames = 5 * 60;  // five seconds of game time at 60 frames per second
constexpr int kMeasuredFrames = 240;

const std::filesystem::path kContent = KITAB_BENCH_CONTENT_DIR;

nlohmann::json readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// The build list, then the catalogues' lessons that it does not name, in catalogue order.
std::vector<std::string> shippedScenes() {
  std::vector<std::string> names;
  std::set<std::string> seen;
  const auto add = [&](const std::string& name) {
    if (!name.empty() && seen.insert(name).second) names.push_back(name);
  };
  const nlohmann::json build = readJson(kContent / "build.json");
  if (build.is_object() && build.contains("scenes")) {
    for (const auto& s : build["scenes"]) {
      if (s.is_string()) add(s.get<std::string>());
    }
  }
  std::vector<std::filesystem::path> catalogues;
  for (const auto& entry : std::filesystem::directory_iterator(kContent / "catalogues")) {
    if (entry.path().extension() == ".json") catalogues.push_back(entry.path());
  }
  std::sort(catalogues.begin(), catalogues.end());
  for (const auto& file : catalogues) {
    const nlohmann::json catalogue = readJson(file);
    if (!catalogue.is_object()) continue;
    for (const auto& topic : catalogue["fields"].value("Topics", nlohmann::json::array())) {
      add(topic.value("Scene", nlohmann::json::object()).value("m_SceneName", ""));
    }
  }
  return names;
}

void BM_SteadyFrames(benchmark::State& state, const std::string& scene) {
  platform::HeadlessHost host;
  platform::DataFaults faults("build.json");
  platform::EngineConfig config;
  if (!host.open(kContent, std::move(config), kitab::programModules(), faults)) {
    state.SkipWithError("cannot open the content");
    return;
  }
  platform::Engine& engine = host.engine();
  engine.scenes().loadScene(std::string_view(scene));
  for (int i = 0; i < kSettleFrames && engine.isRunning(); ++i) engine.step();
  // A scene that moved on by itself (the intro to the hub) is measured where it went.
  if (engine.scenes().findByName(scene) == nullptr) {
    std::string now;
    for (const platform::Scene* open : engine.scenes().openScenes()) now += " " + open->name();
    state.SetLabel("went on to" + now);
  }
  const std::size_t before = bench::allocations();
  for (auto _ : state) engine.step();
  const std::size_t after = bench::allocations();
  state.counters["allocs_per_frame"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations());
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::string& scene : shippedScenes()) {
    benchmark::RegisterBenchmark(("steady_frames/" + scene).c_str(), BM_SteadyFrames, scene)
        ->Iterations(kMeasuredFrames)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
