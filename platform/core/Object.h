// Object: the base of everything a Ref<T> can point at (scene objects, components, assets).
// An object has a name and an identity; handles to it are weak and read as empty once it
// is destroyed. Single-threaded: objects and their handles live on the engine's main thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

namespace detail {
struct Anchor;
}

class Object {
 public:
  explicit Object(std::string name = {}) : name_(std::move(name)) {}
  virtual ~Object();

  // Copies carry the name, never the identity: a copy is a new object.
  Object(const Object& other) : name_(other.name_) {}
  Object& operator=(const Object& other) {
    name_ = other.name_;
    return *this;
  }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Whether any Ref<T> to this object exists (what an unused-asset sweep asks).
  bool isReferenced() const;

  // Marked by a deferred destroy; the object still exists until the end of the frame.
  bool isDestroyPending() const { return destroyPending_; }

 protected:
  void markDestroyPending() { destroyPending_ = true; }
  // Every handle reads empty from now on, although the object still exists.
  void detachHandles();

 private:
  template <class T>
  friend class Ref;
  template <class T>
  friend class UncountedRef;
  friend class Scene;
  friend class SceneObject;
  detail::Anchor* anchor() const;

  mutable detail::Anchor* anchor_ = nullptr;
  bool destroyPending_ = false;

 protected:
  // Per-frame state of a component, kept next to the vtable pointer so the frame's passes
  // read a single cache line per component.
  std::uint8_t frameState_ = 0;

 private:
  std::string name_;
};

}  // namespace platform
