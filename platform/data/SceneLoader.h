// SceneLoader: builds the objects of a scene file into a scene that is not yet live.
//
//   {"objects": [{"name": "Menu", "id": "menu", "active": true, "tag": "Untagged",
//                 "layer": 5,
//                 "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0],
//                               "scale": [1, 1, 1]},
//                 "components": [{"type": "Button", "id": "play", "enabled": true,
//                                 "fields": {"interactable": true}}],
//                 "children": [...]}]}
//
// An object may name a model ("model": {"asset": "models/heart.glb"}): it gets the model's
// root nodes, with their subtrees, as children before its own, each with the node's name and
// transform and, for a node that draws, a MeshFilter and a MeshRenderer sharing the model's
// mesh and materials. A child of the object whose name is a node's at that level is no new
// object: it merges into the node's (its members apply to it, its children merge one level
// down the same way).
//
// Objects and components are all made first, then fields are set, so references may point
// anywhere in the file, model nodes included. Every fault is reported with its JSON path; a scene with any fault
// is not to be used (its caller throws it away whole).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/data/DataFaults.h"

namespace platform {

class AssetDatabase;
class Registry;
class Scene;

// Objects inside one another, roots counting as the first level. Lessons nest a handful;
// transforms are composed parent by parent, so a tree without bound would exhaust the stack.
inline constexpr int kMaxObjectNesting = 64;

class SceneLoader {
 public:
  SceneLoader(const Registry& registry, AssetDatabase& assets)
      : registry_(registry), assets_(assets) {}

  // False when the file has faults (added to `faults`).
  bool build(const nlohmann::json& document, Scene& scene, DataFaults& faults);
  // One object with its children and components, written as in a scene file, as a new root
  // of `scene`; `at` is the object's JSON path in its file. References name objects by their
  // path from that root. False when it has faults.
  bool buildObject(const nlohmann::json& object, const std::string& at, Scene& scene,
                   DataFaults& faults);

 private:
  const Registry& registry_;
  AssetDatabase& assets_;
};

}  // namespace platform
