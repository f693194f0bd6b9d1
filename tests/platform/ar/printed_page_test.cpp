#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ar/PrintedPage.h"
#include "platform/data/DataFaults.h"

namespace platform {
namespace {

TEST(PrintedPage, ThePagesOfATargetAreNamedAfterIt) {
  EXPECT_EQ(pagePicturePath("ar_coeur"), "targets/ar_coeur.png");
  EXPECT_EQ(pageWidthPath("ar_coeur"), "targets/ar_coeur.json");
}

TEST(PrintedPage, ReadsThePrintedWidth) {
  double metres = 0.0;
  DataFaults faults("targets/a.json");
  EXPECT_TRUE(readPageWidthText(R"({"width": 0.21})", metres, faults));
  EXPECT_TRUE(faults.empty());
  EXPECT_DOUBLE_EQ(metres, 0.21);

  DataFaults extra("targets/b.json");
  EXPECT_TRUE(readPageWidthText(R"({"width": 0.148, "height": 0.21})", metres, extra));
  EXPECT_TRUE(extra.empty());
  ASSERT_EQ(extra.warnings().size(), 1u);
  EXPECT_EQ(extra.warnings()[0].path, "/height");
  EXPECT_DOUBLE_EQ(metres, 0.148);
}

TEST(PrintedPage, RefusesAWidthNoPageHas) {
  struct Case {
    const char* name;
    const char* text;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"not json", "{\"width\": ", ""},
      {"not an object", "0.21", ""},
      {"no width", "{}", "/width"},
      {"text", R"({"width": "0.21"})", "/width"},
      {"null", R"({"width": null})", "/width"},
      {"zero", R"({"width": 0})", "/width"},
      {"negative", R"({"width": -0.21})", "/width"},
      {"too large a number", R"({"width": 1e999})", "/width"},
      {"more than a float holds", R"({"width": 1e300})", "/width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double metres = 0.5;
    DataFaults faults("targets/a.json");
    EXPECT_FALSE(readPageWidthText(c.text, metres, faults));
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.all()[0].path, c.path);
    EXPECT_EQ(metres, 0.5);
  }
}

}  // namespace
}  // namespace platform
