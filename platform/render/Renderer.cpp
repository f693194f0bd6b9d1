/*
 * Keeps each renderer's material slots and the private material copies behind them. A material's
 * instanceOf_ mark names the renderer it was copied for; incoming materials pass through adopt,
 * which reads that mark, and instanceAt swaps a shared material for a marked copy when one is
 * asked for. Slots only refer to materials, while owned_ holds the copies.
 */
#include "platform/render/Renderer.h"

#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/MeshFilter.h"

namespace platform {

void MeshFilter::describe(TypeBuilder<MeshFilter>& t) {
  t.name("MeshFilter");
  t.field("mesh", &MeshFilter::mesh);
}

Renderer::Renderer(const Renderer& other) : Component(other) {
  for (const Ref<Material>& m : other.materials_) materials_.push_back(adopt(m));
}

Renderer::~Renderer() = default;

Ref<Material> Renderer::adopt(Ref<Material> material) {
  // Another renderer's own instance is not ours to share: it dies with that renderer.
  if (!material || material->instanceOf_ == nullptr || material->instanceOf_ == this) {
    return material;
  }
  auto copy = std::make_unique<Material>(*material);
  copy->instanceOf_ = this;
  Ref<Material> ref(copy.get());
  owned_.push_back(std::move(copy));
  return ref;
}

Ref<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? Ref<Material>() : materials_.front();
}

void Renderer::setSharedMaterial(Ref<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(adopt(std::move(material)));
  } else {
    materials_.front() = adopt(std::move(material));
  }
}

void Renderer::setSharedMaterials(std::vector<Ref<Material>> materials) {
  // The argument is a separate vector, so a caller may pass back this renderer's own list; its
  // instances survive the clear because owned_ holds them.
  materials_.clear();
  for (Ref<Material>& m : materials) materials_.push_back(adopt(std::move(m)));
}

Material* Renderer::instanceAt(std::size_t slot) {
  if (slot >= materials_.size()) return nullptr;
  Material* current = materials_[slot].get();
  if (current == nullptr) return nullptr;
  // A slot that already holds this renderer's copy returns it, so repeated calls give the same
  // material and edits to it add up.
  if (current->instanceOf_ == this) return current;
  auto copy = std::make_unique<Material>(*current);
  copy->setName(current->name() + " (Instance)");
  copy->instanceOf_ = this;
  Material* made = copy.get();
  owned_.push_back(std::move(copy));
  materials_[slot] = Ref<Material>(made);
  return made;
}

Material* Renderer::material() {
  return instanceAt(0);
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  for (std::size_t i = 0; i < materials_.size(); ++i) out.push_back(instanceAt(i));
  return out;
}

bool Renderer::ownsMaterial(const Material& material) const {
  // Goes by the mark, not the slots, so an instance that has since been replaced in its slot still
  // counts as owned.
  return material.instanceOf_ == this;
}

int Renderer::layer() const {
  return attached() ? sceneObject().layer() : 0;
}

bool Renderer::setAnimatedFloat(std::string_view property, float value) {
  Material* m = material();
  if (m == nullptr) return false;
  // A property the material lacks passes this test and goes on to setFloat; only one held as
  // another type is refused.
  if (m->hasProperty(property) && !m->hasFloat(property)) return false;
  m->setFloat(property, value);
  return true;
}

bool Renderer::animatedFloat(std::string_view property, float& out) const {
  // Reading goes through the shared material: it must not make an own instance.
  const std::vector<Ref<Material>> shared = sharedMaterials();
  const Material* m = shared.empty() ? nullptr : shared.front().get();
  if (m == nullptr || !m->hasFloat(property)) return false;
  out = m->getFloat(property);
  return true;
}

Ref<Mesh> MeshRenderer::drawnMesh() const {
  if (!attached()) return {};
  // Looked up on each call, so a changed filter or mesh shows the next time the renderer is drawn.
  const MeshFilter* filter = sceneObject().getComponent<MeshFilter>();
  return filter ? filter->mesh : Ref<Mesh>();
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.name("MeshRenderer");
  // Writing goes through setSharedMaterials, so materials set by way of the registry are adopted
  // like others.
  t.property<std::vector<Ref<Material>>>(
      "materials", [](const MeshRenderer& r) { return r.sharedMaterials(); },
      [](MeshRenderer& r, std::vector<Ref<Material>> v) { r.setSharedMaterials(std::move(v)); });
}

}  // namespace platform
