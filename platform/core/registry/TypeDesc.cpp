/*
 * Turns the kind of a field's shape into a fixed lower-case name for use in text.
 */
#include "platform/core/registry/TypeDesc.h"

namespace platform {

const char* typeKindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::Bool:
      return "bool";
    case TypeKind::Int:
      return "int";
    case TypeKind::Float:
      return "float";
    case TypeKind::String:
      return "string";
    case TypeKind::Vector2:
      return "vector2";
    case TypeKind::Vector3:
      return "vector3";
    case TypeKind::Vector4:
      return "vector4";
    case TypeKind::Rotation:
      return "rotation";
    case TypeKind::Colour:
      return "colour";
    case TypeKind::Enum:
      return "enum";
    case TypeKind::Object:
      return "object reference";
    case TypeKind::List:
      return "list";
    case TypeKind::Map:
      return "map";
    case TypeKind::Record:
      return "record";
    case TypeKind::Event:
      return "event";
  }
  // Reached only by a value outside the listed kinds. The switch has no default, so a compiler can
  // warn when a new kind lacks its case.
  return "unknown";
}

}  // namespace platform
