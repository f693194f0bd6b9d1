// Feeds one JSON asset description to the reader of the kind the first byte picks: shaders
// with their program sources, the asset catalogue, prefabs, animation clips with their
// component-field tracks and animator controllers. Files they name resolve under the shipped
// content folder, so references to real assets are reached too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/InstallPlatform.h"
#include "platform/assets/AnimationClipAsset.h"
#include "platform/assets/AnimatorControllerAsset.h"
#include "platform/assets/AssetCatalogueAsset.h"
#include "platform/assets/InstallAssets.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/assets/ShaderAsset.h"
#include "platform/data/AssetDatabase.h"
#include "platform/runtime/Engine.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

using Loader = std::unique_ptr<platform::Object> (*)(const nlohmann::json&, const std::string&,
                                                     platform::AssetDatabase&,
                                                     platform::DataFaults&);

struct World {
  platform::Engine engine;
  platform::AssetDatabase assets{platform::ContentRoot(KITAB_FUZZ_CONTENT_DIR), engine.registry()};
  World() {
    platform::installPlatform(engine);
    platform::installAssets(engine, assets);
  }
};

World& world() {
  static World w;  // one engine for the whole run: building one per input would dominate
  return w;
}

std::unique_ptr<platform::Object> loadPrefab(const nlohmann::json& fields, const std::string& at,
                                             platform::AssetDatabase& assets,
                                             platform::DataFaults& faults) {
  return platform::loadPrefabAsset(fields, at, assets, faults, world().engine.context());
}

constexpr std::array<Loader, 5> kLoaders{
    platform::loadShaderAsset, platform::loadAssetCatalogueAsset, loadPrefab,
    platform::loadAnimationClipAsset, platform::loadAnimatorControllerAsset};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const nlohmann::json fields = kitab::fuzz::parseInput(data + 1, size - 1);
  if (fields.is_discarded()) return 0;
  platform::DataFaults faults("fuzz.json");
  kLoaders[data[0] % kLoaders.size()](fields, "fields", world().assets, faults);
  return 0;
}
