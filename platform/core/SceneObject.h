// SceneObject: an entity of a scene. It owns its components (its Transform first) and has a
// name, a tag, a layer and an active flag; it is active in the hierarchy when it and all
// its ancestors are active and its scene is live. Its scene owns it; its place in the
// hierarchy is held by its Transform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class Scene;
class Transform;

class SceneObject final : public Object {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Scene& scene() const { return *scene_; }
  Transform& transform() const { return *transform_; }

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Components in order; index 0 is the Transform.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... A>
  T& addComponent(A&&... args) {
    return static_cast<T&>(addComponent(makeComponent<T>(std::forward<A>(args)...)));
  }
  Component& addComponent(std::unique_ptr<Component> component);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // Depth-first over this object and its descendants.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

  // Hierarchy shortcuts (the Transform holds the hierarchy).
  SceneObject* parent() const;
  std::size_t childCount() const;
  SceneObject& child(std::size_t index) const;
  // A descendant by relative path ("Panel/Bar"), or null.
  SceneObject* find(std::string_view path) const;
  // The first descendant of that name, depth-first, or null.
  SceneObject* findInDescendants(std::string_view name) const;

  // Creation order within the scene: the frame calls objects in this order.
  std::uint64_t order() const { return order_; }
  // Changes whenever a component is added, marked for destruction or removed, so code that
  // keeps what getComponent found knows when to look again.
  std::uint32_t componentsVersion() const { return componentsVersion_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  void refreshActive();
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void moveToScene(Scene& scene);
  // `relations` is fetched on first need and kept for the caller's next components.
  template <class T>
  T* asType(Component& c, detail::TypeRelations*& relations) const;
  detail::TypeRelations& typeRelations() const;

  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  std::uint64_t order_ = 0;
  std::size_t slot_ = 0;  // its place in the scene's object list
  std::uint32_t componentsVersion_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructing_ = false;  // a clone being built: no lifecycle calls yet
};

// The component as a T, or null. The exact type is compared first; a cast is made once per
// pair of types (the context remembers its answer), or every time for a component made outside
// makeComponent.
template <class T>
T* SceneObject::asType(Component& c, detail::TypeRelations*& relations) const {
  constexpr bool kComponentType = std::is_base_of_v<Component, T>;
  const void* exact = c.exactType();
  if (exact == nullptr) return dynamic_cast<T*>(&c);
  if constexpr (kComponentType) {
    if (exact == Component::typeKey<T>()) return static_cast<T*>(&c);
    // Nothing derives from a final type.
    if constexpr (std::is_final_v<T>) return nullptr;
  }
  if (relations == nullptr) relations = &typeRelations();
  switch (relations->find(exact, Component::typeKey<T>())) {
    case detail::TypeRelations::Answer::No:
      return nullptr;
    case detail::TypeRelations::Answer::Yes:
      if constexpr (kComponentType) {
        return static_cast<T*>(&c);
      } else {
        return dynamic_cast<T*>(&c);  // an interface beside Component
      }
    case detail::TypeRelations::Answer::Unknown:
      break;
  }
  T* typed = dynamic_cast<T*>(&c);
  relations->remember(exact, Component::typeKey<T>(), typed != nullptr);
  return typed;
}

template <class T>
T* SceneObject::getComponent() const {
  detail::TypeRelations* relations = nullptr;
  for (const auto& c : components_) {
    if (c->isDestroyPending()) continue;
    if (T* typed = asType<T>(*c, relations)) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  detail::TypeRelations* relations = nullptr;
  for (const auto& c : components_) {
    if (c->isDestroyPending()) continue;
    if (T* typed = asType<T>(*c, relations)) out.push_back(typed);
  }
  return out;
}

template <class T>
T* Component::getComponent() const {
  return object_ ? object_->getComponent<T>() : nullptr;
}

}  // namespace platform

#include "platform/core/Transform.h"

namespace platform {

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = getComponent<T>()) return own;
  for (std::size_t i = 0; i < childCount(); ++i) {
    if (T* found = child(i).getComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* own : getComponents<T>()) out.push_back(own);
  for (std::size_t i = 0; i < childCount(); ++i) {
    for (T* found : child(i).getComponentsInChildren<T>(includeInactive)) out.push_back(found);
  }
  return out;
}

}  // namespace platform
