/*
 * Turns single JSON values into typed results for the asset loaders, and checks the members of a
 * JSON object. Numbers go through the shared floatFromJson and intFromJson; bools, strings and
 * names are tested here; vectors, colours and references pass through the asset database's
 * readValue and a Value. A loader first makes a FieldSet, then hands each member it finds, with
 * its path, to a reader and keeps the returned bool, since that is what tells it to give up.
 */
#include "platform/assets/detail/JsonFields.h"

#include "platform/data/JsonValueReader.h"

namespace platform::detail {

using nlohmann::json;

namespace {
// T must be the type a Value holds for `kind`. The compiler cannot check that pairing, so a
// mismatch shows up at run time as a null from get and becomes a fault. `out` is written only on
// success, which lets callers preset a default.
template <class T>
bool readKind(const json& j, const std::string& path, TypeKind kind, AssetDatabase& assets,
              DataFaults& faults, T& out) {
  Value v;
  if (!assets.readValue(j, *TypeDesc::of(kind), path, faults, v)) return false;
  const T* typed = v.get<T>();
  if (typed == nullptr) {
    faults.add(path, "has a value of the wrong kind");
    return false;
  }
  out = *typed;
  return true;
}
}  // namespace

bool readFloat(const json& j, const std::string& path, DataFaults& faults, float& out) {
  // The scene reader's number rules keep assets and scenes alike.
  switch (floatFromJson(j, out)) {
    case NumberRead::Ok:
      return true;
    case NumberRead::WrongType:
      faults.add(path, "expects a number, not " + describeJson(j));
      return false;
    case NumberRead::OutOfRange:
      faults.add(path, "is out of range for a 32-bit float");
      return false;
  }
  return false;
}

bool readInt(const json& j, const std::string& path, DataFaults& faults, int& out) {
  switch (intFromJson(j, out)) {
    case NumberRead::Ok:
      return true;
    case NumberRead::WrongType:
      faults.add(path, "expects a whole number, not " + describeJson(j));
      return false;
    case NumberRead::OutOfRange:
      faults.add(path, "is out of range for a 32-bit integer");
      return false;
  }
  return false;
}

bool readBool(const json& j, const std::string& path, DataFaults& faults, bool& out) {
  if (!j.is_boolean()) {
    faults.add(path, "expects a bool, not " + describeJson(j));
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool readString(const json& j, const std::string& path, DataFaults& faults, std::string& out) {
  if (!j.is_string()) {
    faults.add(path, "expects a string, not " + describeJson(j));
    return false;
  }
  out = j.get<std::string>();
  return true;
}

bool readVec2(const json& j, const std::string& path, AssetDatabase& assets, DataFaults& faults,
              Vec2& out) {
  return readKind(j, path, TypeKind::Vector2, assets, faults, out);
}

bool readVec3(const json& j, const std::string& path, AssetDatabase& assets, DataFaults& faults,
              Vec3& out) {
  return readKind(j, path, TypeKind::Vector3, assets, faults, out);
}

bool readVec4(const json& j, const std::string& path, AssetDatabase& assets, DataFaults& faults,
              Vec4& out) {
  return readKind(j, path, TypeKind::Vector4, assets, faults, out);
}

bool readColor(const json& j, const std::string& path, AssetDatabase& assets, DataFaults& faults,
               Color& out) {
  return readKind(j, path, TypeKind::Colour, assets, faults, out);
}

bool readAsset(const json& j, const std::string& path, const TypeDesc& desc, AssetDatabase& assets,
               DataFaults& faults, Ref<Object>& out) {
  Value v;
  if (!assets.readValue(j, desc, path, faults, v)) return false;
  const Ref<Object>* ref = v.get<Ref<Object>>();
  // A value that holds no reference still counts as read: `out` becomes an empty Ref and the
  // result is true, so callers must test the Ref before using it.
  out = ref != nullptr ? *ref : Ref<Object>();
  return true;
}

bool readName(const json& j, const std::string& path, std::initializer_list<std::string_view> names,
              DataFaults& faults, int& out) {
  if (!j.is_string()) {
    faults.add(path, "expects a name, not " + describeJson(j));
    return false;
  }
  const std::string name = j.get<std::string>();
  // The result is the position in `names`, so the order a caller lists them in carries meaning:
  // with {"RGBA8", "RGBAHalf"}, "RGBAHalf" gives 1. The match is exact, including case. `all`
  // collects the names passed over, so it is the complete list by the time the loop ends without a
  // match.
  int index = 0;
  std::string all;
  for (std::string_view known : names) {
    if (known == name) {
      out = index;
      return true;
    }
    all += (all.empty() ? "" : ", ") + std::string(known);
    ++index;
  }
  faults.add(path, "'" + name + "' is not one of " + all);
  return false;
}

// Keeps references to `j` and `faults` but its own copy of the path, so the JSON and the fault
// list must outlive the set.
FieldSet::FieldSet(const json& j, std::string at, DataFaults& faults,
                   std::initializer_list<std::string_view> known, std::string_view what)
    : json_(j), at_(std::move(at)), faults_(faults) {
  if (!j.is_object()) {
    faults_.add(at_, "expects " + std::string(what) + " (an object), not " + describeJson(j));
    // items() also walks arrays, by index, so going on would fault every element of a list as an
    // unknown member.
    return;
  }
  for (const auto& [key, unused] : j.items()) {
    (void)unused;
    bool found = false;
    for (std::string_view k : known) found = found || k == key;
    if (found) continue;
    std::string names;
    for (std::string_view k : known) names += (names.empty() ? "" : ", ") + std::string(k);
    // Only the fault list learns of an unknown member: isObject() stays true and the known members
    // can still be read.
    faults_.add(jsonPath(at_, key),
                "is not a member of " + std::string(what) + " (members: " + names + ")");
  }
}

const json* FieldSet::find(std::string_view name) const {
  return jsonMember(json_, name);
}

bool FieldSet::require(std::string_view name) {
  if (find(name) != nullptr) return true;
  // A value that is not an object drew its fault in the constructor, so its members are not
  // reported missing one by one.
  if (json_.is_object()) faults_.add(path(name), "is missing");
  return false;
}

}  // namespace platform::detail
