/*
 * Shows the tracker's newest camera picture behind what a Camera draws and matches the camera's
 * projection to it. Each lateUpdate either calls show, which uploads the picture if needed and
 * sets background, projection and mirroring, or calls stop, which undoes those three. `showing_`
 * records whether there is anything to undo.
 */
#include "platform/ar/CameraBackground.h"

#include "platform/ar/CameraImage.h"
#include "platform/ar/CameraView.h"
#include "platform/ar/Tracker.h"
#include "platform/core/SceneObject.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/Camera.h"

namespace platform {

void CameraBackground::describe(TypeBuilder<CameraBackground>& t) {
  t.name("CameraBackground");
}

void CameraBackground::lateUpdate() {
  Camera* camera = getComponent<Camera>();
  Tracker* tracker = service<Tracker>();
  const CameraImage* image = tracker != nullptr ? tracker->source().image() : nullptr;
  // The byte count must match the dimensions exactly, because show sizes the texture from them and
  // then hands over the whole buffer.
  if (camera == nullptr || image == nullptr || image->empty() ||
      image->rgba.size() != static_cast<std::size_t>(image->width) *
                                static_cast<std::size_t>(image->height) *
                                Texture2D::kBytesPerPixel) {
    stop();
    return;
  }
  show(*camera, *image);
}

void CameraBackground::show(Camera& camera, const CameraImage& image) {
  if (!texture_ || texture_->width() != image.width || texture_->height() != image.height) {
    texture_ = std::make_unique<Texture2D>(image.width, image.height, "Camera picture");
    texture_->setFilterMode(FilterMode::Bilinear);
    texture_->setWrapMode(WrapMode::Clamp);
    // A new texture has no content yet, so the number is reset to force an upload even if this
    // picture was shown before.
    shownNumber_ = 0;
  }
  // Only a new picture is handed to the device again.
  if (image.number != shownNumber_ || shownNumber_ == 0) {
    texture_->setPixelBytes(image.rgba);
    texture_->apply();
    shownNumber_ = image.number;
  }
  const Rect& r = camera.rect();
  PictureFit fit;
  fit.pictureWidth = image.width;
  fit.pictureHeight = image.height;
  // Adding 0.5 before the cast rounds to the nearest pixel: a camera 1281 pixels wide with a rect
  // of width 0.5 gives 640.5 and so 641.
  fit.viewWidth = static_cast<int>(static_cast<float>(camera.pixelWidth()) * r.size().x + 0.5f);
  fit.viewHeight = static_cast<int>(static_cast<float>(camera.pixelHeight()) * r.size().y + 0.5f);
  fit.mirrored = image.mirrored;
  if (!fit.valid()) {
    stop();
    return;
  }
  camera.setBackgroundTexture(Ref<Texture2D>(texture_.get()), fit.uv());
  camera.setProjectionMatrix(
      pictureProjection(image.camera, fit, camera.nearClipPlane(), camera.farClipPlane()));
  camera.setMirrored(fit.mirrored);
  showing_ = true;
}

void CameraBackground::onDisable() {
  stop();
}

void CameraBackground::stop() {
  // Without this guard, every frame without a picture would reset a projection or background set
  // on the camera by someone else.
  if (!showing_) return;
  showing_ = false;
  if (Camera* camera = getComponent<Camera>()) {
    camera->setBackgroundTexture(Ref<Texture2D>());
    camera->resetProjectionMatrix();
    camera->setMirrored(false);
  }
}

}  // namespace platform
