/*
 * Turns the open scenes' cameras and renderers into one command frame per drawing camera, then
 * hands the finished frames to the recorder and the optional output device. drawFrame gathers
 * components from lists cached per scene, records each camera in turn, adds the overlay, and only
 * then sends the resource changes ahead of the frames. Component hooks run during recording and
 * may disable or destroy what was gathered, so the recording steps test again before using it.
 * Frame slots and gathered lists are reused from step to step.
 */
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
  // The enumerator's value is the index, so it must stay below the array's length of 3. The first
  // request builds the mesh and later ones share it.
  auto& slot = primitives_[static_cast<std::size_t>(type)];
  if (!slot) slot = std::make_unique<Mesh>(Mesh::primitive(type));
  return Ref<Mesh>(slot.get());
}

void RenderSystem::setOutput(std::unique_ptr<RenderDevice> device) {
  output_ = std::move(device);
  resources_.reset();
}

namespace {

bool drawable(const Component& c) {
  return !c.isDestroyPending() && c.isActiveAndEnabled();
}

// Cameras that draw into a texture come first, so the cameras that show it see this frame's
// picture; then depth.
bool drawsBefore(const Camera& a, const Camera& b) {
  const bool aTarget = static_cast<bool>(a.targetTexture());
  const bool bTarget = static_cast<bool>(b.targetTexture());
  // The target decides before depth: a texture camera at depth 5 still goes ahead of a screen
  // camera at depth -1.
  if (aTarget != bTarget) return aTarget;
  return a.depth() < b.depth();
}

}  // namespace

RenderSystem::SceneLists& RenderSystem::listsOf(const Scene& scene, std::size_t position) {
  // The lists mostly stand in scene order already: look there first.
  SceneLists* found = nullptr;
  // A closed scene shifts the others: with A and B listed and A gone, B is at position 0 but its
  // lists are at index 1, so the scan below finds them. Erasing A's lists then lines the positions
  // up again.
  if (position < sceneLists_.size() && sceneLists_[position].scene == scene.handle()) {
    found = &sceneLists_[position];
  } else {
    for (SceneLists& lists : sceneLists_) {
      if (lists.scene == scene.handle()) found = &lists;
    }
  }
  if (found == nullptr) {
    found = &sceneLists_.emplace_back();
    found->scene = scene.handle();
    found->version = scene.structureVersion() + 1;  // not built yet
  }
  found->stamp = listsStamp_;
  if (found->version != scene.structureVersion()) {
    found->cameras.clear();
    found->renderers.clear();
    found->listeners.clear();
    scene.forEachComponent([found](Component& c) {
      if (c.roles() & Component::kRoleCamera) found->cameras.push_back(static_cast<Camera*>(&c));
      if (c.roles() & Component::kRoleRenderer) {
        found->renderers.push_back(static_cast<Renderer*>(&c));
      }
      if (c.hooks() & Component::kHookPostRender) found->listeners.push_back(&c);
    });
    found->version = scene.structureVersion();
  }
  return *found;
}

template <class F>
void RenderSystem::forEachSceneLists(F&& f) {
  ++listsStamp_;
  SceneManager& scenes = engine_.scenes();
  // f receives a reference into sceneLists_, which the next listsOf call can move by adding an
  // entry, so f must not keep that reference.
  for (std::size_t s = 0; s < scenes.allSceneCount(); ++s) f(listsOf(scenes.sceneAt(s), s));
  // Scenes that are gone: their lists point at nothing that still exists.
  std::erase_if(sceneLists_, [this](const SceneLists& l) { return l.stamp != listsStamp_; });
}

