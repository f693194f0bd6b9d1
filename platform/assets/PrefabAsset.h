// Prefab assets: one scene object with its children and components, written as in a scene
// file, kept for code that makes copies of it (the asset catalogue's templates). The object
// lives in a scene of the prefab's own that never goes live, so its components never wake.
// The asset database owns the prefab; main thread only.
//
//   {"type": "Prefab", "fields": {"object": {"name": "explosion",
//     "components": [{"type": "ParticleSystem"}],
//     "children": [{"name": "Smoke", ...}]}}}
//
// References inside name objects by their path from the prefab's root ("explosion/Smoke")
// and assets by their content path. Any fault, with its JSON path, and the prefab is not made.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

class Context;

class Prefab : public Object {
 public:
  Prefab(Context& context, std::string name);

  // The prefab's object; null only while it is being built.
  const SceneObject* root() const;

 private:
  friend std::unique_ptr<Object> loadPrefabAsset(const nlohmann::json&, const std::string&,
                                                 AssetDatabase&, DataFaults&, Context&);
  Scene scene_;
};

// The AssetDatabase::JsonLoader for "Prefab"; the prefab's scene belongs to `context`.
std::unique_ptr<Object> loadPrefabAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults,
                                        Context& context);

}  // namespace platform
