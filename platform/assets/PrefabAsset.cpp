/*
 * Builds a prefab by having a SceneLoader read one object description into a scene that the Prefab
 * itself holds. The object therefore lives as long as the Prefab, and pointers from root() must
 * not outlive it.
 */
#include "platform/assets/PrefabAsset.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/assets/detail/JsonFields.h"
#include "platform/data/SceneLoader.h"

namespace platform {

Prefab::Prefab(Context& context, std::string name)
    : Object(name), scene_(context, "(prefab " + name + ")") {}

const SceneObject* Prefab::root() const {
  return scene_.rootCount() == 0 ? nullptr : &scene_.rootAt(0);
}

std::unique_ptr<Object> loadPrefabAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults,
                                        Context& context) {
  detail::FieldSet f(fields, at, faults, {"object"}, "a prefab");
  if (!f.isObject() || !f.require("object")) return nullptr;
  auto prefab =
      std::make_unique<Prefab>(context, std::filesystem::path(faults.file()).stem().string());
  SceneLoader loader(assets.registry(), assets);
  // Success alone isn't enough: any fault in the list, even one recorded before the build,
  // discards the prefab and its scene.
  if (!loader.buildObject(*f.find("object"), f.path("object"), prefab->scene_, faults) ||
      !faults.empty()) {
    return nullptr;
  }
  return prefab;
}

}  // namespace platform
