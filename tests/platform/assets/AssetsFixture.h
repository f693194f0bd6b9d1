// A content folder made on the fly in a temporary directory, an engine with the modules whose
// types the assets and the scenes use, and an asset database that knows every asset kind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/InstallAnimation.h"
#include "platform/assets/InstallAssets.h"
#include "platform/audio/InstallAudio.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/ContentSource.h"
#include "platform/render/RenderSystem.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/InstallInterface.h"
#include "tests/platform/data/ContentFolderFixture.h"

namespace platform::test {

// One expected fault: the file it is reported in, its JSON path and a part of its message.
struct ExpectedFault {
  std::string file;
  std::string path;
  std::string message;
};

class AssetsTest : public ContentFolderTest {
 protected:
  AssetsTest() : ContentFolderTest("assets") {
    installInterface(engine);
    installAudio(engine);
    installAnimation(engine);
    installAssets(engine, assets);
  }

  // Loads an asset as a scene would ask for it; `faults` collects what went wrong.
  template <class T>
  T* load(const std::string& path, DataFaults& faults) {
    Object* o = assets.load(path, faults, "/ref");
    T* typed = dynamic_cast<T*>(o);
    if (o != nullptr && typed == nullptr) ADD_FAILURE() << path << " loaded as another type";
    return typed;
  }

  // Loads an asset that must load cleanly.
  template <class T>
  T* loadClean(const std::string& path) {
    DataFaults faults("test");
    T* asset = load<T>(path, faults);
    for (const DataFault& f : faults.all()) ADD_FAILURE() << f.text();
    EXPECT_NE(asset, nullptr) << path;
    return asset;
  }

  // Writes `text` to `path`, loads it, and checks that it fails with the expected fault
  // among those reported.
  void expectFault(const std::string& path, const std::string& text, const ExpectedFault& want) {
    write(path, text);
    DataFaults faults("scenes/asking.json");
    EXPECT_EQ(assets.load(path, faults, "/ref"), nullptr);
    bool found = false;
    std::string all;
    for (const DataFault& f : faults.all()) {
      all += "\n  " + f.text();
      found = found || (f.file == want.file && f.path == want.path &&
                        f.message.find(want.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "wanted " << want.file << ": " << want.path << ": ..." << want.message
                       << "...\ngot:" << all;
  }

  // Builds scenes/<name>.json into a fresh scene; returns the faults' texts.
  std::vector<std::string> build(const std::string& name, std::unique_ptr<Scene>& scene) {
    scene = std::make_unique<Scene>(engine.context(), name);
    DataFaults faults(sceneFilePath(name));
    source.buildNow(name, *scene, faults);
    std::vector<std::string> texts;
    for (const auto& f : faults.all()) texts.push_back(f.text());
    return texts;
  }
};

}  // namespace platform::test
