// TypeDesc: the shape of a field's type, deep enough for a loader to read scene data into
// it and to say exactly where a value does not fit: the kind, the element of a list or map,
// the names of an enum, the members of a record, the class an object reference takes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace platform {

class Object;

enum class TypeKind {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Vector4,
  Rotation,  // read from Euler angles in degrees
  Colour,
  Enum,    // a name out of `enumNames`
  Object,  // a reference to a scene object, a component or an asset
  List,    // of `element`
  Map,     // string keys to `element`
  Record,  // `members`, by name
  Event,   // persistent calls: [target, operation, argument]
};

struct TypeDesc;
using TypeDescPtr = std::shared_ptr<const TypeDesc>;

struct RecordMemberDesc {
  std::string name;
  TypeDescPtr type;
};

struct TypeDesc {
  TypeKind kind = TypeKind::Bool;
  std::string name;                            // record or enum name; the referenced class's label
  std::vector<std::string> enumNames;          // Enum
  TypeDescPtr element;                         // List, Map
  std::vector<RecordMemberDesc> members;       // Record
  std::type_index objectType = typeid(void);   // Object: the class the reference must have
  std::function<bool(const Object&)> accepts;  // Object: is this object of that class?
  bool contentPath = false;  // String: names a file by its path under the content folder
  bool sceneName = false;    // String: names a scene of the content by its name

  static TypeDescPtr of(TypeKind kind) {
    auto d = std::make_shared<TypeDesc>();
    d->kind = kind;
    return d;
  }
};

const char* typeKindName(TypeKind kind);

}  // namespace platform