void RenderSystem::gather() {
  cameras_.clear();
  renderers_.clear();
  listeners_.clear();
  forEachSceneLists([this](const SceneLists& lists) {
    for (Camera* c : lists.cameras) {
      if (drawable(*c)) cameras_.emplace_back(c);
    }
    for (Renderer* r : lists.renderers) {
      if (drawable(*r)) renderers_.emplace_back(r);
    }
    for (Component* c : lists.listeners) {
      if (drawable(*c)) listeners_.emplace_back(c);
    }
  });
  // A stable insertion sort: a handful of cameras, and no temporary buffer each frame.
  for (std::size_t i = 1; i < cameras_.size(); ++i) {
    // Only a strict drawsBefore swaps, so ties keep their gathering order: depths 1a, 0, 1b become
    // 0, 1a, 1b.
    for (std::size_t j = i; j > 0 && drawsBefore(*cameras_[j], *cameras_[j - 1]); --j) {
      std::swap(cameras_[j], cameras_[j - 1]);
    }
  }
}

// Builds its own list with the same filter and order as gather and leaves cameras_ alone, so a
// hook can call it while drawFrame is walking that list.
std::vector<Camera*> RenderSystem::cameras() {
  std::vector<Camera*> out;
  forEachSceneLists([&out](const SceneLists& lists) {
    for (Camera* c : lists.cameras) {
      if (drawable(*c)) out.push_back(c);
    }
  });
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return drawsBefore(*a, *b); });
  return out;
}

Camera* RenderSystem::mainCamera() {
  Camera* found = nullptr;
  forEachSceneLists([&found](const SceneLists& lists) {
    // Once a camera is found this loop does nothing for later scenes, yet they are still visited:
    // skipping them would leave their stamps old and get their lists erased.
    for (std::size_t i = 0; found == nullptr && i < lists.cameras.size(); ++i) {
      Camera* c = lists.cameras[i];
      if (drawable(*c) && c->sceneObject().compareTag(Camera::kMainCameraTag)) found = c;
    }
  });
  return found;
}

void RenderSystem::drawFrame() {
  ++framesDrawn_;
  gather();
  lights_.clear();
  if (lightGatherer_ != nullptr) lightGatherer_->gatherLights(lights_);
  if (interface_ != nullptr) interface_->beginDrawing();
  const std::uint64_t frameNumber = engine_.clock().frameCount();
  recorder_.beginFrame(frameNumber);
  if (output_) output_->beginFrame(frameNumber);
  std::size_t ready = 0;
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    Camera* camera = cameras_[i].get();
    if (camera == nullptr || camera->isDestroyPending() || !camera->isActiveAndEnabled()) continue;
    if (ready == frames_.size()) frames_.emplace_back();
    // ready moves on only for a frame that will be drawn, so a camera that drops out leaves its
    // slot to the next: if the first of three drops out, the others fill slots 0 and 1.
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
    frames_[i].target.reset();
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
  // Scale and shift map the screen to -1..1: at width 800, pixel 0 goes to -1, 400 to 0 and 800 to
  // 1. The lower bound of 1 keeps a zero size from dividing by zero.
  m[0][0] = 2.0f / static_cast<float>(std::max(width, 1));
  m[1][1] = 2.0f / static_cast<float>(std::max(height, 1));
  m[2][2] = 0.0f;
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}

}  // namespace

