/*
 * Turns the "assets" list of a catalogue file into entries of address, prefab and size. Each item
 * is checked in full and a bad one is passed over, so that one load reports the faults of the
 * whole list. The entries are given out only if the fault list is empty at the end.
 */
#include "platform/assets/AssetCatalogueAsset.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets/detail/JsonFields.h"
#include "platform/core/registry/ValueCodec.h"
#include "platform/data/JsonValueReader.h"

namespace platform {

namespace {

// Accepts only numbers the JSON library holds as unsigned: 4096 passes, -1 gets the message about
// negative sizes, and 4096.0 is a floating-point number and gets the other one.
bool readSize(const nlohmann::json& j, const std::string& path, DataFaults& faults,
              std::uint64_t& out) {
  if (j.is_number_unsigned()) {
    out = j.get<std::uint64_t>();
    return true;
  }
  faults.add(path, j.is_number_integer() ? std::string("a size in bytes is not negative")
                                         : "expects a size in bytes, not " + describeJson(j));
  return false;
}

}  // namespace

std::unique_ptr<Object> loadAssetCatalogueAsset(const nlohmann::json& fields, const std::string& at,
                                                AssetDatabase& assets, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults, {"assets"}, "an asset catalogue");
  if (!f.isObject() || !f.require("assets")) return nullptr;
  const nlohmann::json& list = *f.find("assets");
  if (!list.is_array()) {
    faults.add(f.path("assets"), "expects a list of assets, not " + describeJson(list));
    return nullptr;
  }
  static const TypeDescPtr prefabDesc = ValueCodec<Ref<Prefab>>::desc();
  auto file =
      std::make_unique<AssetCatalogueFile>(std::filesystem::path(faults.file()).stem().string());
  std::set<std::string, std::less<>> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    detail::FieldSet e(list[i], jsonPath(f.path("assets"), i), faults,
                       {"address", "prefab", "downloadSize"}, "a catalogued asset");
    if (!e.isObject()) continue;
    // Each missing member is reported, not only the first.
    bool complete = true;
    for (const char* member : {"address", "prefab", "downloadSize"}) {
      complete = e.require(member) && complete;
    }
    // The find() results below are dereferenced unchecked, which this test allows.
    if (!complete) continue;
    CatalogueEntry entry;
    bool good = detail::readString(*e.find("address"), e.path("address"), faults, entry.address);
    if (good && entry.address.empty()) {
      faults.add(e.path("address"), "an address is not empty");
      good = false;
    }
    // The address is remembered even if the prefab or size then fails, so a second use of it is
    // still reported.
    if (good && !seen.insert(entry.address).second) {
      faults.add(e.path("address"), "the address '" + entry.address + "' is listed twice");
      good = false;
    }
    Ref<Object> prefab;
    // Prefab and size are read even after a bad address, so their faults show in the same load.
    if (detail::readAsset(*e.find("prefab"), e.path("prefab"), *prefabDesc, assets, faults,
                          prefab)) {
      entry.prefab = prefab.as<Prefab>();
      // A reference can be read without a fault and still be empty; an entry needs a real prefab.
      if (!entry.prefab) {
        faults.add(e.path("prefab"), "names no prefab");
        good = false;
      }
    } else {
      good = false;
    }
    good = readSize(*e.find("downloadSize"), e.path("downloadSize"), faults, entry.downloadSize) &&
           good;
    if (good) file->entries.push_back(std::move(entry));
  }
  if (!faults.empty()) return nullptr;
  return file;
}

}  // namespace platform
