/*
 * Builds an engine with the content of a folder and joins it to the devices it is given. A device
 * may come before or after open(): its setter stores it, and a connect method hands it to the
 * matching service, called from open() or, once the host is open, from the setter. Input, audio,
 * camera and push devices stay owned here and the services get bare pointers, while the render
 * device is moved into the RenderSystem. A device whose service the engine lacks causes a warning,
 * not a failure.
 */
#include "platform/host/Host.h"

#include <string>

#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerSource.h"
#include "platform/assets/AssetCatalogueAsset.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/FileRead.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/ContentSource.h"
#include "platform/data/DataFaults.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/packages/assets/AssetCatalogue.h"
#include "platform/packages/messaging/PushMessaging.h"
#include "platform/packages/messaging/PushTransport.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/text/TextSystem.h"

namespace platform {

Host::Host(ScreenSetup screen) : screen_(screen) {}

Host::~Host() {
  // Scenes go while the content and assets they came from are still here; the devices
  // outlive the engine by their place among the members.
  if (engine_) engine_->shutdown();
}

// Everything is built in local variables and moved into the members only once the build list has
// been read, so a failed open leaves the host as it was and can be tried again.
bool Host::open(const std::filesystem::path& folder, EngineConfig config,
                const ModuleInstaller& install, DataFaults& faults) {
  if (isOpen()) return false;
  auto engine = std::make_unique<Engine>(std::move(config));
  // Modules go in first, because the services looked up below, such as TextSystem, come from the
  // engine they fill.
  if (install.modules) install.modules(*engine);
  if (auto* text = engine->service<TextSystem>()) text->setFontFolder(folder / "fonts");
  applyScreen(screen_, engine->application());
  auto assets = std::make_unique<AssetDatabase>(ContentRoot(folder), engine->registry());
  if (install.contentKinds) install.contentKinds(*engine, *assets);
  auto content = std::make_unique<ContentSource>(ContentRoot(folder), engine->registry(), *assets,
                                                 engine->log());
  if (!content->readBuildList(faults)) return false;
  // The scenes get a bare pointer. It stays valid when `content` is moved into content_, since
  // only the ownership moves.
  engine->scenes().setSource(content.get());
  engine->scenes().setBuildList(content->buildList());
  // The releaser captures this pointer, not the local `assets`, which is emptied a few lines
  // below.
  AssetDatabase* database = assets.get();
  engine->memory().addReleaser([database] { database->releaseUnreferenced(); });

  engine_ = std::move(engine);
  assets_ = std::move(assets);
  content_ = std::move(content);
  // From here on the members are used, so these calls must follow the moves above.
  openAssetCatalogue();
  connectInput();
  connectRender();
  connectAudio();
  connectCamera();
  connectPush();
  return true;
}

void Host::openAssetCatalogue() {
  AssetCatalogue* catalogue = engine_->service<AssetCatalogue>();
  std::filesystem::path file;
  // An engine without the service, or a folder without the file, is an ordinary case and passes
  // silently; a file that exists but cannot be loaded is reported below.
  if (catalogue == nullptr || !assets_->root().resolve(kAssetCatalogueFile, file) ||
      checkRegularFile(file) == FileCheck::Missing) {
    return;
  }
  // A faulty file gives no catalogue; its faults go to the log, as a faulty scene's do, and
  // the run goes on without addressable assets.
  DataFaults faults(kAssetCatalogueFile);
  Object* loaded = assets_->load(kAssetCatalogueFile, faults, "");
  for (const DataFault& fault : faults.all()) engine_->log().error(fault.text());
  // The cast gives null both for a failed load and for an asset of another type. Only the second
  // gets the extra message, as the faults of the first are already logged.
  const auto* described = dynamic_cast<const AssetCatalogueFile*>(loaded);
  if (described == nullptr) {
    if (loaded != nullptr) {
      engine_->log().error(std::string(kAssetCatalogueFile) + ": is not an asset catalogue");
    }
    return;
  }
  for (const CatalogueEntry& entry : described->entries) {
    // An entry without a prefab or root is passed over, and the others are still added.
    if (entry.prefab && entry.prefab->root() != nullptr) {
      catalogue->addTemplate(entry.address, entry.downloadSize, *entry.prefab->root());
    }
  }
}

void Host::setScreen(ScreenSetup screen) {
  // Stored even before opening, because open() applies screen_ to the new engine.
  screen_ = screen;
  if (isOpen()) applyScreen(screen_, engine_->application());
}

void Host::setInput(std::unique_ptr<InputSource> source) {
  // The service holds a bare pointer to the old source, so `old` keeps it alive until
  // connectInput() has replaced that pointer. The audio, camera and push setters do the same.
  std::unique_ptr<InputSource> old = std::move(input_);
  input_ = std::move(source);
  if (isOpen()) connectInput();
}

void Host::setRenderOutput(std::unique_ptr<RenderDevice> device) {
  // Needs no such care: a connected device has been moved out of render_, so whatever is replaced
  // here was not in use by the engine.
  render_ = std::move(device);
  if (isOpen()) connectRender();
}

void Host::setAudioOutput(std::unique_ptr<AudioOutput> output) {
  std::unique_ptr<AudioOutput> old = std::move(audio_);
  audio_ = std::move(output);
  if (isOpen()) connectAudio();
}

void Host::setCameraFeed(std::unique_ptr<TrackerSource> feed) {
  std::unique_ptr<TrackerSource> old = std::move(camera_);
  camera_ = std::move(feed);
  if (isOpen()) connectCamera();
}

void Host::setPushTransport(std::unique_ptr<PushTransport> transport) {
  std::unique_ptr<PushTransport> old = std::move(push_);
  push_ = std::move(transport);
  if (isOpen()) connectPush();
}

RenderDevice* Host::renderOutput() const {
  // render_ holds a device only until it is connected, or for good if there is no RenderSystem;
  // after that the system has to be asked.
  if (render_) return render_.get();
  if (!isOpen()) return nullptr;
  const RenderSystem* system = engine_->service<RenderSystem>();
  return system != nullptr ? system->output() : nullptr;
}

void Host::connectInput() {
  if (Input* service = engine_->service<Input>()) {
    // Called with null too when no source is set, so that the service does not keep a pointer to
    // one about to be destroyed.
    service->setSource(input_.get());
  } else if (input_) {
    warnUnused("an input source", "input");
  }
}

void Host::connectRender() {
  if (RenderSystem* system = engine_->service<RenderSystem>()) {
    // Taken away too when none is given, so an earlier device does not go on drawing.
    system->setOutput(std::move(render_));
  } else if (render_) {
    warnUnused("a render output", "render");
  }
}

void Host::connectAudio() {
  if (AudioMixer* mixer = engine_->service<AudioMixer>()) {
    mixer->setOutput(audio_.get());
  } else if (audio_) {
    warnUnused("an audio output", "audio");
  }
}

void Host::connectCamera() {
  if (Tracker* tracker = engine_->service<Tracker>()) {
    tracker->setSource(camera_.get());
  } else if (camera_) {
    warnUnused("a camera feed", "tracking");
  }
}

void Host::connectPush() {
  if (PushMessaging* messaging = engine_->service<PushMessaging>()) {
    messaging->setTransport(push_.get());
  } else if (push_) {
    warnUnused("a push transport", "push-messaging");
  }
}

void Host::warnUnused(const char* device, const char* service) {
  engine_->log().warning(std::string("host: ") + device + " was given but the engine has no " +
                         service + " service; it stays unused");
}

}  // namespace platform
