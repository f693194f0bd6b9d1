// JsonFields: small readers for the hand-written asset loaders. Each reads one JSON value
// into a typed result, or adds a fault at its JSON path and returns false; FieldSet walks
// the members of one JSON object, refusing members it does not know. Stateless apart from
// the faults they add; main thread only, like the asset database that calls them.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math/Math.h"
#include "platform/core/registry/TypeDesc.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/DataFaults.h"

namespace platform::detail {

bool readFloat(const nlohmann::json& json, const std::string& path, DataFaults& faults, float& out);
bool readInt(const nlohmann::json& json, const std::string& path, DataFaults& faults, int& out);
bool readBool(const nlohmann::json& json, const std::string& path, DataFaults& faults, bool& out);
bool readString(const nlohmann::json& json, const std::string& path, DataFaults& faults,
                std::string& out);
// Vectors, colours and references as scene data writes them.
bool readVec2(const nlohmann::json& json, const std::string& path, AssetDatabase& assets,
              DataFaults& faults, Vec2& out);
bool readVec3(const nlohmann::json& json, const std::string& path, AssetDatabase& assets,
              DataFaults& faults, Vec3& out);
bool readVec4(const nlohmann::json& json, const std::string& path, AssetDatabase& assets,
              DataFaults& faults, Vec4& out);
bool readColor(const nlohmann::json& json, const std::string& path, AssetDatabase& assets,
               DataFaults& faults, Color& out);
// An {"asset": ...} reference (or null) to an object that `desc` accepts.
bool readAsset(const nlohmann::json& json, const std::string& path, const TypeDesc& desc,
               AssetDatabase& assets, DataFaults& faults, Ref<Object>& out);

// Picks one name out of `names`; `out` is its index.
bool readName(const nlohmann::json& json, const std::string& path,
              std::initializer_list<std::string_view> names, DataFaults& faults, int& out);

// The members of one JSON object at `at`. Construction adds a fault when the value is not an
// object and one for each member that is not in `known`.
class FieldSet {
 public:
  FieldSet(const nlohmann::json& json, std::string at, DataFaults& faults,
           std::initializer_list<std::string_view> known, std::string_view what);

  bool isObject() const { return json_.is_object(); }
  // The member, or null when absent (or when the value is not an object).
  const nlohmann::json* find(std::string_view name) const;
  std::string path(std::string_view name) const { return jsonPath(at_, name); }
  const std::string& at() const { return at_; }
  // Adds "is missing" for an absent member; false then.
  bool require(std::string_view name);

 private:
  const nlohmann::json& json_;
  std::string at_;
  DataFaults& faults_;
};

}  // namespace platform::detail
