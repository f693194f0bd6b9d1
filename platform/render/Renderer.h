// Renderer: a component that draws its scene object with a list of materials on the layer of
// its object. The shared materials are referred to, never owned; material() makes the
// renderer's own instance on first access (a copy of the shared material that replaces it in
// its slot), owned by the renderer and destroyed with it. Animation curves set float
// properties on that instance through FloatPropertyTarget. MeshRenderer draws the mesh of the
// MeshFilter on the same object. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FloatPropertyTarget.h"
#include "platform/core/registry/RegistryFwd.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer : public Component, public FloatPropertyTarget {
 public:
  Renderer() { addRole(kRoleRenderer); }
  // A copy makes its own copies of the original's own instances.
  Renderer(const Renderer& other);
  ~Renderer() override;

  // The first slot, or empty.
  Ref<Material> sharedMaterial() const;
  // Sets the first slot (adding it when there is none).
  void setSharedMaterial(Ref<Material> material);
  const std::vector<Ref<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<Ref<Material>> materials);

  // The renderer's own instance in the first slot, made from the shared material on first
  // access; null when the slot is empty.
  Material* material();
  // Own instances for every slot (empty slots stay null).
  std::vector<Material*> materials();
  bool ownsMaterial(const Material& material) const;

  int layer() const;
  // The mesh the drawing step draws; empty when there is nothing to draw.
  virtual Ref<Mesh> drawnMesh() const = 0;

  // Sets the float on the renderer's own material; false without a material, or when the
  // material holds a property of that name that is not a number.
  bool setAnimatedFloat(std::string_view property, float value) override;
  bool animatedFloat(std::string_view property, float& out) const override;

 private:
  Material* instanceAt(std::size_t slot);
  Ref<Material> adopt(Ref<Material> material);

  std::vector<Ref<Material>> materials_;
  std::vector<std::unique_ptr<Material>> owned_;  // own instances, kept while the renderer lives
};

class MeshRenderer final : public Renderer {
 public:
  Ref<Mesh> drawnMesh() const override;

  static void describe(TypeBuilder<MeshRenderer>& t);
};

}  // namespace platform