bool RenderSystem::drawCamera(Camera& cameraRef, CameraFrame& frame) {
  // This Ref tells whether the camera still exists after a hook; cameraRef must not be used once
  // it is empty.
  const Ref<Camera> camera(cameraRef);
  current_ = &cameraRef;

  seen_.clear();
  for (const Ref<Renderer>& r : renderers_) {
    if (!visible(r.get(), cameraRef)) continue;
    // The renderers of one object stand together in creation order.
    SceneObject& object = r->sceneObject();
    // Comparing with the last entry is enough because of that order: renderers on A, A, B give A,
    // B. Collecting ends before the first hook runs, so a hook that disables a renderer does not
    // take its object off the list.
    if (seen_.empty() || seen_.back().get() != &object) seen_.emplace_back(object);
  }
  for (const Ref<SceneObject>& object : seen_) {
    // Hooks may deactivate or destroy things: every step checks again.
    for (std::size_t i = 0;
         object && object->activeInHierarchy() && i < object->components().size(); ++i) {
      Component& c = *object->components()[i];
      if (c.isDestroyPending() || !(c.hooks() & Component::kHookWillRenderObject)) continue;
      c.onWillRenderObject(cameraRef);
      // Leaves the component loop before a destroyed camera is passed to another hook; the check
      // after the loop stops the walk over objects too.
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
  frame.target = cameraRef.targetTexture();
  frame.pixelWidth = cameraRef.pixelWidth();
  frame.pixelHeight = cameraRef.pixelHeight();
  frame.clearFlags = cameraRef.clearFlags();
  frame.background = cameraRef.backgroundColor();
  frame.backgroundTexture = cameraRef.backgroundTexture();
  frame.backgroundUv = cameraRef.backgroundUv();
  frame.mirrored = cameraRef.mirrored();
  frame.viewport = cameraRef.rect();
  frame.screenWidth = engine_.application().screenWidth();
  frame.screenHeight = engine_.application().screenHeight();
  frame.lights = lights_;
  frame.ambientLight = ambient_;
  RenderCommandWriter out(frame.commands);
  recordRenderers(cameraRef, out);
  for (const DrawMeshInstancedCommand& draw : graphics_.pendingInstanced()) {
    if (cameraRef.seesLayer(draw.layer)) out.add(draw);
  }
  recordLists(cameraRef, RenderStage::AfterDeferredLighting, out);
  recordLists(cameraRef, RenderStage::BeforeForwardTransparent, out);
  if (interface_ != nullptr) interface_->drawWorldCanvases(cameraRef, out);

  // Lines drawn in the hooks close the frame.
  graphics_.lines().setTarget(&out);
  for (std::size_t i = 0; i < listeners_.size() && camera; ++i) {
    Component* c = listeners_[i].get();
    if (c == nullptr || c->isDestroyPending() || !c->isActiveAndEnabled()) continue;
    c->onPostRender(cameraRef);
  }
  // The writer is a local of this call, so the line service must let go of it before it goes out
  // of scope.
  graphics_.lines().setTarget(nullptr);
  out.finish();
  current_ = nullptr;
  // Only destruction counts at this point: a camera that a post-render hook merely disables keeps
  // its finished frame, while one that is gone gives its slot back.
  return static_cast<bool>(camera);
}

bool RenderSystem::recordOverlay(CameraFrame& frame) {
  RenderCommandWriter out(frame.commands);
  const bool shows = interface_->drawOverlay(out);
  out.finish();
  if (!shows) return false;
  const int width = engine_.application().screenWidth();
  const int height = engine_.application().screenHeight();
  // The slot may have held a camera's frame in an earlier step: if two cameras drew then and one
  // draws now, the overlay takes slot 1. The old camera's settings are therefore overwritten here.
  frame.camera.reset();
  frame.cameraName = kOverlayFrameName;
  frame.overlay = true;
  frame.worldToCamera = Mat4(1.0f);
  frame.projection = pixelProjection(width, height);
  frame.target.reset();
  frame.pixelWidth = width;
  frame.pixelHeight = height;
  frame.clearFlags = CameraClearFlags::Nothing;
  frame.backgroundTexture.reset();
  frame.mirrored = false;
  frame.viewport = Rect{{0.0f, 0.0f}, {1.0f, 1.0f}};
  frame.screenWidth = width;
  frame.screenHeight = height;
  frame.lights = {};
  frame.ambientLight = kColorBlack;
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
      // With 2 sub-meshes, slots 0, 1, 2 draw sub-meshes 0, 1, 1; the check for an empty mesh
      // above keeps the upper bound from going below 0. An empty slot is skipped without shifting
      // the others, and sub-meshes past the last slot are not drawn.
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
    // A list without commands still leaves its begin and end pair, so the two stay matched.
    out.add(EndListCommand{});
  }
}

}  // namespace platform
