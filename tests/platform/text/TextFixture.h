// What the text suites share: a text system over the shipped fonts, or over a fonts folder
// made in a temporary directory (one per test, removed after it), with its log captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/text/TextSystem.h"

namespace platform::test {

inline const std::filesystem::path kShippedFonts =
    std::filesystem::path(KITAB_TEST_CONTENT_DIR) / "fonts";
inline const std::filesystem::path kDebianDejaVu = "/usr/share/fonts/truetype/dejavu";

class TextTest : public ::testing::Test {
 protected:
  TextTest()
      : scratch(std::filesystem::temp_directory_path() /
                ("kitab-text-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(scratch);
    text.setFontFolder(kShippedFonts);
  }
  ~TextTest() override { std::filesystem::remove_all(scratch); }

  // A file of the scratch fonts folder.
  void write(const std::string& name, std::string_view bytes) {
    std::filesystem::create_directories(scratch / "fonts");
    std::ofstream(scratch / "fonts" / name, std::ios::binary) << bytes;
  }
  void copyFont(const std::filesystem::path& from, const std::string& name) {
    std::filesystem::create_directories(scratch / "fonts");
    std::filesystem::copy_file(from, scratch / "fonts" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Uses the scratch folder's fonts from now on.
  void useScratchFonts() { text.setFontFolder(scratch / "fonts"); }

  TextLayout layOut(std::string_view s, TextSettings settings = {}) {
    settings.text = s;
    TextLayout out;
    text.layOut(settings, out);
    return out;
  }

  // Settings for a text of `size` pixels in a rectangle of w x h.
  static TextSettings box(int size, float w, float h) {
    TextSettings s;
    s.fontSize = size;
    s.size = {w, h};
    return s;
  }

  std::filesystem::path scratch;
  Log log;
  LogCapture capture{log};
  TextSystem text{log};
};

}  // namespace platform::test
