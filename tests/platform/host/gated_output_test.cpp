// The gate in front of a GPU device: frames not asked for reach the device only as their frame
// brackets, resource changes and global shader values, so the frame it does draw sees what it
// would have seen after drawing them all; asked-for frames, or every frame, pass whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/GatedOutput.h"

namespace platform::test {
namespace {

// Keeps what it is told, as names: "begin 3", "sync 1", "draw Main: ...", "end".
class ToldDevice : public RenderDevice {
 public:
  explicit ToldDevice(std::vector<std::string>* told) : told_(told) {}
  void beginFrame(std::uint64_t frameNumber) override {
    told_->push_back("begin " + std::to_string(frameNumber));
  }
  void syncResources(const ResourceChanges& changes) override {
    told_->push_back("sync " + std::to_string(changes.created.size()));
  }
  void drawCamera(const CameraFrame& frame) override {
    std::string line = "draw " + frame.cameraName + ":";
    if (frame.clearFlags == CameraClearFlags::Nothing) line += " clears nothing";
    for (const RenderCommand& c : frame.commands) {
      line += " " + std::string(renderCommandName(kindOf(c)));
    }
    told_->push_back(line);
  }
  void endFrame() override { told_->push_back("end"); }
  bool readScreen(ScreenPixels& out) override {
    out.width = 1;
    out.height = 1;
    out.rgba = {1, 2, 3, 255};
    return true;
  }

 private:
  std::vector<std::string>* told_;
};

CameraFrame cameraFrame(const std::string& name) {
  CameraFrame f;
  f.cameraName = name;
  f.clearFlags = CameraClearFlags::SolidColor;
  f.commands.push_back(DrawLinesCommand{});
  f.commands.push_back(BeginListCommand{"Lights", RenderStage::BeforeForwardTransparent});
  f.commands.push_back(SetGlobalColorCommand{"_CustomLightColor", kColorWhite});
  f.commands.push_back(DrawLinesCommand{});
  f.commands.push_back(EndListCommand{});
  return f;
}

CameraFrame plainFrame(const std::string& name) {
  CameraFrame f;
  f.cameraName = name;
  f.commands.push_back(DrawLinesCommand{});
  return f;
}

// One engine frame of a lit camera and a plain one, with one resource created.
void frame(GatedOutput& gate, std::uint64_t number) {
  ResourceChanges changes;
  changes.created.push_back(ResourceChange{});
  gate.beginFrame(number);
  gate.syncResources(changes);
  gate.drawCamera(cameraFrame("Main"));
  gate.drawCamera(plainFrame("Overlay"));
  gate.endFrame();
}

TEST(GatedOutputTest, FramesNotAskedForBringOnlyTheirResourcesAndGlobalValues) {
  std::vector<std::string> told;
  GatedOutput gate(std::make_unique<ToldDevice>(&told));
  frame(gate, 1);
  EXPECT_EQ(told, (std::vector<std::string>{
                      "begin 1", "sync 1",
                      "draw Main: clears nothing BeginList SetGlobalColor EndList", "end"}));
  EXPECT_FALSE(gate.screenIsCurrent());
  ScreenPixels screen;
  EXPECT_FALSE(gate.readScreen(screen));

  told.clear();
  gate.drawNextFrame();
  frame(gate, 2);
  EXPECT_EQ(told, (std::vector<std::string>{
                      "begin 2", "sync 1",
                      "draw Main: DrawLines BeginList SetGlobalColor DrawLines EndList",
                      "draw Overlay: DrawLines", "end"}));
  EXPECT_TRUE(gate.screenIsCurrent());
  EXPECT_TRUE(gate.readScreen(screen));
  EXPECT_EQ(screen.rgba, (std::vector<std::uint8_t>{1, 2, 3, 255}));

  // The request was for one frame only; the screen now shows an older one.
  frame(gate, 3);
  EXPECT_FALSE(gate.screenIsCurrent());
  EXPECT_FALSE(gate.readScreen(screen));
  EXPECT_EQ(gate.framesDrawn(), 1u);
}

TEST(GatedOutputTest, EveryFrameIsDrawnWhenAskedForAll) {
  std::vector<std::string> told;
  GatedOutput gate(std::make_unique<ToldDevice>(&told), true);
  frame(gate, 1);
  frame(gate, 2);
  EXPECT_EQ(gate.framesDrawn(), 2u);
  EXPECT_TRUE(gate.screenIsCurrent());
  gate.setDrawEveryFrame(false);
  frame(gate, 3);
  EXPECT_FALSE(gate.screenIsCurrent());
  EXPECT_EQ(gate.framesDrawn(), 2u);
}

}  // namespace
}  // namespace platform::test
