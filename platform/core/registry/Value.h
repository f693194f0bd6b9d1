// Value: a dynamically typed value as scene data, bindings and calls by name carry it.
// Components keep typed fields; the registry converts between the two with ValueCodec.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"

namespace platform {

enum class ValueType {
  None,
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Vector4,
  Rotation,
  Colour,
  Object,
  List,
  Record
};

const char* valueTypeName(ValueType type);

class Value {
 public:
  using List = std::vector<Value>;
  // Named members in order: nested records and maps.
  using Record = std::vector<std::pair<std::string, Value>>;

  Value() = default;
  Value(bool v) : data_(v) {}
  Value(int v) : data_(v) {}
  Value(float v) : data_(v) {}
  Value(double v) : data_(static_cast<float>(v)) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(Vec2 v) : data_(v) {}
  Value(Vec3 v) : data_(v) {}
  Value(Vec4 v) : data_(v) {}
  Value(Quat v) : data_(v) {}
  Value(Color v) : data_(v) {}
  Value(Ref<Object> v) : data_(std::move(v)) {}
  template <class T>
  Value(const Ref<T>& v) : data_(Ref<Object>(v)) {}
  Value(List v) : data_(std::move(v)) {}
  Value(Record v) : data_(std::move(v)) {}

  ValueType type() const { return static_cast<ValueType>(data_.index()); }
  bool isNone() const { return type() == ValueType::None; }

  template <class T>
  const T* get() const {
    return std::get_if<T>(&data_);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&data_);
  }

  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Vec4, Quat, Color,
               Ref<Object>, List, Record>
      data_;
};

}  // namespace platform
