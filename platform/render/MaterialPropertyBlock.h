// MaterialPropertyBlock: values that one draw applies on top of its material (floats,
// vectors, colours, float arrays by name), so many draws can share a material. A plain
// value; copying it copies the values.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math/Math.h"

namespace platform {

class MaterialPropertyBlock {
 public:
  using Value = std::variant<float, Vec4, Color, std::vector<float>>;

  void setFloat(std::string_view name, float v) { values_.insert_or_assign(std::string(name), v); }
  void setVector(std::string_view name, Vec4 v) { values_.insert_or_assign(std::string(name), v); }
  void setColor(std::string_view name, Color v) { values_.insert_or_assign(std::string(name), v); }
  void setFloatArray(std::string_view name, std::vector<float> v) {
    values_.insert_or_assign(std::string(name), std::move(v));
  }

  // Zero (or empty) when the block holds no such value of that kind.
  float getFloat(std::string_view name) const { return get<float>(name, 0.0f); }
  Vec4 getVector(std::string_view name) const { return get<Vec4>(name, Vec4(0.0f)); }
  Color getColor(std::string_view name) const { return get<Color>(name, kColorClear); }
  std::vector<float> getFloatArray(std::string_view name) const {
    return get<std::vector<float>>(name, {});
  }
  bool has(std::string_view name) const { return values_.find(name) != values_.end(); }

  bool isEmpty() const { return values_.empty(); }
  std::size_t size() const { return values_.size(); }
  void clear() { values_.clear(); }
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

 private:
  template <class T>
  T get(std::string_view name, T fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
  }

  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
