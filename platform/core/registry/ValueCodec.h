// ValueCodec<T>: how a typed field or argument reads from and writes to a Value, and what
// shape (TypeDesc) scene data must have for it. The registry uses it for every field and
// operation. Besides the built-in types it covers:
//   - enums that name their values with EnumNames<E> (stored as the name);
//   - records: structs with `static void describeRecord(RecordBuilder<T>&)`;
//   - lists (std::vector<T>) and maps (std::map<std::string, T>) of any of these.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/registry/TypeDesc.h"
#include "platform/core/registry/Value.h"

namespace platform {

template <class T, class = void>
struct ValueCodec;  // no codec: the type cannot be a field or an argument

// The type's label in error messages.
template <class T>
std::string valueLabel() {
  return ValueCodec<T>::label();
}

namespace detail {
template <class T, ValueType kType, TypeKind kKind>
struct PlainCodec {
  static constexpr ValueType type = kType;
  static std::string label() { return valueTypeName(kType); }
  static TypeDescPtr desc() { return TypeDesc::of(kKind); }
  static Value encode(const T& v) { return Value(v); }
  static bool decode(const Value& v, T& out) {
    if (const T* p = v.get<T>()) {
      out = *p;
      return true;
    }
    return false;
  }
};
}  // namespace detail

template <>
struct ValueCodec<bool> : detail::PlainCodec<bool, ValueType::Bool, TypeKind::Bool> {};
template <>
struct ValueCodec<int> : detail::PlainCodec<int, ValueType::Int, TypeKind::Int> {};
template <>
struct ValueCodec<std::string>
    : detail::PlainCodec<std::string, ValueType::String, TypeKind::String> {};
template <>
struct ValueCodec<Vec2> : detail::PlainCodec<Vec2, ValueType::Vector2, TypeKind::Vector2> {};
template <>
struct ValueCodec<Vec3> : detail::PlainCodec<Vec3, ValueType::Vector3, TypeKind::Vector3> {};
template <>
struct ValueCodec<Vec4> : detail::PlainCodec<Vec4, ValueType::Vector4, TypeKind::Vector4> {};
template <>
struct ValueCodec<Quat> : detail::PlainCodec<Quat, ValueType::Rotation, TypeKind::Rotation> {};
template <>
struct ValueCodec<Color> : detail::PlainCodec<Color, ValueType::Colour, TypeKind::Colour> {};

// Floats also take whole numbers: scene data writes 1 as readily as 1.0.
template <>
struct ValueCodec<float> {
  static constexpr ValueType type = ValueType::Float;
  static std::string label() { return "float"; }
  static TypeDescPtr desc() { return TypeDesc::of(TypeKind::Float); }
  static Value encode(float v) { return Value(v); }
  static bool decode(const Value& v, float& out) {
    if (const float* f = v.get<float>()) {
      out = *f;
      return true;
    }
    if (const int* i = v.get<int>()) {
      out = static_cast<float>(*i);
      return true;
    }
    return false;
  }
};

// References: empty, or an object of the expected type.
template <class T>
struct ValueCodec<Ref<T>> {
  static constexpr ValueType type = ValueType::Object;
  static std::string label() { return "object reference"; }
  static TypeDescPtr desc() {
    auto d = std::make_shared<TypeDesc>();
    d->kind = TypeKind::Object;
    d->objectType = typeid(T);
    d->accepts = [](const Object& o) {
      if constexpr (std::is_base_of_v<T, Object>) {
        return true;  // every object is one
      } else {
        return dynamic_cast<const T*>(&o) != nullptr;
      }
    };
    return d;
  }
  static Value encode(const Ref<T>& v) { return Value(Ref<Object>(v)); }
  static bool decode(const Value& v, Ref<T>& out) {
    if (v.isNone()) {
      out.reset();
      return true;
    }
    const Ref<Object>* r = v.get<Ref<Object>>();
    if (r == nullptr) return false;
    if (!*r) {
      out.reset();
      return true;
    }
    T* typed = dynamic_cast<T*>(r->get());
    if (typed == nullptr) return false;
    out = Ref<T>(typed);
    return true;
  }
};

template <class T>
struct ValueCodec<std::vector<T>> {
  static constexpr ValueType type = ValueType::List;
  static std::string label() { return "list of " + ValueCodec<T>::label(); }
  static TypeDescPtr desc() {
    auto d = std::make_shared<TypeDesc>();
    d->kind = TypeKind::List;
    d->element = ValueCodec<T>::desc();
    return d;
  }
  static Value encode(const std::vector<T>& v) {
    Value::List list;
    list.reserve(v.size());
    for (const auto& e : v) list.push_back(ValueCodec<T>::encode(e));
    return Value(std::move(list));
  }
  static bool decode(const Value& v, std::vector<T>& out) {
    const Value::List* list = v.get<Value::List>();
    if (list == nullptr) return false;
    std::vector<T> result;
    result.reserve(list->size());
    for (const auto& e : *list) {
      T item{};
      if (!ValueCodec<T>::decode(e, item)) return false;
      result.push_back(std::move(item));
    }
    out = std::move(result);
    return true;
  }
};

template <class T>
struct ValueCodec<std::map<std::string, T>> {
  static constexpr ValueType type = ValueType::Record;
  static std::string label() { return "map of " + ValueCodec<T>::label(); }
  static TypeDescPtr desc() {
    auto d = std::make_shared<TypeDesc>();
    d->kind = TypeKind::Map;
    d->element = ValueCodec<T>::desc();
    return d;
  }
  static Value encode(const std::map<std::string, T>& v) {
    Value::Record record;
    for (const auto& [key, item] : v) record.emplace_back(key, ValueCodec<T>::encode(item));
    return Value(std::move(record));
  }
  static bool decode(const Value& v, std::map<std::string, T>& out) {
    const Value::Record* record = v.get<Value::Record>();
    if (record == nullptr) return false;
    std::map<std::string, T> result;
    for (const auto& [key, item] : *record) {
      T decoded{};
      if (!ValueCodec<T>::decode(item, decoded)) return false;
      result[key] = std::move(decoded);
    }
    out = std::move(result);
    return true;
  }
};

// Enums name their values: `template <> struct EnumNames<Mode> { static constexpr
// std::array<std::string_view, 2> names{"Once", "Loop"}; };` (in value order from 0).
template <class E>
struct EnumNames;

template <class E, class = void>
inline constexpr bool kNamedEnum = false;
template <class E>
inline constexpr bool kNamedEnum<E, std::void_t<decltype(EnumNames<E>::names)>> = std::is_enum_v<E>;

template <class E>
struct ValueCodec<E, std::enable_if_t<kNamedEnum<E>>> {
  static constexpr ValueType type = ValueType::String;
  static std::string label() {
    std::string s = "one of ";
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
      if (i > 0) s += ", ";
      s += EnumNames<E>::names[i];
    }
    return s;
  }
  static TypeDescPtr desc() {
    auto d = std::make_shared<TypeDesc>();
    d->kind = TypeKind::Enum;
    for (auto n : EnumNames<E>::names) d->enumNames.emplace_back(n);
    return d;
  }
  static Value encode(E v) {
    const auto i = static_cast<std::size_t>(v);
    return i < EnumNames<E>::names.size() ? Value(std::string(EnumNames<E>::names[i])) : Value();
  }
  static bool decode(const Value& v, E& out) {
    const std::string* name = v.get<std::string>();
    if (name == nullptr) return false;
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
      if (EnumNames<E>::names[i] == *name) {
        out = static_cast<E>(i);
        return true;
      }
    }
    return false;
  }
};

