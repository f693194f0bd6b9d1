// The shipped content opened headless at a screen size and drawn by the GL device offscreen, for
// the benchmarks that time whole engine frames on it; and why no GL device can be made here, for
// the ones that register nothing without one. Header only: each benchmark program links the GL
// driver and the program's modules itself.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/kitab/Modules.h"
#include "platform/core/Log.h"
#include "platform/data/DataFaults.h"
#include "platform/drivers/gl/GlRenderDevice.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"

namespace bench {

// Empty when a GL device of that size can be made; else what the log said.
inline std::string noGlDeviceReason(int width, int height) {
  platform::Log log;
  std::string reason;
  log.addSink([&reason](const platform::LogLine& line) { reason += line.text; });
  if (platform::createGlRenderDevice(log, platform::GlDeviceOptions{width, height})) return {};
  return reason.empty() ? std::string("no GL device") : reason;
}

struct GpuContent {
  std::unique_ptr<platform::HeadlessHost> host;
  platform::GlRenderDevice* gl = nullptr;  // the render output, owned by the engine

  platform::Engine& engine() { return host->engine(); }
};

// The content of `folder` at `width` x `height`, with the GL device as the render output; `failure`
// says why when it cannot be had.
inline std::optional<GpuContent> openGpuContent(const std::filesystem::path& folder, int width,
                                                int height, std::string& failure) {
  GpuContent out;
  out.host = std::make_unique<platform::HeadlessHost>(
      platform::ScreenSetup{platform::ScreenSize{width, height}, std::nullopt});
  platform::DataFaults faults("build.json");
  if (!out.host->open(folder, platform::EngineConfig{}, kitab::programModules(), faults)) {
    failure = "cannot open the content";
    return std::nullopt;
  }
  platform::GlDeviceOptions options;
  options.width = width;
  options.height = height;
  std::unique_ptr<platform::GlRenderDevice> device =
      platform::createGlRenderDevice(out.engine().log(), options);
  if (!device) {
    failure = "no GL device";
    return std::nullopt;
  }
  out.gl = device.get();
  out.engine().service<platform::RenderSystem>()->setOutput(std::move(device));
  return out;
}

}  // namespace bench
