// Registry: the types that scene data, bindings and calls by name can use. Each type
// registers, next to its definition, its name, a factory (components), its fields in
// declaration order and its public operations. Everything here reports faults as a Status
// with a clear message; nothing throws or crashes on a bad name or a wrong argument.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Status.h"
#include "platform/core/registry/TypeDesc.h"
#include "platform/core/registry/Value.h"

namespace platform {

class Component;
class SceneObject;
template <class T>
class TypeBuilder;

// Who may set a field: the scene data (and the code), or the code alone.
enum class FieldAccess { Scene, Code };

struct FieldInfo {
  std::string name;
  ValueType type = ValueType::None;
  TypeDescPtr desc;   // the shape scene data must have
  std::string label;  // the field's type as error messages name it
  FieldAccess access = FieldAccess::Scene;
  std::function<Value(const Object&)> get;
  std::function<bool(Object&, const Value&)> set;  // false: the value has the wrong type
  // Empty, or says what is wrong with a value of the right type ("takes a positive width").
  std::function<std::string(const Value&)> check;
};

struct OperationInfo {
  std::string name;
  ValueType argument = ValueType::None;  // None: the operation takes no argument
  std::string argumentLabel;
  bool startsRoutine = false;
  std::function<Status(Object&, const Value&)> invoke;  // argument already checked
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;    // empty for types that are not components
  std::function<std::unique_ptr<Object>()> createAsset;  // other objects that data can make
  std::vector<FieldInfo> fields;                         // declaration order
  std::vector<OperationInfo> operations;

  const FieldInfo* field(std::string_view fieldName) const;
  const OperationInfo* operation(std::string_view operationName) const;
};

class Registry {
 public:
  // Registers T by calling T::describe(TypeBuilder<T>&), once; null when the description
  // is refused (see lastError()). Defined in TypeBuilder.h.
  template <class T>
  const TypeInfo* add();
  const std::string& lastError() const { return lastError_; }

  // Registers a hand-built description; a second type of the same name replaces nothing
  // and is reported.
  Status add(TypeInfo info);

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* typeOf(const Object& object) const;
  template <class T>
  const TypeInfo* typeOf() const {
    return findByType(typeid(T));
  }
  const TypeInfo* findByType(std::type_index type) const;
  // Every registered type, in registration order.
  std::vector<const TypeInfo*> types() const;

  // A new component of the named type, or an error naming what is unknown.
  std::unique_ptr<Component> create(std::string_view typeName, std::string* error = nullptr) const;

  Status setField(Object& object, std::string_view field, const Value& value) const;
  // Like setField, but refuses fields that only the code sets.
  Status setFieldFromData(Object& object, std::string_view field, const Value& value) const;
  Status getField(const Object& object, std::string_view field, Value& out) const;

  // Calls a public operation by name; `argument` must match what the operation takes.
  Status call(Object& object, std::string_view operation, const Value& argument = {}) const;

  // Calls `operation` on every component of the object that has it, in component order;
  // components without it are skipped silently. An empty text reaches operations that take
  // no argument as a call without one. Returns how many received it.
  int deliver(SceneObject& object, std::string_view operation, const Value& argument = {}) const;
  // The same for an animation event: its string goes to the receivers that take one, and
  // receivers whose operation takes no argument are called without it.
  int deliverEvent(SceneObject& object, std::string_view operation, const Value& argument) const;

 private:
  int deliverTo(SceneObject& object, std::string_view operation, const Value& argument,
                bool dropUnusedArgument) const;
  Status callChecked(Object& object, const TypeInfo& type, const OperationInfo& op,
                     const Value& argument) const;

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::string lastError_;
};

}  // namespace platform
