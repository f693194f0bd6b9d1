// Shared pieces of the host suites: a content folder of one scene made in a temporary
// directory (removed after the test), the engine modules that take devices, and devices that
// note what they were asked.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/InstallPlatform.h"
#include "platform/ar/TrackerSource.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SampleRing.h"
#include "platform/data/DataFaults.h"
#include "platform/host/Host.h"
#include "platform/input/InputSource.h"
#include "platform/packages/messaging/PushMessaging.h"
#include "platform/packages/messaging/PushTransport.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"

namespace platform::test {

class HostTest : public ::testing::Test {
 protected:
  HostTest()
      : root(std::filesystem::temp_directory_path() /
             ("kitab-host-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "build.json") << R"({"scenes": ["start"]})";
    std::ofstream(root / "scenes/start.json") << R"({"objects": [{"name": "Root"}]})";
  }
  ~HostTest() override { std::filesystem::remove_all(root); }

  // The modules whose services take the host's devices.
  static ModuleInstaller deviceModules() {
    return {[](Engine& engine) { installPlatform(engine); }, {}};
  }

  void openOrFail(Host& host, const ModuleInstaller& install = deviceModules()) {
    DataFaults faults("build.json");
    ASSERT_TRUE(host.open(root, EngineConfig{}, install, faults));
  }

  std::filesystem::path root;
};

// Holds the left mouse button at one place.
class HeldMouse : public InputSource {
 public:
  void fill(RawInputState& state, double) override {
    state.mouseHeld.set(0);
    state.mousePosition = {12.0f, 34.0f};
  }
};

class CountingRenderDevice : public RenderDevice {
 public:
  explicit CountingRenderDevice(std::vector<std::uint64_t>* frames) : frames_(frames) {}
  void beginFrame(std::uint64_t frameNumber) override { frames_->push_back(frameNumber); }
  void drawCamera(const CameraFrame&) override {}

 private:
  std::vector<std::uint64_t>* frames_;
};

class SilentSpeakers : public AudioOutput {
 public:
  int sampleRate() const override { return 48000; }
  int channels() const override { return 2; }
  SampleRing& ring() override { return ring_; }

 private:
  SampleRing ring_{4800};
};

// Sees one page from the first frame on.
class PageInView : public TrackerSource {
 public:
  void poll(double, const ObjectTracker&, std::vector<TrackingEvent>& out) override {
    if (!told_) out.push_back({TrackingEvent::Kind::Found, "page", {}});
    told_ = true;
  }

 private:
  bool told_ = false;
};

// Hands over one token at its first poll.
class OneToken : public PushTransport {
 public:
  int polls = 0;
  void poll(PushMessaging& messaging) override {
    if (polls++ == 0) messaging.deliverToken("from-the-network");
  }
};

}  // namespace platform::test
