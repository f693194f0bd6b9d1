#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"

namespace platform {

RenderSystem::RenderSystem(Engine& engine, Graphics& graphics)
    : engine_(engine), graphics_(graphics) {}

RenderSystem::~RenderSystem() = default;

Ref<Mesh> RenderSystem::primitive(PrimitiveType type) {
  auto& slot = primitives_[static_cast<std::size_t>(type)];
  if (!slot) slot = std::make_unique<Mesh>(Mesh::primitive(type));
  return Ref<Mesh>(slot.get());
}

void RenderSystem::setOutput(std::unique_ptr<RenderDevice> device) {
  output_ = std::move(device);
}

void RenderSystem::gather() {
  cameras_.clear();
  renderers_.clear();
  listeners_.clear();
  SceneManager& scenes = engine_.scenes();
  for (std::size_t s = 0; s < scenes.allSceneCount(); ++s) {
    scenes.sceneAt(s).forEachComponent([&](Component& c) {
      if (c.isDestroyPending() || !c.isActiveAndEnabled()) return;
      if (auto* camera = dynamic_cast<Camera*>(&c)) cameras_.emplace_back(camera);
      if (auto* renderer = dynamic_cast<Renderer*>(&c)) renderers_.emplace_back(renderer);
      listeners_.emplace_back(&c);
    });
  }
  // A stable insertion sort: a handful of cameras, and no temporary buffer each frame.
  for (std::size_t i = 1; i < cameras_.size(); ++i) {
    for (std::size_t j = i; j > 0 && cameras_[j]->depth() < cameras_[j - 1]->depth(); --j) {
      std::swap(cameras_[j], cameras_[j - 1]);
    }
  }
}

std::vector<Camera*> RenderSystem::cameras() const {
  std::vector<Camera*> out;
  SceneManager& scenes = engine_.scenes();
  for (std::size_t s = 0; s < scenes.allSceneCount(); ++s) {
    scenes.sceneAt(s).forEachComponent([&](Component& c) {
      if (c.isDestroyPending() || !c.isActiveAndEnabled()) return;
      if (auto* camera = dynamic_cast<Camera*>(&c)) out.push_back(camera);
    });
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

void RenderSystem::drawFrame() {
  ++framesDrawn_;
  gather();
  const std::uint64_t frameNumber = engine_.clock().frameCount();
  recorder_.beginFrame(frameNumber);
  if (output_) output_->beginFrame(frameNumber);
  std::size_t slot = 0;
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    Camera* camera = cameras_[i].get();
    if (camera == nullptr || camera->isDestroyPending() || !camera->isActiveAndEnabled()) continue;
    if (slot == frames_.size()) frames_.emplace_back();
    frame_ = &frames_[slot++];
    drawCamera(*camera);
  }
  frame_ = nullptr;
  current_ = nullptr;
  recorder_.endFrame();
  if (output_) output_->endFrame();
  graphics_.endFrame();
}

namespace {

bool visible(const Renderer* r, const Camera& camera) {
  return r != nullptr && !r->isDestroyPending() && r->isActiveAndEnabled() &&
         camera.seesLayer(r->layer());
}

}  // namespace

void RenderSystem::drawCamera(Camera& cameraRef) {
  const Ref<Camera> camera(cameraRef);
  current_ = &cameraRef;

  seen_.clear();
  for (const Ref<Renderer>& r : renderers_) {
    if (!visible(r.get(), cameraRef)) continue;
    Ref<SceneObject> object(r->sceneObject());
    if (std::find(seen_.begin(), seen_.end(), object) == seen_.end()) seen_.push_back(object);
  }
  for (const Ref<SceneObject>& object : seen_) {
    // Hooks may deactivate or destroy things: every step checks again.
    for (std::size_t i = 0;
         object && object->activeInHierarchy() && i < object->components().size(); ++i) {
      Component& c = *object->components()[i];
      if (!c.isDestroyPending()) c.onWillRenderObject(cameraRef);
      if (!camera) break;
    }
    if (!camera) break;
  }
  if (!camera || !cameraRef.isActiveAndEnabled()) {
    current_ = nullptr;
    return;
  }

  CameraFrame& frame = *frame_;
  used_ = 0;
  frame.camera = camera;
  frame.cameraName = cameraRef.sceneObject().name();
  frame.worldToCamera = cameraRef.worldToCameraMatrix();
  frame.projection = cameraRef.projectionMatrix();
  frame.pixelWidth = cameraRef.pixelWidth();
  frame.pixelHeight = cameraRef.pixelHeight();
  recordRenderers(cameraRef);
  for (const DrawMeshInstancedCommand& draw : graphics_.pendingInstanced()) {
    if (cameraRef.seesLayer(draw.layer)) record(draw);
  }
  recordLists(cameraRef, RenderStage::AfterDeferredLighting);
  recordLists(cameraRef, RenderStage::BeforeForwardTransparent);
  frame.commands.erase(frame.commands.begin() + static_cast<std::ptrdiff_t>(used_),
                       frame.commands.end());

  graphics_.lines().setTarget(&frame.commands);
  for (std::size_t i = 0; i < listeners_.size() && camera; ++i) {
    Component* c = listeners_[i].get();
    if (c == nullptr || c->isDestroyPending() || !c->isActiveAndEnabled()) continue;
    c->onPostRender(cameraRef);
  }
  graphics_.lines().setTarget(nullptr);

  if (camera) {
    recorder_.drawCamera(frame);
    if (output_) output_->drawCamera(frame);
  }
  current_ = nullptr;
}

// Writes over the slot's command from an earlier frame where there is one, so its storage
// (an instanced draw's matrices) is reused.
template <class C>
void RenderSystem::record(C&& command) {
  std::vector<RenderCommand>& commands = frame_->commands;
  if (used_ < commands.size()) {
    commands[used_] = std::forward<C>(command);
  } else {
    commands.emplace_back(std::forward<C>(command));
  }
  ++used_;
}

void RenderSystem::recordRenderers(Camera& camera) {
  for (const Ref<Renderer>& r : renderers_) {
    if (!visible(r.get(), camera)) continue;
    const Ref<Mesh> mesh = r->drawnMesh();
    if (!mesh || mesh->subMeshCount() == 0) continue;
    const Mat4 matrix = r->transform().localToWorldMatrix();
    const auto& materials = r->sharedMaterials();
    // Slot i draws sub-mesh i; extra slots draw the last sub-mesh again.
    for (std::size_t i = 0; i < materials.size(); ++i) {
      if (!materials[i]) continue;
      const int subMesh = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
      record(DrawMeshCommand{mesh, materials[i], matrix, subMesh, 0});
    }
  }
}

void RenderSystem::recordLists(Camera& camera, RenderStage stage) {
  for (const Ref<RenderCommandList>& list : camera.attachedCommandLists(stage)) {
    if (!list) continue;
    record(BeginListCommand{list->name(), stage});
    for (const RenderCommand& command : list->commands()) record(command);
    record(EndListCommand{});
  }
}

}  // namespace platform
