// Camera: a component that draws the scene from its object's pose. It holds the lens (field of
// view, near and far planes, aspect), its pixel size (its target's, else the application's
// screen, unless set), its drawing order (depth), the layers it selects (culling mask), what it
// clears before drawing (clear flags, background colour), the part of the screen or of its
// target it draws to (rect), the render texture it draws into instead of the screen (target
// texture) and the command lists attached at each stage of its frame. Camera space is right-handed
// looking along -z, with OpenGL-style clip space; the conversions are the math layer's. Main thread
// only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/core/registry/RegistryFwd.h"
#include "platform/core/registry/ValueCodec.h"
#include "platform/render/RenderCommandList.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace platform {

class Engine;

class Camera final : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";
  static constexpr std::uint32_t kEverything = 0xffffffffu;

  Camera() { addRole(kRoleCamera); }
  // Copies the settings; command lists stay with the original.
  Camera(const Camera& other);

  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float distance) { near_ = distance; }
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float distance) { far_ = distance; }
  // Drawing order: cameras with a target texture first, then the others; lower depth first
  // within each; equal depths draw in creation order.
  float depth() const { return depth_; }
  void setDepth(float depth) { depth_ = depth; }
  std::uint32_t cullingMask() const { return cullingMask_; }
  void setCullingMask(std::uint32_t mask) { cullingMask_ = mask; }
  // Whether objects on that layer (0..31) are drawn by this camera.
  bool seesLayer(int layer) const;

  CameraClearFlags clearFlags() const { return clearFlags_; }
  void setClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(Color color) { background_ = color; }
  // The part of the screen (or of the target texture) it draws to, in fractions from the
  // bottom-left: the whole of it unless set. Kept within it; bad numbers are ignored.
  const Rect& rect() const { return rect_; }
  void setRect(Rect rect);

  // Width over height of the pixel size times the rect unless set.
  float aspect() const;
  void setAspect(float aspect) { aspect_ = aspect; }
  void resetAspect() { aspect_.reset(); }
  // What the camera draws into instead of the screen; empty: the screen. A target that is
  // destroyed reads empty, and the camera draws to the screen again.
  const Ref<RenderTexture>& targetTexture() const { return target_; }
  void setTargetTexture(Ref<RenderTexture> texture) { target_ = std::move(texture); }

  // A picture drawn over the whole viewport right after the clear, behind everything the camera
  // draws (the camera image of an AR view); null: none. `uv` is the part of the picture shown
  // across the viewport, from its bottom-left; a min above max on x shows it mirrored.
  const Ref<Texture2D>& backgroundTexture() const { return backgroundTexture_; }
  const Rect& backgroundUv() const { return backgroundUv_; }
  void setBackgroundTexture(Ref<Texture2D> texture, Rect uv = Rect{{0.0f, 0.0f}, {1.0f, 1.0f}}) {
    backgroundTexture_ = std::move(texture);
    backgroundUv_ = uv;
  }
  // Whether the projection shows the world as in a mirror, so faces wind the other way.
  bool mirrored() const { return mirrored_; }
  void setMirrored(bool mirrored) { mirrored_ = mirrored; }

  // The target texture's size, else the application's screen size, unless set.
  int pixelWidth() const;
  int pixelHeight() const;
  void setPixelSize(int width, int height);
  void resetPixelSize() { pixelSize_.reset(); }

  // Perspective from the lens, unless a matrix was set.
  Mat4 projectionMatrix() const;
  void setProjectionMatrix(const Mat4& projection) { customProjection_ = projection; }
  void resetProjectionMatrix() { customProjection_.reset(); }
  bool hasCustomProjection() const { return customProjection_.has_value(); }
  Mat4 worldToCameraMatrix() const;

  // x and y in pixels from the bottom-left, z the distance in front of the camera.
  Vec3 worldToScreenPoint(Vec3 world) const;
  // From the near plane through a pixel position (bottom-left origin).
  Ray screenPointToRay(Vec2 screen) const;
  Ray screenPointToRay(Vec3 screen) const { return screenPointToRay(Vec2(screen)); }
  // The projection with its near plane replaced by a camera-space clip plane (n, d); the field
  // of view and the far plane are kept. A plane with the camera on its visible side cannot be
  // a near plane and leaves the projection as it is.
  Mat4 calculateObliqueMatrix(Vec4 clipPlaneCameraSpace) const;

  // Attaching a list already attached at that stage keeps the one entry, in its place.
  void addCommandList(RenderStage stage, Ref<RenderCommandList> list);
  // False when the list was not attached there.
  bool removeCommandList(RenderStage stage, const Ref<RenderCommandList>& list);
  void removeCommandLists(RenderStage stage);
  void removeAllCommandLists();
  // The lists attached at the stage that still exist, in the order they were attached.
  std::vector<Ref<RenderCommandList>> commandLists(RenderStage stage) const;
  // The same without a copy, for the drawing step: destroyed lists are still there and read
  // empty.
  const std::vector<Ref<RenderCommandList>>& attachedCommandLists(RenderStage stage) const;
  int commandListCount() const;

  // The first enabled camera on an active object tagged "MainCamera", in scene order.
  static Camera* main(Engine& engine);
  // The camera that is drawing now, or null outside the drawing step.
  static Camera* current(Engine& engine);
  // Every enabled camera on an active object, in drawing order.
  static std::vector<Camera*> allCameras(Engine& engine);

  static void describe(TypeBuilder<Camera>& t);

 private:
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  std::uint32_t cullingMask_ = kEverything;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color background_{0.19f, 0.24f, 0.3f, 1.0f};
  Rect rect_{{0.0f, 0.0f}, {1.0f, 1.0f}};
  std::optional<float> aspect_;
  std::optional<std::array<int, 2>> pixelSize_;
  std::optional<Mat4> customProjection_;
  Ref<RenderTexture> target_;
  Ref<Texture2D> backgroundTexture_;
  Rect backgroundUv_{{0.0f, 0.0f}, {1.0f, 1.0f}};
  bool mirrored_ = false;
  std::array<std::vector<Ref<RenderCommandList>>, kRenderStageCount> lists_;
};

// Scene data names clear flags.
template <>
struct EnumNames<CameraClearFlags> {
  static constexpr std::array<std::string_view, 4> names{"Skybox", "SolidColor", "Depth",
                                                         "Nothing"};
};

}  // namespace platform
