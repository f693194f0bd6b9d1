// A content folder made on the fly in a temporary directory (one per test, removed after
// it), with an engine, an asset database and a content source over it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/data/ContentSource.h"
#include "platform/runtime/Engine.h"

namespace platform::test {

class ContentFolderTest : public ::testing::Test {
 protected:
  explicit ContentFolderTest(const std::string& kind)
      : root(std::filesystem::temp_directory_path() /
             ("kitab-" + kind + "-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
  }
  ~ContentFolderTest() override { std::filesystem::remove_all(root); }

  void write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << text;
  }

  std::filesystem::path root;
  Engine engine;
  LogCapture capture{engine.log()};
  AssetDatabase assets{ContentRoot(root), engine.registry()};
  ContentSource source{ContentRoot(root), engine.registry(), assets, engine.log()};
};

}  // namespace platform::test
