/*
 * Converts parsed JSON into engine values as a type description asks, adding a fault at the JSON
 * path of what does not fit. read() picks the conversion by kind and calls itself for the elements
 * of lists, maps and records, while colours, number groups and event calls have helpers of their
 * own. References, content paths and scene names are handed to the reference resolver, and
 * operations are looked up in the registry. Containers carry on past a bad element so that one
 * pass reports many faults, yet the output is set only when the whole value was good.
 */
#include "platform/data/JsonValueReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/Registry.h"

namespace platform {

using nlohmann::json;

// Names the kind of value for fault messages, not its content. The default takes in nlohmann's
// binary and discarded kinds.
std::string describeJson(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "a whole number";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "an unreadable value";
  }
}

NumberRead intFromJson(const json& j, int& out) {
  // Must come before the signed test, because is_number_integer() is true for unsigned values too.
  // 2147483648 is out of range here.
  if (j.is_number_unsigned()) {
    // Read unsigned: a value past the signed 64-bit range must not turn negative.
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      return NumberRead::OutOfRange;
    }
    out = static_cast<int>(v);
    return NumberRead::Ok;
  }
  // A number written as 3.0 is stored as a float, so it is the wrong type, not a whole number to
  // be rounded.
  if (!j.is_number_integer()) return NumberRead::WrongType;
  const auto v = j.get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    return NumberRead::OutOfRange;
  }
  out = static_cast<int>(v);
  return NumberRead::Ok;
}

// Whole numbers are taken too. `out` is written only on Ok.
NumberRead floatFromJson(const json& j, float& out) {
  if (!j.is_number()) return NumberRead::WrongType;
  const double v = j.get<double>();
  // 1e39 fits a double but lies past the largest float, about 3.4e38, so it is refused before the
  // cast.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    return NumberRead::OutOfRange;
  }
  out = static_cast<float>(v);
  return NumberRead::Ok;
}

// The pointer leads into `object` and lives no longer than it. A member holding null gives a
// pointer to that null; only an absent member, or a value that is no object, gives nullptr.
const json* jsonMember(const json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// Returning false lets a caller report and fail in one statement, or clear its `ok` flag and go
// on.
bool JsonValueReader::fail(const std::string& path, const std::string& message) {
  faults_.add(path, message);
  return false;
}

// `out` needs room for `count` floats. The length must match exactly, and reading stops at the
// first bad element, with the earlier ones already written.
bool JsonValueReader::readNumbers(const json& j, std::size_t count, const std::string& path,
                                  float* out) {
  if (!j.is_array() || j.size() != count) {
    return fail(path,
                "expects an array of " + std::to_string(count) + " numbers, not " +
                    (j.is_array() ? "an array of " + std::to_string(j.size()) : describeJson(j)));
  }
  for (std::size_t i = 0; i < count; ++i) {
    switch (floatFromJson(j[i], out[i])) {
      case NumberRead::Ok:
        break;
      case NumberRead::WrongType:
        return fail(jsonPath(path, i), "expects a number, not " + describeJson(j[i]));
      case NumberRead::OutOfRange:
        return fail(jsonPath(path, i), "is out of range");
    }
  }
  return true;
}

bool JsonValueReader::readColour(const json& j, const std::string& path, Value& out) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Seven characters are # and three pairs of digits, nine add a pair for alpha.
    const bool hexShape = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    // Alpha starts opaque, so "#RRGGBB" leaves it at 255.
    unsigned channels[4] = {0, 0, 0, 255};
    bool ok = hexShape;
    // Every digit is checked first because std::stoul would accept a sign or leading space and
    // throws when it finds no digit. The cast matters: isxdigit is undefined for a negative char.
    for (std::size_t i = 1; ok && i < s.size(); ++i)
      ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!ok) return fail(path, "expects a colour \"#RRGGBB\" or \"#RRGGBBAA\", not \"" + s + "\"");
    // Pair c starts at character 1 + 2c, so seven characters give three rounds and nine give four.
    // "#FF8000" yields 255, 128 and 0, stored as 1.0, about 0.502 and 0.0.
    for (std::size_t c = 0; c * 2 + 1 < s.size(); ++c) {
      channels[c] = static_cast<unsigned>(std::stoul(s.substr(1 + c * 2, 2), nullptr, 16));
    }
    out = Value(
        Color{static_cast<float>(channels[0]) / 255.0f, static_cast<float>(channels[1]) / 255.0f,
              static_cast<float>(channels[2]) / 255.0f, static_cast<float>(channels[3]) / 255.0f});
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Array channels are stored as written, with no division by 255 and no clamping; alpha is 1
    // when only three are given.
    float c[4] = {0, 0, 0, 1};
    if (!readNumbers(j, j.size(), path, c)) return false;
    out = Value(Color{c[0], c[1], c[2], c[3]});
    return true;
  }
  return fail(path,
              "expects a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\"), not " + describeJson(j));
}

