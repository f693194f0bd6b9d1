// Asset catalogue files: the content's addressable assets, each an address (the key an asset
// reference names), the prefab its copies are made from and its download size in bytes. The
// program reads the one at kAssetCatalogueFile when it opens its content and fills the
// engine's asset catalogue with it; the file only describes, and holds its prefabs while it
// is kept. Main thread only.
//
//   {"type": "AssetCatalogue", "fields": {"assets": [
//     {"address": "effets/explosion", "prefab": {"asset": "prefabs/explosion.json"},
//      "downloadSize": 4096}]}}
//
// Every member is required. Addresses are non-empty and appear once; a size is a whole number
// from 0. Prefab paths stay inside the content folder like every asset path. Any fault, with
// its JSON path, and the file gives no catalogue at all.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/assets/PrefabAsset.h"
#include "platform/core/Ref.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

// Where a content folder describes its addressable assets.
inline constexpr const char* kAssetCatalogueFile = "addressables.json";

struct CatalogueEntry {
  std::string address;
  Ref<Prefab> prefab;
  std::uint64_t downloadSize = 0;
};

class AssetCatalogueFile : public Object {
 public:
  using Object::Object;
  std::vector<CatalogueEntry> entries;  // in file order
};

// The AssetDatabase::JsonLoader for "AssetCatalogue".
std::unique_ptr<Object> loadAssetCatalogueAsset(const nlohmann::json& fields, const std::string& at,
                                                AssetDatabase& assets, DataFaults& faults);

}  // namespace platform
