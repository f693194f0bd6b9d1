// Fadable: a component whose opacity can be read and set (pictures, labels, canvas groups),
// so fades can be written without knowing which control they act on.
#pragma once

namespace platform {

class Fadable {
 public:
  virtual ~Fadable() = default;
  virtual float alpha() const = 0;
  virtual void setAlpha(float alpha) = 0;
};

}  // namespace platform
