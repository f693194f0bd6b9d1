#include "platform/assets/InstallAssets.h"
#include "platform/core/registry/RegisterTypes.h"

#include "platform/assets/AnimationClipAsset.h"
#include "platform/assets/AnimatorControllerAsset.h"
#include "platform/assets/AssetCatalogueAsset.h"
#include "platform/assets/MaterialAsset.h"
#include "platform/assets/MediaAssets.h"
#include "platform/assets/MeshAsset.h"
#include "platform/assets/PngAsset.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/assets/RenderTextureAsset.h"
#include "platform/assets/ShaderAsset.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/assets/TextureAsset.h"
#include "platform/assets/gltf/GltfAsset.h"
#include "platform/core/Context.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace platform {

void installAssets(Engine& engine, AssetDatabase& assets) {
  // Must come first: the next line dereferences the render system to reach its shaders.
  installRendering(engine);
  const ShaderLibrary& shaders = engine.service<RenderSystem>()->shaders();
  // Sprite is a plain data type, registered so tools can list its fields.
  registerTypes<Sprite>(engine.registry(), engine.log());

  // The library is captured by reference and searched when a material is loaded, not now.
  assets.addJsonLoader("Material", [&shaders](const nlohmann::json& fields, const std::string& at,
                                              AssetDatabase& db, DataFaults& faults) {
    return loadMaterialAsset(fields, at, db, faults, shaders);
  });
  assets.addJsonLoader("Texture2D", loadTextureOrPngAsset);
  assets.addJsonLoader("RenderTexture", loadRenderTextureAsset);
  assets.addJsonLoader("Mesh", loadMeshAsset);
  addBuiltinMeshes(assets);
  assets.addJsonLoader("Sprite", loadSpriteAsset);
  // A bare .png is an interface picture; textures name their PNG from a Texture2D asset.
  const auto pngSprite = [&assets](const std::filesystem::path& file,
                                   std::unique_ptr<Object>& out) {
    return loadPngSpriteAsset(file, assets, out);
  };
  // A damaged picture or sound costs only itself: a placeholder shows, silence plays.
  assets.addFileLoader(".png", pngSprite, placeholderSprite);
  // Each spelling of an extension is registered by itself; a mixed one such as ".Png" has no entry
  // here. The same goes for the sound files below.
  assets.addFileLoader(".PNG", pngSprite, placeholderSprite);
  assets.addJsonLoader("AudioClip", loadAudioClipAsset);
  assets.addFileLoader(".wav", loadWavAsset, silentClip);
  assets.addFileLoader(".WAV", loadWavAsset, silentClip);
  assets.addFileLoader(".ogg", loadOggAsset, silentClip);
  assets.addFileLoader(".OGG", loadOggAsset, silentClip);
  assets.addJsonLoader("VideoClip", loadVideoClipAsset);
  assets.addJsonLoader("AnimationClip", loadAnimationClipAsset);
  assets.addJsonLoader("AnimatorController", loadAnimatorControllerAsset);
  assets.addJsonLoader("Shader", loadShaderAsset);
  Context& context = engine.context();
  // Prefabs need the engine's context besides the usual arguments, so it is captured by reference.
  assets.addJsonLoader("Prefab", [&context](const nlohmann::json& fields, const std::string& at,
                                            AssetDatabase& db, DataFaults& faults) {
    return loadPrefabAsset(fields, at, db, faults, context);
  });
  assets.addJsonLoader("AssetCatalogue", loadAssetCatalogueAsset);
  // A broken model shows as a white cube named after its file.
  if (const Shader* lit = shaders.find(kShaderLit)) addGltfFileLoaders(assets, *lit, engine.log());
  for (const char* extension : {".vert", ".frag", ".glsl"}) {
    assets.addFileLoader(extension, loadShaderSourceFile);
  }
}

}  // namespace platform