// Reads a value with no declared type, so the JSON type decides: 2 becomes an Int, 2.0 a Float,
// null an empty Value. An array is refused. readEvent() uses this for both targets and arguments
// and checks the fit afterwards.
bool JsonValueReader::readArgument(const json& j, const std::string& path, Value& out) {
  switch (j.type()) {
    case json::value_t::null:
      out = Value();
      return true;
    case json::value_t::boolean:
      out = Value(j.get<bool>());
      return true;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: {
      int v = 0;
      if (intFromJson(j, v) != NumberRead::Ok) {
        return fail(path, "is out of range for a 32-bit integer");
      }
      out = Value(v);
      return true;
    }
    case json::value_t::number_float: {
      float v = 0;
      if (floatFromJson(j, v) != NumberRead::Ok) {
        return fail(path, "is out of range for a 32-bit float");
      }
      out = Value(v);
      return true;
    }
    case json::value_t::string:
      out = Value(j.get<std::string>());
      return true;
    case json::value_t::object: {
      // The resolver needs a type description; this one takes an object of whatever type.
      TypeDesc anything;
      anything.kind = TypeKind::Object;
      anything.objectType = typeid(Object);
      anything.accepts = [](const Object&) { return true; };
      Ref<Object> ref;
      if (!references_.resolve(j, anything, path, faults_, ref)) return false;
      out = Value(ref);
      return true;
    }
    default:
      return fail(path,
                  "expects a bool, a number, a string or a reference, not " + describeJson(j));
  }
}

// Turns a list of calls into a list of four-part entries. A faulty call is skipped with its fault
// and the next is still read, but one bad call is enough to leave `out` unset. An empty list is
// valid.
bool JsonValueReader::readEvent(const json& j, const std::string& path, Value& out) {
  if (!j.is_array()) return fail(path, "expects a list of calls, not " + describeJson(j));
  Value::List calls;
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = jsonPath(path, i);
    const json& call = j[i];
    if (!call.is_object()) {
      ok = fail(at, "expects a call {\"target\", \"operation\", \"argument\"}, not " +
                        describeJson(call));
      continue;
    }
    for (const auto& [key, unused] : call.items()) {
      (void)unused;
      // An unknown member fails the event without skipping the call, so its other faults are
      // reported in the same pass.
      if (key != "target" && key != "operation" && key != "argument" && key != "dynamic") {
        ok = fail(jsonPath(at, key),
                  "is not a member of a call (target, operation, argument, dynamic)");
      }
    }
    const json* targetJson = jsonMember(call, "target");
    const json* operationJson = jsonMember(call, "operation");
    if (targetJson == nullptr || operationJson == nullptr) {
      ok = fail(at, "a call needs a \"target\" and an \"operation\"");
      continue;
    }
    Value target;
    if (!readArgument(*targetJson, jsonPath(at, "target"), target)) {
      ok = false;
      continue;
    }
    // readArgument() also lets through strings, numbers and null; such a target holds no reference
    // and stops here, before it is dereferenced below.
    const Ref<Object>* ref = target.get<Ref<Object>>();
    if (ref == nullptr || !*ref) {
      ok = fail(jsonPath(at, "target"), "expects a reference to an object or component");
      continue;
    }
    if (!operationJson->is_string()) {
      ok = fail(jsonPath(at, "operation"), "expects a string, not " + describeJson(*operationJson));
      continue;
    }
    const std::string operation = operationJson->get<std::string>();
    const TypeInfo* type = registry_.typeOf(**ref);
    // The registry may know no type for the target, so `type` can be null from here on.
    const OperationInfo* op = type ? type->operation(operation) : nullptr;
    // An object named as the target stands for its first component that has the operation.
    if (op == nullptr) {
      // Reached only when the target's own type lacks the operation, so an operation of the object
      // itself wins over one of a component.
      if (auto* object = dynamic_cast<SceneObject*>(ref->get())) {
        for (const auto& c : object->components()) {
          const TypeInfo* ct = registry_.typeOf(*c);
          if (const OperationInfo* co = ct ? ct->operation(operation) : nullptr) {
            // Type, operation and target change together: the stored call then points at the
            // component, and a later fault names the component's type.
            type = ct;
            op = co;
            target = Value(Ref<Object>(c.get()));
            break;
          }
        }
      }
    }
    if (op == nullptr) {
      ok = fail(jsonPath(at, "operation"), "'" + (type ? type->name : std::string("the target")) +
                                               "' has no operation '" + operation + "'");
      continue;
    }
    // Stays empty when the member is absent, so a missing argument and a null one are treated
    // alike below.
    Value argument;
    const json* argumentJson = jsonMember(call, "argument");
    if (argumentJson != nullptr &&
        !readArgument(*argumentJson, jsonPath(at, "argument"), argument)) {
      ok = false;
      continue;
    }
    bool dynamic = false;
    if (const json* d = jsonMember(call, "dynamic")) {
      if (!d->is_boolean()) {
        ok = fail(jsonPath(at, "dynamic"), "expects a bool, not " + describeJson(*d));
        continue;
      }
      dynamic = d->get<bool>();
    }
    // A dynamic call skips the type check. Otherwise the types must match, with two allowances: a
    // whole number for a Float operation (3 passes, while 1.5 for an Int does not), and an empty
    // argument where an object is taken. The whole number is stored as an Int, not converted here.
    const bool fits = dynamic || (op->argument == ValueType::None && argument.isNone()) ||
                      argument.type() == op->argument ||
                      (op->argument == ValueType::Float && argument.type() == ValueType::Int) ||
                      (op->argument == ValueType::Object && argument.isNone());
    if (!fits) {
      const std::string wants = op->argument == ValueType::None ? "no argument" : op->argumentLabel;
      // With no argument written there is no member to point at, so the fault goes to the call.
      ok = fail(argumentJson != nullptr ? jsonPath(at, "argument") : at,
                "'" + type->name + "." + operation + "' takes " + wants + ", not " +
                    valueTypeName(argument.type()));
      continue;
    }
    // The parts are told apart by position alone: target, operation, argument, dynamic. Changing
    // the order changes the meaning of each entry.
    calls.push_back(Value(Value::List{target, Value(operation), argument, Value(dynamic)}));
  }
  if (ok) out = Value(std::move(calls));
  return ok;
}

