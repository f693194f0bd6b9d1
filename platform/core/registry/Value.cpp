/*
 * Names the type a Value holds, as the registry's error messages print it.
 */
#include "platform/core/registry/Value.h"

namespace platform {

// Enum values travel as strings and maps as records, so they are named "string" and "record" here,
// while TypeKind has names of their own.
const char* valueTypeName(ValueType type) {
  switch (type) {
    case ValueType::None:
      return "none";
    case ValueType::Bool:
      return "bool";
    case ValueType::Int:
      return "int";
    case ValueType::Float:
      return "float";
    case ValueType::String:
      return "string";
    case ValueType::Vector2:
      return "vector2";
    case ValueType::Vector3:
      return "vector3";
    case ValueType::Vector4:
      return "vector4";
    case ValueType::Rotation:
      return "rotation";
    case ValueType::Colour:
      return "colour";
    case ValueType::Object:
      return "object reference";
    case ValueType::List:
      return "list";
    case ValueType::Record:
      return "record";
  }
  return "unknown";
}

}  // namespace platform
