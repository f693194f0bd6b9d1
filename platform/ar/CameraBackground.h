// CameraBackground: makes the camera on its object an AR view. While the tracker's source sees
// through a camera, each frame the newest camera picture fills the camera's viewport behind
// everything it draws (aspect fill, mirrored when the source says so), and the camera's
// projection becomes the one of the camera that took the picture, so that content the tracker
// places on a page is drawn where the page is in the picture. While there is no picture the
// camera draws as its lens says. The picture's texture is its own. Owned by its scene object;
// main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Texture2D.h"

namespace platform {

template <class T>
class TypeBuilder;
class Camera;
struct CameraImage;

class CameraBackground final : public Component {
 public:
  static void describe(TypeBuilder<CameraBackground>& t);

  CameraBackground() = default;
  // A copy shows no picture until its first frame.
  CameraBackground(const CameraBackground& other) : Component(other) {}

  void lateUpdate() override;
  void onDisable() override;

  // Whether the camera shows a camera picture now.
  bool showing() const { return showing_; }
  // The picture's texture; null before the first picture.
  const Texture2D* texture() const { return texture_.get(); }

 private:
  void show(Camera& camera, const CameraImage& image);
  void stop();

  std::unique_ptr<Texture2D> texture_;
  std::uint64_t shownNumber_ = 0;
  bool showing_ = false;
};

}  // namespace platform
