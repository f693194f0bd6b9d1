/*
 * Keeps the description of each registered type and uses it to create components, read and write
 * fields and run operations by name. A request on an object looks up its description by C++ type,
 * finds the named field or operation there, then runs the function stored with it. Single calls
 * and deliveries to a whole scene object meet in callChecked, so both match arguments by the same
 * rules. Descriptions are added and not removed here, which keeps the pointers handed out usable
 * for as long as the registry lives.
 */
#include "platform/core/registry/Registry.h"

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Context.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {
std::string singleQuoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// An argument matches when it has the type the operation takes; whole numbers also pass
// for floats, and an empty value passes for an object reference (a missing reference).
bool argumentMatches(const OperationInfo& op, const Value& argument) {
  if (op.argument == ValueType::None) return argument.isNone();
  // For references this compares only the kind; whether the object is of the right class shows
  // later, when invoke decodes the argument.
  if (argument.type() == op.argument) return true;
  // An operation taking a float accepts Value(1): the float codec then turns the int 1 into 1.0f.
  if (op.argument == ValueType::Float && argument.type() == ValueType::Int) return true;
  if (op.argument == ValueType::Object && argument.isNone()) return true;
  return false;
}
}  // namespace

// The first match wins. Since inherits() puts the base's entries at the front, a base field is
// found before a field of the same name in the derived type.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view operationName) const {
  for (const auto& o : operations) {
    if (o.name == operationName) return &o;
  }
  return nullptr;
}

