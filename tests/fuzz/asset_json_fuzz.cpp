// Feeds one JSON asset description to the reader of the kind the first byte picks: shaders
// with their program sources, the asset catalogue, prefabs, animation clips with their
// component-field tracks, animator controllers, meshes, materials, sprites, textures, sound
// and video clips and render textures. Files they name resolve under the shipped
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
#include "platform/assets/MaterialAsset.h"
#include "platform/assets/MediaAssets.h"
#include "platform/assets/MeshAsset.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/assets/RenderTextureAsset.h"
#include "platform/assets/ShaderAsset.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/assets/TextureAsset.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/RenderSystem.h"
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

std::unique_ptr<platform::Object> loadMaterial(const nlohmann::json& fields, const std::string& at,
                                               platform::AssetDatabase& assets,
                                               platform::DataFaults& faults) {
  return platform::loadMaterialAsset(fields, at, assets, faults,
                                     world().engine.service<platform::RenderSystem>()->shaders());
}

// New readers go at the end: an input kept under regressions/ starts with the byte of its
// reader, and those written before there were more than five keep their meaning.
constexpr std::array<Loader, 12> kLoaders{platform::loadShaderAsset,
                                          platform::loadAssetCatalogueAsset,
                                          loadPrefab,
                                          platform::loadAnimationClipAsset,
                                          platform::loadAnimatorControllerAsset,
                                          platform::loadMeshAsset,
                                          loadMaterial,
                                          platform::loadSpriteAsset,
                                          platform::loadTextureAsset,
                                          platform::loadAudioClipAsset,
                                          platform::loadVideoClipAsset,
                                          platform::loadRenderTextureAsset};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const nlohmann::json fields = kitab::fuzz::parseInput(data + 1, size - 1);
  if (fields.is_discarded()) return 0;
  platform::DataFaults faults("fuzz.json");
  kLoaders[data[0] % kLoaders.size()](fields, "fields", world().assets, faults);
  return 0;
}