// `out` is written only when true is returned. `desc.element` must be set for lists and maps,
// since it is dereferenced without a check.
bool JsonValueReader::read(const json& j, const TypeDesc& desc, const std::string& path,
                           Value& out) {
  switch (desc.kind) {
    case TypeKind::Bool:
      if (!j.is_boolean()) return fail(path, "expects a bool, not " + describeJson(j));
      out = Value(j.get<bool>());
      return true;
    case TypeKind::Int: {
      int v = 0;
      switch (intFromJson(j, v)) {
        case NumberRead::Ok:
          out = Value(v);
          return true;
        case NumberRead::WrongType:
          return fail(path, "expects a whole number, not " + describeJson(j));
        case NumberRead::OutOfRange:
          return fail(path, "is out of range for a 32-bit integer");
      }
      return false;
    }
    case TypeKind::Float: {
      float v = 0;
      switch (floatFromJson(j, v)) {
        case NumberRead::Ok:
          out = Value(v);
          return true;
        case NumberRead::WrongType:
          return fail(path, "expects a number, not " + describeJson(j));
        case NumberRead::OutOfRange:
          return fail(path, "is out of range for a 32-bit float");
      }
      return false;
    }
    case TypeKind::String: {
      if (!j.is_string()) return fail(path, "expects a string, not " + describeJson(j));
      std::string s = j.get<std::string>();
      // An empty string skips the path and scene name checks and is accepted as it is. A failed
      // path check refuses the value, while noting a scene name has no result to test.
      if (desc.contentPath && !s.empty() && !references_.checkContentPath(s, path, faults_)) {
        return false;
      }
      if (desc.sceneName && !s.empty()) references_.noteSceneName(s, path, faults_);
      out = Value(std::move(s));
      return true;
    }
    case TypeKind::Vector2: {
      float v[2];
      if (!readNumbers(j, 2, path, v)) return false;
      out = Value(Vec2(v[0], v[1]));
      return true;
    }
    case TypeKind::Vector3: {
      float v[3];
      if (!readNumbers(j, 3, path, v)) return false;
      out = Value(Vec3(v[0], v[1], v[2]));
      return true;
    }
    case TypeKind::Vector4: {
      float v[4];
      if (!readNumbers(j, 4, path, v)) return false;
      out = Value(Vec4(v[0], v[1], v[2], v[3]));
      return true;
    }
    case TypeKind::Rotation: {
      float v[3];
      if (!readNumbers(j, 3, path, v)) return false;
      // The file holds three Euler numbers, but the value stored is the rotation made from them.
      out = Value(fromEuler(Vec3(v[0], v[1], v[2])));
      return true;
    }
    case TypeKind::Colour:
      return readColour(j, path, out);
    case TypeKind::Enum: {
      if (!j.is_string()) return fail(path, "expects a name, not " + describeJson(j));
      const std::string name = j.get<std::string>();
      // The match is exact, case included, and the value keeps the name, not an index.
      for (const auto& known : desc.enumNames) {
        if (known == name) {
          out = Value(name);
          return true;
        }
      }
      std::string names;
      for (const auto& known : desc.enumNames) names += (names.empty() ? "" : ", ") + known;
      return fail(path, "'" + name + "' is not one of " + names);
    }
    case TypeKind::Object: {
      if (j.is_null()) {
        // Null gives a typed but empty reference, unlike the empty Value that readArgument() makes
        // of null.
        out = Value(Ref<Object>());
        return true;
      }
      // Either key is enough to pass this shape check; the resolver judges what it holds.
      if (!j.is_object() || (!j.contains("ref") && !j.contains("asset"))) {
        return fail(
            path, "expects a reference {\"ref\": ...} or {\"asset\": ...}, not " + describeJson(j));
      }
      Ref<Object> ref;
      if (!references_.resolve(j, desc, path, faults_, ref)) return false;
      out = Value(ref);
      return true;
    }
    case TypeKind::List: {
      if (!j.is_array()) return fail(path, "expects an array, not " + describeJson(j));
      Value::List list;
      list.reserve(j.size());
      bool ok = true;
      // A bad element is left out of `list` while the loop goes on, which is why `ok` must block
      // the result: the later items would have moved to lower indexes.
      for (std::size_t i = 0; i < j.size(); ++i) {
        Value item;
        if (read(j[i], *desc.element, jsonPath(path, i), item)) {
          list.push_back(std::move(item));
        } else {
          ok = false;
        }
      }
      if (ok) out = Value(std::move(list));
      return ok;
    }
    case TypeKind::Map: {
      if (!j.is_object()) return fail(path, "expects an object, not " + describeJson(j));
      Value::Record record;
      bool ok = true;
      // Keys are free here and share one element type. nlohmann's default object iterates in
      // sorted key order, so the record follows that, not the order in the file.
      for (const auto& [key, item] : j.items()) {
        Value v;
        if (read(item, *desc.element, jsonPath(path, key), v)) {
          record.emplace_back(key, std::move(v));
        } else {
          ok = false;
        }
      }
      if (ok) out = Value(std::move(record));
      return ok;
    }
    case TypeKind::Record: {
      if (!j.is_object()) return fail(path, "expects an object, not " + describeJson(j));
      Value::Record record;
      bool ok = true;
      // Walks the members present in the JSON, not those declared, so a declared member that is
      // absent raises no fault and is simply missing from the record.
      for (const auto& [key, item] : j.items()) {
        const RecordMemberDesc* member = nullptr;
        for (const auto& m : desc.members) {
          if (m.name == key) member = &m;
        }
        if (member == nullptr) {
          std::string names;
          for (const auto& m : desc.members) names += (names.empty() ? "" : ", ") + m.name;
          ok = fail(jsonPath(path, key),
                    "is not a member of " +
                        (desc.name.empty() ? std::string("the record") : desc.name) +
                        " (members: " + names + ")");
          // There is no type to read the value by, so it is skipped and the remaining members are
          // still checked.
          continue;
        }
        Value v;
        if (read(item, *member->type, jsonPath(path, key), v)) {
          record.emplace_back(key, std::move(v));
        } else {
          ok = false;
        }
      }
      if (ok) out = Value(std::move(record));
      return ok;
    }
    case TypeKind::Event:
      return readEvent(j, path, out);
  }
  // Reached only by a kind that has no case above, which thus ends as a fault, not as an unset
  // value reported as good.
  return fail(path, "has a type this loader cannot read");
}

}  // namespace platform