// Both refusals come before the move, so a refused description leaves the registry as it was.
Status Registry::add(TypeInfo info) {
  if (info.name.empty()) return Status::fail("a registered type needs a name");
  if (byName_.count(info.name) != 0) {
    return Status::fail("type " + singleQuoted(info.name) + " is already registered");
  }
  // Each description gets its own allocation because both maps hold raw pointers to it, and these
  // must survive types_ growing.
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo* raw = owned.get();
  types_.push_back(std::move(owned));
  byName_.emplace(raw->name, raw);
  byType_.emplace(raw->type, raw);
  return Status::ok();
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::findByType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::types() const {
  std::vector<const TypeInfo*> out;
  out.reserve(types_.size());
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

// typeid gives the object's most derived class, so an object of an unregistered subclass is not
// found under its registered base.
const TypeInfo* Registry::typeOf(const Object& object) const {
  return findByType(typeid(object));
}

std::unique_ptr<Component> Registry::create(std::string_view typeName, std::string* error) const {
  const TypeInfo* type = find(typeName);
  std::string problem;
  // An asset type is known by name but has no component factory, so it gets the second message. On
  // success *error is left untouched.
  if (type == nullptr) {
    problem = "unknown component type " + singleQuoted(typeName);
  } else if (!type->create) {
    problem = singleQuoted(typeName) + " is not a component type";
  }
  if (!problem.empty()) {
    if (error) *error = std::move(problem);
    return nullptr;
  }
  return type->create();
}

Status Registry::setField(Object& object, std::string_view field, const Value& value) const {
  const TypeInfo* type = typeOf(object);
  if (type == nullptr)
    return Status::fail("object " + singleQuoted(object.name()) + " has no registered type");
  const FieldInfo* info = type->field(field);
  if (info == nullptr) {
    return Status::fail(singleQuoted(type->name) + " has no field " + singleQuoted(field));
  }
  // The check runs before the setter, so a refused value never reaches the object. Checks made by
  // TypeBuilder pass a value of the wrong type, leaving the setter to report it.
  if (info->check) {
    if (const std::string wrong = info->check(value); !wrong.empty()) {
      return Status::fail("field " + singleQuoted(type->name + "." + info->name) + " " + wrong);
    }
  }
  if (!info->set(object, value)) {
    const std::string what = singleQuoted(type->name + "." + info->name);
    // The right type can still fail: an enum field named Once or Loop given "Twice" holds a string
    // as expected, so "not string" would mislead.
    if (value.type() == info->type) {
      return Status::fail("field " + what + " takes " + info->label +
                          ", and this value does not fit it");
    }
    return Status::fail("field " + what + " takes " + info->label + ", not " +
                        valueTypeName(value.type()));
  }
  return Status::ok();
}

Status Registry::setFieldFromData(Object& object, std::string_view field,
                                  const Value& value) const {
  const TypeInfo* type = typeOf(object);
  // An unknown type or field falls through to setField, which words those errors.
  if (type != nullptr) {
    const FieldInfo* info = type->field(field);
    if (info != nullptr && info->access == FieldAccess::Code) {
      return Status::fail("field " + singleQuoted(type->name + "." + info->name) +
                          " is set by the code, not by scene data");
    }
  }
  return setField(object, field, value);
}

Status Registry::getField(const Object& object, std::string_view field, Value& out) const {
  const TypeInfo* type = typeOf(object);
  if (type == nullptr)
    return Status::fail("object " + singleQuoted(object.name()) + " has no registered type");
  const FieldInfo* info = type->field(field);
  if (info == nullptr) return Status::fail(singleQuoted(type->name) + " has no field " + singleQuoted(field));
  // out is written only here, so a failed read leaves the caller's value alone.
  out = info->get(object);
  return Status::ok();
}

Status Registry::callChecked(Object& object, const TypeInfo& type, const OperationInfo& op,
                             const Value& argument) const {
  if (!argumentMatches(op, argument)) {
    // argumentLabel stays empty for operations without an argument, hence the separate wording.
    std::string wants = op.argument == ValueType::None ? "no argument" : op.argumentLabel;
    return Status::fail("operation " + singleQuoted(type.name + "." + op.name) + " takes " + wants +
                        ", not " + valueTypeName(argument.type()));
  }
  // A matching argument can still fail here, for instance when a routine does not start; the
  // operation's name is put in front of the reason.
  Status s = op.invoke(object, argument);
  if (!s) return Status::fail("operation " + singleQuoted(type.name + "." + op.name) + ": " + s.error());
  return s;
}

Status Registry::call(Object& object, std::string_view operation, const Value& argument) const {
  const TypeInfo* type = typeOf(object);
  if (type == nullptr)
    return Status::fail("object " + singleQuoted(object.name()) + " has no registered type");
  const OperationInfo* op = type->operation(operation);
  if (op == nullptr) {
    return Status::fail(singleQuoted(type->name) + " has no operation " + singleQuoted(operation));
  }
  return callChecked(object, *type, *op, argument);
}

int Registry::deliver(SceneObject& object, std::string_view operation,
                      const Value& argument) const {
  return deliverTo(object, operation, argument, false);
}

int Registry::deliverEvent(SceneObject& object, std::string_view operation,
                           const Value& argument) const {
  return deliverTo(object, operation, argument, true);
}

int Registry::deliverTo(SceneObject& object, std::string_view operation, const Value& argument,
                        bool dropUnusedArgument) const {
  // Receivers may add or destroy components while the message goes round, so the message
  // goes to the components there were when it began; most objects have few, so the
  // snapshot usually needs no heap.
  constexpr std::size_t kInline = 16;
  const auto& components = object.components();
  std::array<Ref<Component>, kInline> inlineReceivers;
  std::vector<Ref<Component>> moreReceivers;
  const std::size_t count = components.size();
  // Only one container is filled: 16 components all go in the array, 17 all go in the vector.
  if (count > kInline) moreReceivers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (count > kInline) {
      moreReceivers.emplace_back(components[i].get());
    } else {
      inlineReceivers[i] = Ref<Component>(components[i].get());
    }
  }
  int delivered = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = count > kInline ? moreReceivers[i].get() : inlineReceivers[i].get();
    // A reference that reads null when its turn comes is skipped and not counted.
    if (c == nullptr) continue;
    const TypeInfo* type = typeOf(*c);
    if (type == nullptr) continue;
    const OperationInfo* op = type->operation(operation);
    if (op == nullptr) continue;
    // With an event string "step", an operation taking no argument gets an empty Value and passes
    // argumentMatches; through deliver the same string would be refused.
    const bool drop = dropUnusedArgument && op->argument == ValueType::None;
    Status s = callChecked(*c, *type, *op, drop ? Value() : argument);
    if (s) {
      ++delivered;
    } else if (Context* ctx = c->contextOrNull()) {
      // A failed receiver is logged, not counted, and does not stop the rest. Without a context
      // its error is dropped.
      ctx->log().error(s.error());
    }
  }
  return delivered;
}

}  // namespace platform
