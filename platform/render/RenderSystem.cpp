#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <span>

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
  resources_.reset();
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
  if (interface_ != nullptr) interface_->beginDrawing();
  const std::uint64_t frameNumber = engine_.clock().frameCount();
  recorder_.beginFrame(frameNumber);
  if (output_) output_->beginFrame(frameNumber);
  std::size_t ready = 0;
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    Camera* camera = cameras_[i].get();
    if (camera == nullptr || camera->isDestroyPending() || !camera->isActiveAndEnabled()) continue;
    if (ready == frames_.size()) frames_.emplace_back();
    if (drawCamera(*camera, frames_[ready])) ++ready;
  }
  current_ = nullptr;
  if (interface_ != nullptr) {
    if (ready == frames_.size()) frames_.emplace_back();
    if (recordOverlay(frames_[ready])) ++ready;
  }

  const std::span<const CameraFrame> frames(frames_.data(), ready);
  const ResourceChanges& changes = resources_.update(frames);
  recorder_.syncResources(changes);
  if (output_) output_->syncResources(changes);
  for (const CameraFrame& frame : frames) {
    recorder_.drawCamera(frame);
    if (output_) output_->drawCamera(frame);
  }
  recorder_.endFrame();
  if (output_) output_->endFrame();
  // Slots this frame did not use let go of what they drew (keeping their storage), so a
  // camera that stopped drawing holds no mesh, material or texture alive.
  for (std::size_t i = ready; i < frames_.size(); ++i) {
    frames_[i].camera.reset();
    frames_[i].commands.clear();
  }
  graphics_.endFrame();
}

namespace {

bool visible(const Renderer* r, const Camera& camera) {
  return r != nullptr && !r->isDestroyPending() && r->isActiveAndEnabled() &&
         camera.seesLayer(r->layer());
}

// Screen pixels from the bottom-left to clip space, depth flattened: the overlay draws in
// command order.
Mat4 pixelProjection(int width, int height) {
  Mat4 m(1.0f);
  m[0][0] = 2.0f / static_cast<float>(std::max(width, 1));
  m[1][1] = 2.0f / static_cast<float>(std::max(height, 1));
  m[2][2] = 0.0f;
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}

}  // namespace

bool RenderSystem::drawCamera(Camera& cameraRef, CameraFrame& frame) {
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
    return false;
  }

  frame.camera = camera;
  frame.cameraName = cameraRef.sceneObject().name();
  frame.overlay = false;
  frame.worldToCamera = cameraRef.worldToCameraMatrix();
  frame.projection = cameraRef.projectionMatrix();
  frame.pixelWidth = cameraRef.pixelWidth();
  frame.pixelHeight = cameraRef.pixelHeight();
  RenderCommandWriter out(frame.commands);
  recordRenderers(cameraRef, out);
  for (const DrawMeshInstancedCommand& draw : graphics_.pendingInstanced()) {
    if (cameraRef.seesLayer(draw.layer)) out.add(draw);
  }
  recordLists(cameraRef, RenderStage::AfterDeferredLighting, out);
  recordLists(cameraRef, RenderStage::BeforeForwardTransparent, out);
  if (interface_ != nullptr) interface_->drawWorldCanvases(cameraRef, out);
  out.finish();

  graphics_.lines().setTarget(&frame.commands);
  for (std::size_t i = 0; i < listeners_.size() && camera; ++i) {
    Component* c = listeners_[i].get();
    if (c == nullptr || c->isDestroyPending() || !c->isActiveAndEnabled()) continue;
    c->onPostRender(cameraRef);
  }
  graphics_.lines().setTarget(nullptr);
  current_ = nullptr;
  return static_cast<bool>(camera);
}

bool RenderSystem::recordOverlay(CameraFrame& frame) {
  RenderCommandWriter out(frame.commands);
  const bool shows = interface_->drawOverlay(out);
  out.finish();
  if (!shows) return false;
  const int width = engine_.application().screenWidth();
  const int height = engine_.application().screenHeight();
  frame.camera.reset();
  frame.cameraName = kOverlayFrameName;
  frame.overlay = true;
  frame.worldToCamera = Mat4(1.0f);
  frame.projection = pixelProjection(width, height);
  frame.pixelWidth = width;
  frame.pixelHeight = height;
  return true;
}

void RenderSystem::recordRenderers(Camera& camera, RenderCommandWriter& out) {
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
      out.add(DrawMeshCommand{mesh, materials[i], matrix, subMesh, 0});
    }
  }
}

void RenderSystem::recordLists(Camera& camera, RenderStage stage, RenderCommandWriter& out) {
  for (const Ref<RenderCommandList>& list : camera.attachedCommandLists(stage)) {
    if (!list) continue;
    BeginListCommand& begin = out.next<BeginListCommand>();
    begin.name.assign(list->name());  // into last frame's storage
    begin.stage = stage;
    for (const RenderCommand& command : list->commands()) out.add(command);
    out.add(EndListCommand{});
  }
}

}  // namespace platform
