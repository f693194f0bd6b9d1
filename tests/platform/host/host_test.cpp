/*
 * Opens a Host on a small content folder and checks how it joins platform devices to the engine's
 * services. Devices handed over before opening are held by the host and connected when it opens;
 * those handed over later replace the current ones at once. Without a device, input and tracking
 * fall back to their scripted sources, while render, audio and push have no device attached. Most
 * tests follow the same path: set devices, open, step the engine, then read the services. Opening
 * can fail and be tried again, but an open host refuses to open twice.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ar/Tracker.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/InstallAudio.h"
#include "platform/core/Log.h"
#include "platform/data/ContentSource.h"
#include "platform/input/Input.h"
#include "platform/input/InstallInput.h"
#include "tests/platform/host/HostFixture.h"

namespace platform::test {
namespace {

TEST_F(HostTest, SetsTheScreenSizeAndAnOrientationThatFollowsItUnlessTold) {
  struct Case {
    ScreenSize size;
    // Empty lets the orientation follow the size; a value given is applied as it is, even when it
    // disagrees with the shape.
    std::optional<ScreenOrientation> told;
    ScreenOrientation expected;
  };
  const Case cases[] = {
      {{1280, 720}, std::nullopt, ScreenOrientation::LandscapeLeft},
      {{1080, 1920}, std::nullopt, ScreenOrientation::Portrait},
      {{800, 800}, std::nullopt, ScreenOrientation::LandscapeLeft},
      {{1080, 1920}, ScreenOrientation::PortraitUpsideDown, ScreenOrientation::PortraitUpsideDown},
      {{1280, 720}, ScreenOrientation::AutoRotation, ScreenOrientation::AutoRotation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
    // A square such as 800x800 counts as landscape. AutoRotation reaches the application unchanged
    // and is not resolved to a fixed side.
    Host host(ScreenSetup{c.size, c.told});
    openOrFail(host);
    const Application& application = host.engine().application();
    EXPECT_EQ(application.screenWidth(), c.size.width);
    EXPECT_EQ(application.screenHeight(), c.size.height);
    EXPECT_EQ(application.orientation(), c.expected);
  }
}

TEST_F(HostTest, ANewScreenAfterOpeningAppliesAtOnce) {
  Host host;
  openOrFail(host);
  host.setScreen({{720, 1280}, std::nullopt});
  EXPECT_EQ(host.engine().application().screenWidth(), 720);
  EXPECT_EQ(host.engine().application().screenHeight(), 1280);
  EXPECT_EQ(host.engine().application().orientation(), ScreenOrientation::Portrait);
  // No step has run since setScreen, so the input service must see the new height straight away.
  EXPECT_EQ(host.engine().service<Input>()->screenHeight(), 1280);
}

TEST_F(HostTest, DevicesGivenAreConnectedToTheirServices) {
  // The device writes to this list through a pointer, so the list is declared before the host and
  // outlives it.
  std::vector<std::uint64_t> drawn;
  Host host;
  auto device = std::make_unique<CountingRenderDevice>(&drawn);
  // Taken before the move, which leaves the unique_ptr empty; it is used below to compare
  // identity.
  RenderDevice* renderDevice = device.get();
  host.setInput(std::make_unique<HeldMouse>());
  host.setRenderOutput(std::move(device));
  host.setAudioOutput(std::make_unique<SilentSpeakers>());
  host.setCameraFeed(std::make_unique<PageInView>());
  auto transport = std::make_unique<OneToken>();
  // The transport belongs to the host after the move, so this reference is valid as long as the
  // host keeps it.
  OneToken& push = *transport;
  host.setPushTransport(std::move(transport));
  openOrFail(host);
  Engine& engine = host.engine();
  std::vector<std::string> tokens;
  // Subscribed before the step, because the token is raised during that step.
  engine.service<PushMessaging>()->tokenReceived.subscribe(
      [&tokens](const std::string& t) { tokens.push_back(t); });

  engine.step();
  const Input& input = *engine.service<Input>();
  EXPECT_TRUE(input.mouseButton(0));
  EXPECT_EQ(input.mousePosition(), Vec2(12.0f, 34.0f));
  EXPECT_EQ(engine.service<RenderSystem>()->output(), renderDevice);
  EXPECT_EQ(host.renderOutput(), renderDevice);
  // Frame numbers start at 1, so a single step hands the device frame 1.
  EXPECT_EQ(drawn, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(engine.service<RenderSystem>()->recorder().lastFrameNumber(), 1u);  // still records
  EXPECT_EQ(engine.service<AudioMixer>()->output(), host.audioOutput());
  EXPECT_TRUE(engine.service<Tracker>()->inView("page"));
  EXPECT_EQ(tokens, (std::vector<std::string>{"from-the-network"}));  // raised the same frame
  // One step polls the transport once.
  EXPECT_EQ(push.polls, 1);
}

TEST_F(HostTest, DevicesNotGivenLeaveTheScriptedAndRecordingDefaults) {
  Host host;
  openOrFail(host);
  Engine& engine = host.engine();
  Input& input = *engine.service<Input>();
  Tracker& tracker = *engine.service<Tracker>();
  std::vector<std::string> tokens;
  engine.service<PushMessaging>()->tokenReceived.subscribe(
      [&tokens](const std::string& t) { tokens.push_back(t); });
  // These are queued on the scripted sources and become visible through the services in the step
  // below.
  input.scripted().pressMouse(0);
  tracker.scripted().find("page");
  engine.service<PushMessaging>()->deliverToken("scripted");

  engine.step();
  EXPECT_TRUE(input.mouseButton(0));
  EXPECT_TRUE(tracker.inView("page"));
  // Compares addresses: the tracker's current source is its own scripted one, not a copy.
  EXPECT_EQ(&tracker.source(), &tracker.scripted());
  EXPECT_EQ(tokens, (std::vector<std::string>{"scripted"}));
  EXPECT_EQ(engine.service<RenderSystem>()->output(), nullptr);
  EXPECT_EQ(engine.service<RenderSystem>()->recorder().lastFrameNumber(), 1u);
  EXPECT_EQ(engine.service<AudioMixer>()->output(), nullptr);
  EXPECT_EQ(engine.service<PushMessaging>()->transport(), nullptr);
  EXPECT_EQ(host.input(), nullptr);
  EXPECT_EQ(host.renderOutput(), nullptr);
}

TEST_F(HostTest, DevicesGivenAfterOpeningReplaceTheOnesBefore) {
  std::vector<std::uint64_t> first;
  std::vector<std::uint64_t> second;
  Host host;
  host.setInput(std::make_unique<HeldMouse>());
  host.setRenderOutput(std::make_unique<CountingRenderDevice>(&first));
  host.setCameraFeed(std::make_unique<PageInView>());
  host.setPushTransport(std::make_unique<OneToken>());
  openOrFail(host);
  Engine& engine = host.engine();
  // Frame 1 goes to the first set of devices, which are replaced before frame 2.
  engine.step();

  // Null takes the device away, and the service returns to its scripted source.
  host.setInput(nullptr);
  host.setRenderOutput(std::make_unique<CountingRenderDevice>(&second));
  host.setCameraFeed(nullptr);
  host.setPushTransport(nullptr);
  engine.step();
  EXPECT_FALSE(engine.service<Input>()->mouseButton(0));  // the scripted source again
  // The first list stays at frame 1 and the second begins at 2, so the swap neither repeats nor
  // skips a frame number.
  EXPECT_EQ(first, (std::vector<std::uint64_t>{1}));
  EXPECT_EQ(second, (std::vector<std::uint64_t>{2}));
  Tracker& tracker = *engine.service<Tracker>();
  EXPECT_EQ(&tracker.source(), &tracker.scripted());
  EXPECT_EQ(engine.service<PushMessaging>()->transport(), nullptr);

  host.setRenderOutput(nullptr);
  engine.step();
  // Frame 3 ran with no output attached, so the list does not grow.
  EXPECT_EQ(second, (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(host.renderOutput(), nullptr);
}

TEST_F(HostTest, ADeviceWithoutItsServiceIsKeptAndSaidToBeUnused) {
  Host host;
  // Installs input alone and no content kinds, which leaves the engine without tracking or
  // rendering.
  openOrFail(host, {[](Engine& engine) { installInput(engine); }, {}});
  LogCapture capture(host.engine().log());
  host.setCameraFeed(std::make_unique<PageInView>());
  EXPECT_NE(host.cameraFeed(), nullptr);
  EXPECT_TRUE(capture.containsSubstring("a camera feed was given but the engine has no tracking"));
  // No frame is stepped in this test, so the device needs no list to count into.
  host.setRenderOutput(std::make_unique<CountingRenderDevice>(nullptr));
  EXPECT_NE(host.renderOutput(), nullptr);
  EXPECT_TRUE(capture.containsSubstring("a render output was given"));
}

TEST_F(HostTest, AContentFolderThatCannotBeOpenedLeavesTheHostClosed) {
  // A number stands where a list of scene names is needed, which makes opening fail. The temporary
  // stream closes at the end of the statement, so the text is on disk before the host reads it.
  std::ofstream(root / "build.json") << R"({"scenes": 3})";
  Host host;
  host.setRenderOutput(std::make_unique<CountingRenderDevice>(nullptr));
  DataFaults faults("build.json");
  EXPECT_FALSE(host.open(root, EngineConfig{}, deviceModules(), faults));
  EXPECT_FALSE(faults.empty());
  EXPECT_FALSE(host.isOpen());
  EXPECT_NE(host.renderOutput(), nullptr);  // still the host's, for the next try

  // Opening the stream again empties the file first, so the valid text replaces the bad.
  std::ofstream(root / "build.json") << R"({"scenes": ["start"]})";
  DataFaults again("build.json");
  EXPECT_TRUE(host.open(root, EngineConfig{}, deviceModules(), again));
  // The device given before the failed attempt is connected by the one that succeeds.
  EXPECT_NE(host.engine().service<RenderSystem>()->output(), nullptr);
  DataFaults third("build.json");
  // The folder is valid now; this fails because the host is already open.
  EXPECT_FALSE(host.open(root, EngineConfig{}, deviceModules(), third));  // opens once
}

TEST_F(HostTest, InstallsTheModulesAndContentKindsItIsGiven) {
  bool kinds = false;
  Host host;
  // The first callback installs modules and the second registers content kinds. The flag becomes
  // true only if the second runs and already finds the mixer.
  openOrFail(host, {[](Engine& engine) { installAudio(engine); },
                    [&kinds](Engine& engine, AssetDatabase&) {
                      kinds = engine.service<AudioMixer>() != nullptr;  // after the modules
                    }});
  EXPECT_TRUE(kinds);
  EXPECT_EQ(host.content().buildList(), (std::vector<std::string>{"start"}));
}

}  // namespace
}  // namespace platform::test
