// Feeds raw bytes as a scene file: read by the JSON layer, then built by the scene loader into
// a scene of an engine with every platform module installed. Assets and files the scene names
// resolve under the shipped content folder, so references to real assets are reached too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/InstallPlatform.h"
#include "platform/assets/InstallAssets.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/runtime/Engine.h"

namespace {

struct SceneWorld {
  platform::Engine engine;
  platform::AssetDatabase assets{platform::ContentRoot(KITAB_FUZZ_CONTENT_DIR), engine.registry()};
  SceneWorld() {
    platform::installPlatform(engine);
    platform::installAssets(engine, assets);
  }
};

SceneWorld& sceneWorld() {
  // One engine for the whole run: each input builds into a scene of its own that never goes
  // live, so nothing of one input reaches the next once its assets are released.
  static SceneWorld w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SceneWorld& w = sceneWorld();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::DataFaults faults("scenes/fuzz.json");
  nlohmann::json document;
  if (platform::parseJsonText(text, document, faults)) {
    platform::Scene scene(w.engine.context(), "fuzz");
    platform::SceneLoader loader(w.engine.registry(), w.assets);
    loader.build(document, scene, faults);
  }
  w.assets.releaseUnreferenced();
  return 0;
}
