/*
 * Turns a JSON description of a mesh into a Mesh, and registers the built-in shapes. Loading has
 * two stages: first every list is read into plain vectors, with faults gathered along the way, and
 * only if all were readable is a Mesh made and given its vertices, then its index lists. A fault
 * in either stage gives a null result, so a half-filled mesh is not returned.
 */
#include "platform/assets/MeshAsset.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/assets/detail/JsonFields.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

using nlohmann::json;

namespace {

// An absent list counts as success and leaves `out` empty, which is how optional fields pass. A
// bad element is skipped but reading goes on, so one load reports every bad element; `out` is then
// shorter than the list and its positions no longer match, so it must not be used after false.
template <class V, class F>
bool readList(const json* list, const std::string& path, DataFaults& faults, std::vector<V>& out,
              F readOne) {
  if (list == nullptr) return true;
  if (!list->is_array()) {
    faults.add(path, "expects an array, not " + describeJson(*list));
    return false;
  }
  bool ok = true;
  out.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    V v{};
    if (readOne((*list)[i], jsonPath(path, i), v)) {
      out.push_back(v);
    } else {
      ok = false;
    }
  }
  return ok;
}

bool readIndices(const json& list, const std::string& path, DataFaults& faults,
                 std::vector<std::uint32_t>& out) {
  return readList(&list, path, faults, out,
                  [&](const json& j, const std::string& at, std::uint32_t& v) {
                    // Read as signed so that a negative gets its own message: -1 cast straight to
                    // unsigned would become 4294967295.
                    int i = 0;
                    if (!detail::readInt(j, at, faults, i)) return false;
                    if (i < 0) {
                      faults.add(at, "is not a vertex index (negative)");
                      return false;
                    }
                    v = static_cast<std::uint32_t>(i);
                    return true;
                  });
}

}  // namespace

std::unique_ptr<Object> loadMeshAsset(const json& fields, const std::string& at,
                                      AssetDatabase& assets, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults, {"positions", "normals", "uvs", "triangles", "subMeshes"},
                     "a mesh");
  if (!f.require("positions")) return nullptr;
  auto vec3 = [&](const json& j, const std::string& p, Vec3& v) {
    return detail::readVec3(j, p, assets, faults, v);
  };
  auto vec2 = [&](const json& j, const std::string& p, Vec2& v) {
    return detail::readVec2(j, p, assets, faults, v);
  };
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  bool ok = readList(f.find("positions"), f.path("positions"), faults, positions, vec3);
  // The read stands before `&& ok` so that it still runs, and reports its faults, after an earlier
  // list has failed.
  ok = readList(f.find("normals"), f.path("normals"), faults, normals, vec3) && ok;
  ok = readList(f.find("uvs"), f.path("uvs"), faults, uvs, vec2) && ok;

  // Index lists by the path each came from, so a refused list is reported where it stands.
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> subMeshes;
  const json* triangles = f.find("triangles");
  const json* lists = f.find("subMeshes");
  // With neither field given, `subMeshes` stays empty and the mesh is made with vertices but no
  // index lists.
  if (triangles != nullptr && lists != nullptr) {
    faults.add(f.path("subMeshes"), "give either \"triangles\" or \"subMeshes\", not both");
    ok = false;
  } else if (triangles != nullptr) {
    subMeshes.emplace_back(f.path("triangles"), std::vector<std::uint32_t>{});
    ok = readIndices(*triangles, f.path("triangles"), faults, subMeshes.back().second) && ok;
  } else if (lists != nullptr) {
    if (!lists->is_array()) {
      faults.add(f.path("subMeshes"), "expects a list of index lists, not " + describeJson(*lists));
      ok = false;
    } else {
      for (std::size_t i = 0; i < lists->size(); ++i) {
        const std::string path = jsonPath(f.path("subMeshes"), i);
        subMeshes.emplace_back(path, std::vector<std::uint32_t>{});
        ok = readIndices((*lists)[i], path, faults, subMeshes.back().second) && ok;
      }
    }
  }
  if (!ok) return nullptr;

  auto mesh = std::make_unique<Mesh>(std::filesystem::path(faults.file()).stem().string());
  // Worked out before the moves below empty the vectors. It picks the field to blame if the
  // vertices are refused: 4 positions with 3 normals blames "normals", while 4 with 4 or with none
  // blames "uvs".
  const bool normalsFit = normals.empty() || normals.size() == positions.size();
  if (Status s = mesh->setVertices(std::move(positions), std::move(normals), std::move(uvs)); !s) {
    faults.add(f.path(normalsFit ? "uvs" : "normals"), s.error());
    return nullptr;
  }
  // The place in the list is the sub-mesh number. A refused list doesn't end the loop, so the
  // others are checked too.
  for (std::size_t i = 0; i < subMeshes.size(); ++i) {
    if (Status s = mesh->setTriangles(subMeshes[i].second, static_cast<int>(i)); !s) {
      faults.add(subMeshes[i].first, s.error());
      ok = false;
    }
  }
  if (!ok) return nullptr;
  return mesh;
}

void addBuiltinMeshes(AssetDatabase& assets) {
  assets.addBuiltin("builtin:cube", [] { return std::make_unique<Mesh>(Mesh::cube()); });
  assets.addBuiltin("builtin:sphere", [] { return std::make_unique<Mesh>(Mesh::sphere()); });
  assets.addBuiltin("builtin:quad", [] { return std::make_unique<Mesh>(Mesh::quad()); });
}

}  // namespace platform