// Records: value structs that list their members once:
//   static void describeRecord(RecordBuilder<Topic>& r) {
//     r.name("Topic").member("TopicName", &Topic::TopicName).member("Scene", &Topic::Scene);
//   }
template <class T>
class RecordBuilder {
 public:
  struct Member {
    std::string name;
    TypeDescPtr desc;
    std::function<Value(const T&)> encode;
    std::function<bool(const Value&, T&)> decode;
  };

  RecordBuilder& name(std::string recordName) {
    name_ = std::move(recordName);
    return *this;
  }

  template <class M>
  RecordBuilder& member(std::string memberName, M T::*pointer) {
    members_.push_back(
        Member{std::move(memberName), ValueCodec<M>::desc(),
               [pointer](const T& r) { return ValueCodec<M>::encode(r.*pointer); },
               [pointer](const Value& v, T& r) { return ValueCodec<M>::decode(v, r.*pointer); }});
    return *this;
  }

  // A string member naming a scene by its name ("" for none); a content check reports the
  // names that are no scene of the content.
  RecordBuilder& sceneName(std::string memberName, std::string T::*pointer) {
    member(std::move(memberName), pointer);
    auto desc = std::make_shared<TypeDesc>(*members_.back().desc);
    desc->sceneName = true;
    members_.back().desc = std::move(desc);
    return *this;
  }

  const std::string& name() const { return name_; }
  const std::vector<Member>& members() const { return members_; }

 private:
  std::string name_;
  std::vector<Member> members_;
};

template <class T, class = void>
inline constexpr bool kRecord = false;
template <class T>
inline constexpr bool
    kRecord<T, std::void_t<decltype(T::describeRecord(std::declval<RecordBuilder<T>&>()))>> = true;

namespace detail {
// Built once per record type on first use and never changed after.
template <class T>
const RecordBuilder<T>& recordShape() {
  static const RecordBuilder<T> shape = [] {
    RecordBuilder<T> b;
    T::describeRecord(b);
    return b;
  }();
  return shape;
}
}  // namespace detail

template <class T>
struct ValueCodec<T, std::enable_if_t<kRecord<T>>> {
  static constexpr ValueType type = ValueType::Record;
  static std::string label() {
    const std::string& n = detail::recordShape<T>().name();
    return n.empty() ? "record" : "record " + n;
  }
  static TypeDescPtr desc() {
    auto d = std::make_shared<TypeDesc>();
    d->kind = TypeKind::Record;
    d->name = detail::recordShape<T>().name();
    for (const auto& m : detail::recordShape<T>().members()) d->members.push_back({m.name, m.desc});
    return d;
  }
  static Value encode(const T& v) {
    Value::Record record;
    for (const auto& m : detail::recordShape<T>().members()) {
      record.emplace_back(m.name, m.encode(v));
    }
    return Value(std::move(record));
  }
  // Members the value leaves out keep what they had; an unknown member is refused.
  static bool decode(const Value& v, T& out) {
    const Value::Record* record = v.get<Value::Record>();
    if (record == nullptr) return false;
    T result = out;
    for (const auto& [key, item] : *record) {
      bool known = false;
      for (const auto& m : detail::recordShape<T>().members()) {
        if (m.name != key) continue;
        if (!m.decode(item, result)) return false;
        known = true;
        break;
      }
      if (!known) return false;
    }
    out = std::move(result);
    return true;
  }
};

}  // namespace platform
