// ValueCodec<T>: how a typed field or argument reads from and writes to a Value. The
// registry uses it for every field and operation; later modules add codecs for their own
// types (enums, records) by specialising it.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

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
template <class T, ValueType kType>
struct PlainCodec {
  static constexpr ValueType type = kType;
  static std::string label() { return valueTypeName(kType); }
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
struct ValueCodec<bool> : detail::PlainCodec<bool, ValueType::Bool> {};
template <>
struct ValueCodec<int> : detail::PlainCodec<int, ValueType::Int> {};
template <>
struct ValueCodec<std::string> : detail::PlainCodec<std::string, ValueType::String> {};
template <>
struct ValueCodec<Vec2> : detail::PlainCodec<Vec2, ValueType::Vector2> {};
template <>
struct ValueCodec<Vec3> : detail::PlainCodec<Vec3, ValueType::Vector3> {};
template <>
struct ValueCodec<Vec4> : detail::PlainCodec<Vec4, ValueType::Vector4> {};
template <>
struct ValueCodec<Quat> : detail::PlainCodec<Quat, ValueType::Rotation> {};
template <>
struct ValueCodec<Color> : detail::PlainCodec<Color, ValueType::Colour> {};

// Floats also take whole numbers: scene data writes 1 as readily as 1.0.
template <>
struct ValueCodec<float> {
  static constexpr ValueType type = ValueType::Float;
  static std::string label() { return "float"; }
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

}  // namespace platform
