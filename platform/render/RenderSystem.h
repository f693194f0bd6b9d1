// RenderSystem: the drawing step of the frame (FramePhase::Draw) and the render model's
// shared pieces: the shader library, the built-in primitive meshes, the resources the frames
// use, and the devices the frames go to: the RecordingDevice, always, and an optional output
// device (a GPU back end) after it, so tests and tours check the same frames whatever draws
// the pixels. installRendering (InstallRendering.h) adds it with the Graphics service and
// registers the render components. Owned by the engine; main thread only.
//
// For each enabled camera on an active object, those with a target texture first, then the
// others, lower depth first within each, equal depths in creation order (scene load order,
// then object order, then component order):
//   1 onWillRenderObject(camera) on every component of every object the camera sees: active
//     in the hierarchy, with an enabled renderer on a layer of the camera's culling mask;
//   2 the camera's frame is recorded: its renderers' draws (one per material slot, pass 0),
//     the frame's instanced draws on its layers, its command lists after deferred lighting,
//     its command lists before forward transparent objects, then the world-space canvases it
//     sees (from the interface drawer, when one is installed);
//   3 onPostRender(camera) on every enabled component of an active object; lines drawn there
//     through Graphics::lines() close that camera's frame.
// Every frame carries the engine frame's lights (asked of the light gatherer once, when the step
// begins) and the ambient light. Then the interface drawer records the overlay frame of the
// screen-overlay canvases, and the devices get the frames: beginFrame came first; syncResources
// with what the frames use that is new, changed or gone (RenderResources), then each frame in
// drawing order, the overlay last, then endFrame. The frames go to the devices only once all are
// recorded, because the resource changes must reach a device before the first frame that uses them.
// The cameras and renderers are gathered once when the step begins; ones that a hook
// disables or destroys are skipped from then on. Gathering reads lists kept per scene (its
// cameras, renderers and the components that override onPostRender, in creation order),
// rebuilt only when the scene's structure changes, so a frame's cost follows what draws rather
// than how many objects there are.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/FrameLights.h"
#include "platform/render/Graphics.h"
#include "platform/render/InterfaceDrawer.h"
#include "platform/render/Mesh.h"
#include "platform/render/RecordingDevice.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Shader.h"

namespace platform {

class Engine;
class Camera;
class Component;
class Renderer;
class Scene;
class SceneObject;

class RenderSystem {
 public:
  RenderSystem(Engine& engine, Graphics& graphics);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  ShaderLibrary& shaders() { return shaders_; }
  // A shared mesh for the primitive, owned here for the run.
  Ref<Mesh> primitive(PrimitiveType type);

  // What the last frame drew, per camera; always present.
  RecordingDevice& recorder() { return recorder_; }
  const RecordingDevice& recorder() const { return recorder_; }
  // The device that draws the pixels, or null when the run only records.
  RenderDevice* output() const { return output_.get(); }
  // Replaces the output device (null: none); the old one is destroyed here. The new device
  // must hear of every resource: the next frame reports all it uses as created, to the
  // recorder too.
  void setOutput(std::unique_ptr<RenderDevice> device);
  // The interface's part of the drawing step (not owned; null: none).
  void setInterfaceDrawer(InterfaceDrawer* drawer) { interface_ = drawer; }
  // Who tells the drawing step which lights shine (not owned; null: no lights).
  void setLightGatherer(LightGatherer* gatherer) { lightGatherer_ = gatherer; }
  // The light that reaches every lit surface from all sides.
  Color ambientLight() const { return ambient_; }
  void setAmbientLight(Color color) { ambient_ = color; }
  // The lights of the last drawing step.
  const std::vector<FrameLight>& lights() const { return lights_; }

  // The resources the frames have used, and what the last frame reported of them.
  const RenderResources& resources() const { return resources_; }

  // The camera that is drawing now (during its hooks too), or null.
  Camera* currentCamera() const { return current_; }
  // Every enabled camera on an active object, in drawing order.
  std::vector<Camera*> cameras();
  // The first enabled camera on an active object tagged "MainCamera", in creation order.
  Camera* mainCamera();
  std::uint64_t framesDrawn() const { return framesDrawn_; }

  // The drawing step; the engine calls it in FramePhase::Draw.
  void drawFrame();

 private:
  // One scene's cameras, renderers and finished-drawing listeners, in creation order, enabled
  // or not. Built when the scene's structure version moves on and read only while it has not,
  // so the pointers are those of components still in the scene.
  struct SceneLists {
    std::uint64_t scene = 0;  // the scene's handle
    std::uint64_t version = 0;
    std::uint64_t stamp = 0;  // the last refresh that found the scene open
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<Component*> listeners;
  };
  // Brings every open scene's lists up to date and hands them to f in scene load order.
  template <class F>
  void forEachSceneLists(F&& f);
  SceneLists& listsOf(const Scene& scene, std::size_t position);
  void gather();
  // False when the camera's hooks disabled or destroyed it: the frame is not drawn.
  bool drawCamera(Camera& camera, CameraFrame& frame);
  bool recordOverlay(CameraFrame& frame);
  void recordRenderers(Camera& camera, RenderCommandWriter& out);
  void recordLists(Camera& camera, RenderStage stage, RenderCommandWriter& out);

  Engine& engine_;
  Graphics& graphics_;
  ShaderLibrary shaders_;
  std::array<std::unique_ptr<Mesh>, 3> primitives_;
  RecordingDevice recorder_;
  std::unique_ptr<RenderDevice> output_;
  InterfaceDrawer* interface_ = nullptr;
  LightGatherer* lightGatherer_ = nullptr;
  Color ambient_{0.25f, 0.25f, 0.25f, 1.0f};
  std::vector<FrameLight> lights_;  // storage kept between frames
  RenderResources resources_;
  Camera* current_ = nullptr;
  std::uint64_t framesDrawn_ = 0;

  std::vector<SceneLists> sceneLists_;
  std::uint64_t listsStamp_ = 0;
  // Gathered at the start of each step; storage kept between frames.
  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<Renderer>> renderers_;
  std::vector<Ref<Component>> listeners_;  // candidates for onPostRender
  std::vector<Ref<SceneObject>> seen_;
  // One frame record per drawing position, each keeping its command storage between frames,
  // so a steady frame allocates nothing.
  std::vector<CameraFrame> frames_;
};

}  // namespace platform
