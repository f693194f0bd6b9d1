/*
 * Fills a new run's registry with two built-in types, so that both are known as soon as the
 * context exists. SceneObject is registered as GameObject with one operation, SetActive; Transform
 * gets a name and a type alone.
 */
#include "platform/core/Context.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {
// The types every run knows: scene objects and transforms have operations scene data binds.
struct CoreTypes {
  static void describeSceneObject(TypeInfo& info) {
    info.name = "GameObject";
    info.type = typeid(SceneObject);
    OperationInfo setActive;
    setActive.name = "SetActive";
    setActive.argument = ValueType::Bool;
    setActive.argumentLabel = "bool";
    // Neither the cast nor the dereference is checked here: the object must be a SceneObject and
    // the value must hold a bool.
    setActive.invoke = [](Object& o, const Value& v) {
      static_cast<SceneObject&>(o).setActive(*v.get<bool>());
      return Status::ok();
    };
    info.operations.push_back(std::move(setActive));
  }
  static void describeTransform(TypeInfo& info) {
    info.name = "Transform";
    info.type = typeid(Transform);
  }
};
}  // namespace

Context::Context() {
  TypeInfo sceneObject;
  CoreTypes::describeSceneObject(sceneObject);
  (void)registry_.add(std::move(sceneObject));
  TypeInfo transform;
  CoreTypes::describeTransform(transform);
  (void)registry_.add(std::move(transform));
}

Context::~Context() = default;

}  // namespace platform
