// GatedOutput: a render output that stands in front of another device (a GPU back end) and
// lets through only the frames it is asked to draw, so a run that needs the pixels of a few
// frames (screenshots) does not pay for drawing all the others. The device still hears of every
// frame: beginFrame, every resource change (so its copies stay current and released ones are
// freed) and endFrame. Of a frame that is not drawn it receives, per camera, only the global
// shader values the frame sets, with the command lists' brackets around them and nothing
// cleared, so a frame it does draw sees the values it would have seen had it drawn every frame.
// Owned by the RenderSystem like any output (a host until it opens); main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/render/RenderDevice.h"

namespace platform {

class GatedOutput final : public RenderDevice {
 public:
  // `device` must not be null.
  explicit GatedOutput(std::unique_ptr<RenderDevice> device, bool everyFrame = false);

  // The next frame that begins is drawn whole.
  void drawNextFrame() { armed_ = true; }
  // Every frame is drawn whole from the next one on (or, false, only those asked for).
  void setDrawEveryFrame(bool every) { everyFrame_ = every; }
  bool drawsEveryFrame() const { return everyFrame_; }
  // The last frame that ended was drawn whole, so the device's screen shows it.
  bool screenIsCurrent() const { return screenCurrent_; }
  // Frames drawn whole since the start.
  std::uint64_t framesDrawn() const { return framesDrawn_; }

  RenderDevice& device() { return *device_; }

  void beginFrame(std::uint64_t frameNumber) override;
  void syncResources(const ResourceChanges& changes) override;
  void drawCamera(const CameraFrame& frame) override;
  void endFrame() override;
  // The device's screen; false too when the last frame was not drawn (it shows an older one).
  bool readScreen(ScreenPixels& out) override;

 private:
  std::unique_ptr<RenderDevice> device_;
  bool everyFrame_ = false;
  bool armed_ = false;
  bool drawing_ = false;  // this frame
  bool screenCurrent_ = false;
  std::uint64_t framesDrawn_ = 0;
  CameraFrame globalsOnly_;  // storage kept between frames
};

}  // namespace platform
