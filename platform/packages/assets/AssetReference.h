// AssetReference: names an asset of the asset catalogue by its key (a path such as
// "effects/explosion"). A plain value; an empty key references nothing. Scene data writes
// it as the key's string.
#pragma once

#include <string>
#include <utility>

#include "platform/core/registry/ValueCodec.h"

namespace platform {

struct AssetReference {
  std::string key;

  AssetReference() = default;
  explicit AssetReference(std::string assetKey) : key(std::move(assetKey)) {}

  bool isSet() const { return !key.empty(); }
  bool operator==(const AssetReference&) const = default;
};

template <>
struct ValueCodec<AssetReference> {
  static constexpr ValueType type = ValueType::String;
  static std::string label() { return "asset reference"; }
  static TypeDescPtr desc() { return TypeDesc::of(TypeKind::String); }
  static Value encode(const AssetReference& v) { return Value(v.key); }
  static bool decode(const Value& v, AssetReference& out) {
    if (v.isNone()) {
      out = AssetReference();
      return true;
    }
    const std::string* key = v.get<std::string>();
    if (key == nullptr) return false;
    out = AssetReference(*key);
    return true;
  }
};

}  // namespace platform
