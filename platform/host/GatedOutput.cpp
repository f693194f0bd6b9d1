/*
 * Passes a frame's calls on to the wrapped device and thins out the camera work of frames nobody
 * asked for. beginFrame() settles the choice in drawing_, drawCamera() obeys it for each camera,
 * and endFrame() records it in screenCurrent_, which readScreen() relies on.
 */
#include "platform/host/GatedOutput.h"

#include <utility>

namespace platform {

namespace {

bool setsGlobal(RenderCommandKind k) {
  return k == RenderCommandKind::SetGlobalFloat || k == RenderCommandKind::SetGlobalVector ||
         k == RenderCommandKind::SetGlobalColor;
}

bool bracketsList(RenderCommandKind k) {
  return k == RenderCommandKind::BeginList || k == RenderCommandKind::EndList;
}

}  // namespace

GatedOutput::GatedOutput(std::unique_ptr<RenderDevice> device, bool everyFrame)
    : device_(std::move(device)), everyFrame_(everyFrame) {}

void GatedOutput::beginFrame(std::uint64_t frameNumber) {
  drawing_ = everyFrame_ || armed_;
  // The request is used up here, so one made while a frame is under way counts for the following
  // frame.
  armed_ = false;
  device_->beginFrame(frameNumber);
}

void GatedOutput::syncResources(const ResourceChanges& changes) {
  device_->syncResources(changes);
}

void GatedOutput::drawCamera(const CameraFrame& frame) {
  if (drawing_) {
    device_->drawCamera(frame);
    return;
  }
  bool any = false;
  for (const RenderCommand& c : frame.commands) {
    if (setsGlobal(kindOf(c))) {
      any = true;
      break;
    }
  }
  // A camera that sets no global values is not passed on at all.
  if (!any) return;
  // What a device keeps of a frame beyond its pixels are the global values; the brackets stay
  // so that a device which skips some lists skips their values too.
  CameraFrame& g = globalsOnly_;
  g.camera = frame.camera;
  g.cameraName = frame.cameraName;
  g.overlay = frame.overlay;
  g.worldToCamera = frame.worldToCamera;
  g.projection = frame.projection;
  g.pixelWidth = frame.pixelWidth;
  g.pixelHeight = frame.pixelHeight;
  g.clearFlags = CameraClearFlags::Nothing;
  g.background = frame.background;
  g.viewport = frame.viewport;
  g.screenWidth = frame.screenWidth;
  g.screenHeight = frame.screenHeight;
  g.lights = {};
  g.ambientLight = frame.ambientLight;
  g.commands.clear();
  for (const RenderCommand& c : frame.commands) {
    const RenderCommandKind k = kindOf(c);
    if (setsGlobal(k) || bracketsList(k)) g.commands.push_back(c);
  }
  device_->drawCamera(g);
  // Lets go of this frame's camera and commands, so the kept storage does not hold them until the
  // next use.
  g.camera.reset();
  g.commands.clear();
}

void GatedOutput::endFrame() {
  device_->endFrame();
  // Must be read before drawing_ is reset below.
  screenCurrent_ = drawing_;
  if (drawing_) ++framesDrawn_;
  drawing_ = false;
}

bool GatedOutput::readScreen(ScreenPixels& out) {
  // When the screen is out of date the device is not asked, and `out` is left untouched.
  return screenCurrent_ && device_->readScreen(out);
}

}  // namespace platform
