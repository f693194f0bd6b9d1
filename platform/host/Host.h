// Host: one run of the application: the engine over a content folder, the screen it shows on
// and the devices it runs with: input source, render output, audio output, camera feed and
// push transport. The host owns the engine and the devices; the engine's services only refer
// to the devices, and the engine goes before them. A device the host is not given stays
// absent: input and tracking keep their scripted sources, drawing only records, the mix goes
// to no device and push messages come only from scripted deliveries. Devices given after the
// content is open are connected at once, replacing the ones before. The hosts that run the
// loop build on it (HeadlessHost; the window host). Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/host/Screen.h"
#include "platform/runtime/Engine.h"

namespace platform {

class AssetDatabase;
class AudioOutput;
class ContentSource;
class DataFaults;
class InputSource;
class PushTransport;
class RenderDevice;
class TrackerSource;

// What a host installs into the engine it makes; the program's lists of modules, so the host
// does not depend on the application. Either may be empty.
struct ModuleInstaller {
  // Every module: services, frame work and component types.
  std::function<void(Engine&)> modules;
  // The kinds of asset that scene data can name.
  std::function<void(Engine&, AssetDatabase&)> contentKinds;
};

class Host {
 public:
  explicit Host(ScreenSetup screen = {});
  virtual ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Makes the engine from `config`, installs the modules, sets the screen, opens the content
  // folder (its build list read and scene 0 ready to load) and connects the devices. False,
  // with the faults, when the build list cannot be read; the host then stays closed. A host
  // opens once: a second call is refused. The addressable assets the content lists in
  // addressables.json (when it has that file) join the engine's asset catalogue; faults in
  // that file are logged and leave the catalogue as it was.
  bool open(const std::filesystem::path& folder, EngineConfig config,
            const ModuleInstaller& install, DataFaults& faults);
  bool isOpen() const { return engine_ != nullptr; }

  // The open run; only while isOpen().
  Engine& engine() { return *engine_; }
  AssetDatabase& assets() { return *assets_; }
  ContentSource& content() { return *content_; }

  const ScreenSetup& screen() const { return screen_; }
  // Changes the screen (a window resized); applied at once when open.
  void setScreen(ScreenSetup screen);

  // The devices; null takes one away.
  void setInput(std::unique_ptr<InputSource> source);
  void setRenderOutput(std::unique_ptr<RenderDevice> device);
  void setAudioOutput(std::unique_ptr<AudioOutput> output);
  void setCameraFeed(std::unique_ptr<TrackerSource> feed);
  void setPushTransport(std::unique_ptr<PushTransport> transport);

  InputSource* input() const { return input_.get(); }
  // The render output: held here until open, then owned by the engine's RenderSystem.
  RenderDevice* renderOutput() const;
  AudioOutput* audioOutput() const { return audio_.get(); }
  TrackerSource* cameraFeed() const { return camera_.get(); }
  PushTransport* pushTransport() const { return push_.get(); }

 private:
  // Fills the engine's asset catalogue from the content's catalogue file, when it has one.
  void openAssetCatalogue();
  void connectInput();
  void connectRender();
  void connectAudio();
  void connectCamera();
  void connectPush();
  // A device was given but the engine has no service to take it.
  void warnUnused(const char* device, const char* service);

  ScreenSetup screen_;
  // Declared before the engine so that they outlive it.
  std::unique_ptr<InputSource> input_;
  std::unique_ptr<RenderDevice> render_;  // until the render system takes it
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<TrackerSource> camera_;
  std::unique_ptr<PushTransport> push_;

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AssetDatabase> assets_;
  std::unique_ptr<ContentSource> content_;
};

}  // namespace platform
