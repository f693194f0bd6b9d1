// kitab: the command-line program. Until the lesson content runs from scene data, `kitab
// run` plays a short demo of the engine: an intro scene hands over to a hub scene, whose
// routine orbits a moon around the earth and then quits.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/scenes/CodeSceneSource.h"

namespace {

class Orbit : public platform::Component {
 public:
  void start() override { startRoutine(run()); }

 private:
  platform::Routine run() {
    platform::Engine& engine = *platform::Engine::of(*this);
    for (int quarter = 1; quarter <= 4; ++quarter) {
      co_await platform::WaitSeconds{0.25f};
      transform().rotateBy({0, 90, 0});
      const platform::Vec3 p = sceneObject().child(0).transform().position();
      char line[96];
      std::snprintf(line, sizeof line, "quarter %d: moon at (%.2f, %.2f, %.2f)", quarter, p.x, p.y,
                    p.z);
      log().info(line);
    }
    engine.application().quit();
  }
};

class Intro : public platform::Component {
 public:
  void start() override { startRoutine(run()); }

 private:
  platform::Routine run() {
    log().info("intro playing");
    co_await platform::WaitSeconds{0.1f};
    platform::Engine::of(*this)->scenes().loadScene(1);
  }
};

void usage() {
  std::puts(
      "usage: kitab <command>\n"
      "\n"
      "commands:\n"
      "  run     run the application headless, printing the log\n"
      "  --help  show this help");
}

int runDemo(const std::optional<std::filesystem::path>& settings) {
  platform::CodeSceneSource source;
  source.add("intro", [](platform::Scene& s) { s.createObject("Intro").addComponent<Intro>(); });
  source.add("hub", [](platform::Scene& s) {
    auto& earth = s.createObject("Earth");
    earth.addComponent<Orbit>();
    auto& moon = s.createObject("Moon", &earth.transform());
    moon.transform().setLocalPosition({0, 0, 2});
  });
  platform::EngineConfig config;
  config.sceneSource = &source;
  config.buildList = {"intro", "hub"};
  config.logToStandardOutput = true;
  config.settingsFile = platform::SettingsStore::defaultPath(settings);
  platform::Engine engine(std::move(config));
  engine.scenes().sceneLoaded.subscribe([&](platform::SceneHandle s, platform::LoadSceneMode) {
    engine.log().info("scene loaded: " + s.name);
  });
  engine.scenes().loadScene(0);
  engine.run(60 * 60);
  engine.log().info("exit : after " + std::to_string(engine.clock().frameCount()) + " frames");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage();
    return argc < 2 ? 2 : 0;
  }
  const std::string command = argv[1];
  if (command == "run") {
    std::optional<std::filesystem::path> settings;
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--help" || arg == "-h") {
        std::puts(
            "usage: kitab run [--settings FILE]\n\n"
            "Runs the application headless and prints its log.\n\n"
            "  --settings FILE  the settings file (default: $XDG_CONFIG_HOME/kitab/settings.json,\n"
            "                   else ~/.config/kitab/settings.json)");
        return 0;
      }
      if (arg == "--settings" && i + 1 < argc) {
        settings = argv[++i];
        continue;
      }
      std::fprintf(stderr, "kitab run: unexpected argument '%s'\n", arg.c_str());
      return 2;
    }
    return runDemo(settings);
  }
  std::fprintf(stderr, "kitab: unknown command '%s'\n", command.c_str());
  usage();
  return 2;
}
