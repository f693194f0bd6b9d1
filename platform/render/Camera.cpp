/*
 * Works out a camera's matrices, pixel size and picking rays on demand, and keeps the command
 * lists attached at each stage. Results are not cached, so a changed setting counts from the next
 * call. Pixel size and rect feed the aspect, the aspect feeds the projection, and the projection
 * feeds the screen conversions and the oblique matrix; an override set at one of these steps
 * replaces what comes before it. The static lookups ask the render system, and only the main
 * camera has a fallback without it.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace platform {
namespace {

// Used when the camera runs outside an engine, so the lens still works.
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;
constexpr float kMinNear = 1e-4f;

// The stage's value is used unchecked as a position in lists_, so stages must run from 0 to
// kRenderStageCount - 1.
std::size_t index(RenderStage stage) {
  return static_cast<std::size_t>(stage);
}

}  // namespace

// Members are copied by hand: a new setting must be added here or copies get its default. lists_
// is left out on purpose and starts empty.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView_(other.fieldOfView_),
      near_(other.near_),
      far_(other.far_),
      depth_(other.depth_),
      cullingMask_(other.cullingMask_),
      clearFlags_(other.clearFlags_),
      background_(other.background_),
      rect_(other.rect_),
      aspect_(other.aspect_),
      pixelSize_(other.pixelSize_),
      customProjection_(other.customProjection_),
      target_(other.target_),
      backgroundTexture_(other.backgroundTexture_),
      backgroundUv_(other.backgroundUv_),
      mirrored_(other.mirrored_) {}

bool Camera::seesLayer(int layer) const {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such layers are
  // turned away first.
  if (layer < 0 || layer > 31) return false;
  return ((cullingMask_ >> static_cast<std::uint32_t>(layer)) & 1u) != 0;
}

int Camera::pixelWidth() const {
  // An explicit size wins, then a live target, then the application's screen. pixelHeight must
  // keep the same order, or the two could describe different surfaces.
  if (pixelSize_) return (*pixelSize_)[0];
  if (const RenderTexture* target = target_.get()) return target->width();
  Engine* engine = service<Engine>();
  return engine ? engine->application().screenWidth() : kFallbackWidth;
}

int Camera::pixelHeight() const {
  if (pixelSize_) return (*pixelSize_)[1];
  if (const RenderTexture* target = target_.get()) return target->height();
  Engine* engine = service<Engine>();
  return engine ? engine->application().screenHeight() : kFallbackHeight;
}

void Camera::setPixelSize(int width, int height) {
  // Negative sizes become 0, which aspect and screenPointToRay both allow for.
  pixelSize_ = std::array<int, 2>{std::max(width, 0), std::max(height, 0)};
}

void Camera::setRect(Rect rect) {
  const bool finite = std::isfinite(rect.min.x) && std::isfinite(rect.min.y) &&
                      std::isfinite(rect.max.x) && std::isfinite(rect.max.y);
  // One bad number drops the whole rect and the previous one stays.
  if (!finite) return;
  rect.min = glm::clamp(rect.min, Vec2(0.0f), Vec2(1.0f));
  // The upper corner is clamped against the already clamped lower one, so the size is never
  // negative: x from 0.8 to 0.3 becomes 0.8 to 0.8, an empty width.
  rect.max = glm::clamp(rect.max, rect.min, Vec2(1.0f));
  rect_ = rect;
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  const float w = static_cast<float>(pixelWidth()) * rect_.size().x;
  const float h = static_cast<float>(pixelHeight()) * rect_.size().y;
  // A 1280 by 720 screen with a rect half as wide gives 640 / 720, about 0.89. An empty height
  // gives 1 instead of a division by zero.
  return h > 0.0f ? w / h : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
  if (customProjection_) return *customProjection_;
  // Bad lens values from data must not reach the math as a singular matrix.
  const float zNear = std::max(near_, kMinNear);
  // Far must stay beyond near, as their difference is a divisor in a perspective matrix: near 0.3
  // with far 0.1 gives far 0.3003.
  const float zFar = std::max(far_, zNear * 1.001f);
  const float fov = std::clamp(fieldOfView_, 1e-3f, 179.0f);
  const float a = aspect();
  // An aspect from setAspect is not checked when set, and an empty width gives 0, so both cases
  // are caught here and replaced by 1.
  return perspective(fov, a > 0.0f && std::isfinite(a) ? a : 1.0f, zNear, zFar);
}

Mat4 Camera::worldToCameraMatrix() const {
  // A camera on no object looks from the origin, unrotated. The platform:: prefix is needed
  // because the member of the same name hides the free function.
  if (!attached()) return platform::worldToCameraMatrix(kVec3Zero, quatIdentity());
  return platform::worldToCameraMatrix(transform().position(), transform().rotation());
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  return platform::worldToScreenPoint(worldToCameraMatrix(), projectionMatrix(),
                                      static_cast<float>(pixelWidth()),
                                      static_cast<float>(pixelHeight()), world);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
  const Vec3 position = attached() ? transform().position() : kVec3Zero;
  const Quat rotation = attached() ? transform().rotation() : quatIdentity();
  // A zero pixel size is raised to 1 so that the conversion gets no empty viewport.
  return platform::screenPointToRay(position, rotation, projectionMatrix(),
                                    static_cast<float>(std::max(pixelWidth(), 1)),
                                    static_cast<float>(std::max(pixelHeight(), 1)), screen);
}

Mat4 Camera::calculateObliqueMatrix(Vec4 clipPlaneCameraSpace) const {
  return obliqueProjection(projectionMatrix(), clipPlaneCameraSpace);
}

void Camera::addCommandList(RenderStage stage, Ref<RenderCommandList> list) {
  if (!list) return;
  auto& at = lists_[index(stage)];
  if (std::find(at.begin(), at.end(), list) != at.end()) return;
  at.push_back(std::move(list));
}

bool Camera::removeCommandList(RenderStage stage, const Ref<RenderCommandList>& list) {
  auto& at = lists_[index(stage)];
  auto it = std::find(at.begin(), at.end(), list);
  if (it == at.end()) return false;
  // Erasing in place keeps the remaining lists in the order they were attached.
  at.erase(it);
  return true;
}

void Camera::removeCommandLists(RenderStage stage) {
  lists_[index(stage)].clear();
}

void Camera::removeAllCommandLists() {
  for (auto& at : lists_) at.clear();
}

std::vector<Ref<RenderCommandList>> Camera::commandLists(RenderStage stage) const {
  std::vector<Ref<RenderCommandList>> out;
  for (const auto& list : lists_[index(stage)]) {
    // Destroyed lists are skipped in the copy only; their entries stay in lists_.
    if (list) out.push_back(list);
  }
  return out;
}

const std::vector<Ref<RenderCommandList>>& Camera::attachedCommandLists(RenderStage stage) const {
  return lists_[index(stage)];
}

int Camera::commandListCount() const {
  int n = 0;
  for (const auto& at : lists_) {
    for (const auto& list : at) n += list ? 1 : 0;
  }
  return n;
}

Camera* Camera::main(Engine& engine) {
  // When a render system exists its answer is final, even null; the scan below serves engines
  // without one.
  if (RenderSystem* system = engine.service<RenderSystem>()) return system->mainCamera();
  SceneManager& scenes = engine.scenes();
  for (std::size_t s = 0; s < scenes.allSceneCount(); ++s) {
    Camera* found = nullptr;
    scenes.sceneAt(s).forEachComponent([&](Component& c) {
      // The visit goes on after a match, so later components return here and the first match
      // stands.
      if (found != nullptr || c.isDestroyPending() || !c.isActiveAndEnabled()) return;
      if (auto* camera = dynamic_cast<Camera*>(&c);
          camera && camera->sceneObject().compareTag(kMainCameraTag)) {
        found = camera;
      }
    });
    if (found != nullptr) return found;
  }
  return nullptr;
}

Camera* Camera::current(Engine& engine) {
  RenderSystem* system = engine.service<RenderSystem>();
  return system ? system->currentCamera() : nullptr;
}

std::vector<Camera*> Camera::allCameras(Engine& engine) {
  RenderSystem* system = engine.service<RenderSystem>();
  return system ? system->cameras() : std::vector<Camera*>{};
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.name("Camera");
  t.field("fieldOfView", &Camera::fieldOfView_);
  t.field("nearClipPlane", &Camera::near_);
  t.field("farClipPlane", &Camera::far_);
  t.field("depth", &Camera::depth_);
  t.field("clearFlags", &Camera::clearFlags_);
  t.field("backgroundColor", &Camera::background_);
  // x, y, width, height.
  t.property<Vec4>(
      "rect", [](const Camera& c) { return Vec4(c.rect_.min, c.rect_.size()); },
      [](Camera& c, Vec4 v) {
        // Width and height become an upper corner: (0.5, 0, 0.5, 1) gives corners (0.5, 0) and (1,
        // 1). Going through setRect applies its checks to scene data too.
        c.setRect(Rect{Vec2(v.x, v.y), Vec2(v.x + v.z, v.y + v.w)});
      });
  // The mask travels as a signed int with the same bits, so kEverything reads as -1 and converts
  // back unchanged.
  t.property<int>(
      "cullingMask", [](const Camera& c) { return static_cast<int>(c.cullingMask_); },
      [](Camera& c, int mask) { c.cullingMask_ = static_cast<std::uint32_t>(mask); });
  t.field("targetTexture", &Camera::target_);
}

}  // namespace platform
