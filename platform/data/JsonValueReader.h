// JsonValueReader: turns a JSON value of scene data into a Value of the shape a field needs
// (its TypeDesc), reporting every mismatch with its JSON path. References are handed to a
// resolver: {"ref": "Canvas/Panel"} or {"ref": "#id"} (optionally with "component": "Type")
// name objects of the same scene, {"asset": "materials/red.json"} names an asset. Strings
// that are content paths go to the resolver too, which says whether the file may be read.
//
// Formats: vectors as arrays of 2, 3 or 4 numbers; rotations as Euler angles [x, y, z] in
// degrees; colours as [r, g, b] or [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA"; enums by
// name; records and maps as objects; events as lists of {"target", "operation",
// "argument", "dynamic"}.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/registry/TypeDesc.h"
#include "platform/core/registry/Value.h"
#include "platform/data/DataFaults.h"

namespace platform {

class Registry;

class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // Resolves a reference object; on a fault, adds it and returns false.
  virtual bool resolve(const nlohmann::json& reference, const TypeDesc& desc,
                       const std::string& path, DataFaults& faults, Ref<Object>& out) = 0;
  // Checks a non-empty content path (a string field that names a file); on a fault, adds it
  // and returns false.
  virtual bool checkContentPath(const std::string& relative, const std::string& path,
                                DataFaults& faults) = 0;
  // A non-empty scene name (a string field that names a scene). Names are taken as they
  // are when data is read, since opening a scene that is not there is what fails; a
  // resolver may note them for a check of the content.
  virtual void noteSceneName(const std::string& name, const std::string& path,
                             const DataFaults& faults) {
    (void)name;
    (void)path;
    (void)faults;
  }
};

class JsonValueReader {
 public:
  JsonValueReader(const Registry& registry, ReferenceResolver& references, DataFaults& faults)
      : registry_(registry), references_(references), faults_(faults) {}

  // False (with faults added) when the value does not fit.
  bool read(const nlohmann::json& json, const TypeDesc& desc, const std::string& path, Value& out);

 private:
  bool fail(const std::string& path, const std::string& message);
  bool readNumbers(const nlohmann::json& json, std::size_t count, const std::string& path,
                   float* out);
  bool readColour(const nlohmann::json& json, const std::string& path, Value& out);
  bool readEvent(const nlohmann::json& json, const std::string& path, Value& out);
  bool readArgument(const nlohmann::json& json, const std::string& path, Value& out);

  const Registry& registry_;
  ReferenceResolver& references_;
  DataFaults& faults_;
};

// How a JSON value is named in fault messages ("a string", "an array", ...).
std::string describeJson(const nlohmann::json& json);

// A JSON number as the engine holds it. Nothing is cast unchecked: a value that does not fit
// is refused, never wrapped round or made infinite.
enum class NumberRead { Ok, WrongType, OutOfRange };
// Whole numbers only (a number with a point is WrongType, as scene data has always had it).
NumberRead intFromJson(const nlohmann::json& json, int& out);
// Any finite number within a float's range.
NumberRead floatFromJson(const nlohmann::json& json, float& out);

// The member `name` of `object`, or null when it has none or is not an object; unlike
// operator[] on a const value, never undefined for a missing member.
const nlohmann::json* jsonMember(const nlohmann::json& object, std::string_view name);

}  // namespace platform
