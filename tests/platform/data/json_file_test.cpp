/*
 * Checks how JSON text and files become nlohmann values and how refusals are worded. The text
 * tests pass through a helper that parses under given limits and returns the fault texts, an empty
 * result meaning the text was accepted. The disk tests use a fixture that gives each test a
 * directory of its own, with a helper for files that must be refused. The final test leaves
 * reading aside and checks that a fault list stops growing at its cap.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/JsonFile.h"

namespace platform::test {
namespace {

// Also holds the parser to its contract in each call: it returns true exactly when it added no
// fault.
std::vector<std::string> faultsOf(const std::string& text, const JsonLimits& limits = {}) {
  DataFaults faults("a.json");
  nlohmann::json out;
  const bool read = parseJsonText(text, out, faults, limits);
  std::vector<std::string> texts;
  for (const auto& f : faults.all()) texts.push_back(f.text());
  EXPECT_EQ(read, texts.empty());
  return texts;
}

// nested(3) gives [[[]]], three levels with nothing in the innermost.
std::string nested(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonFileTest, RefusedDocumentsGiveOneFaultWithTheirPath) {
  struct Case {
    std::string text;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {R"({"version":1,"values":{"v":{"type":"float","value":1e999}}})",
       "a.json: /values/v/value: is a number too large for any reader"},
      {R"({"fontSize": -1e400})", "a.json: /fontSize: is a number too large for any reader"},
      {R"([0, 1, [2, 1E+999]])", "a.json: /2/1: is a number too large for any reader"},
      {R"({"a": 1, "b": {"c": 2, "c": 3}})", "a.json: /b/c: is a key this object already has"},
      {R"({"x/y": 1, "x/y": 2})", "a.json: /x~1y: is a key this object already has"},
      {R"({"a": [1, 2)",
       "a.json: is not valid JSON (near line 1, column 12: array - unexpected end of input; "
       "expected "
       "']')"},
      {"{\n  \"a\": tru\n}",
       "a.json: is not valid JSON (near line 3, column 1: value - invalid literal)"},
      {"",
       "a.json: is not valid JSON (near line 1, column 1: value - unexpected end of input; "
       "expected "
       "'[', "
       "'{', or a literal)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(faultsOf(c.text), std::vector<std::string>{c.fault});
  }
}

TEST(JsonFileTest, AcceptedDocumentsKeepEveryValue) {
  DataFaults faults("a.json");
  nlohmann::json out;
  ASSERT_TRUE(parseJsonText(
      R"({"i": -3, "u": 18446744073709551615, "f": 1.5e300, "s": "é", "n": null,
          "b": [true, false, {}], "big": 123456789012345678901234567890})",
      out, faults));
  EXPECT_EQ(out["i"], -3);
  // This is 2^64 - 1, the largest unsigned 64-bit value. It is read back as an integer because a
  // double would round it to 2^64 and hide a lost digit.
  EXPECT_EQ(out["u"].get<std::uint64_t>(), 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(out["f"].get<double>(), 1.5e300);
  EXPECT_EQ(out["s"], "é");
  EXPECT_TRUE(out["n"].is_null());
  EXPECT_EQ(out["b"].dump(), "[true,false,{}]");
  EXPECT_TRUE(out["big"].is_number_float());  // a whole number past 64 bits stays finite
}

TEST(JsonFileTest, NestingAndSizeAreBounded) {
  JsonLimits limits;
  // The limit itself is allowed; one level more is refused.
  EXPECT_TRUE(faultsOf(nested(limits.maxDepth)).empty());
  const auto deep = faultsOf(nested(limits.maxDepth + 1));
  ASSERT_EQ(deep.size(), 1u);
  EXPECT_NE(deep[0].find("nests deeper than 200 levels"), std::string::npos) << deep[0];
  // A document far deeper than any stack could take is refused just the same.
  EXPECT_EQ(faultsOf(nested(200'000)).size(), 1u);
  // These brackets are never closed either, yet the text still gives a single fault.
  EXPECT_EQ(faultsOf(std::string(200'000, '[')).size(), 1u);

  // The array counts as a value along with its elements: [1, 2, 3] makes four and fits, a fourth
  // number makes five.
  limits.maxValues = 4;
  EXPECT_TRUE(faultsOf("[1, 2, 3]", limits).empty());
  EXPECT_EQ(faultsOf("[1, 2, 3, 4]", limits).size(), 1u);
  // The text holds four values, which the limit above still allows, so only its 10 bytes can be
  // what refuses it.
  limits.maxBytes = 8;
  EXPECT_EQ(faultsOf("[1, 2, 3 ]", limits),
            std::vector<std::string>{"a.json: is 10 bytes, more than the 8 a document may have"});
}

TEST(JsonFileTest, ParseErrorsNeverQuoteTheText) {
  // A tour cut inside a token: nothing of the token may reach a message.
  const std::string token = "f3a9c0d2e4b6a8c0d2e4f6a8b0c2d4e6";
  // The token stands in four kinds of damage: a string cut before its closing quote, a control
  // character inside it, a stray string after it, and the token without quotes.
  for (const std::string& text :
       {R"({"steps": [{"do": "push", "token": ")" + token, R"({"token": ")" + token + "\x01\"}",
        R"({"token": ")" + token + R"(" "x"})", R"({"token": )" + token + "}"}) {
    SCOPED_TRACE(text);
    const auto faults = faultsOf(text);
    ASSERT_EQ(faults.size(), 1u);
    // Looking for the first six characters also catches a message that quotes the token shortened.
    EXPECT_EQ(faults[0].find(token.substr(0, 6)), std::string::npos) << faults[0];
  }
}

class JsonFileOnDiskTest : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time out of each other's
  // directories. Process ids are used again by the system, so anything left under this name is
  // removed before the directory is made.
  JsonFileOnDiskTest()
      : dir(std::filesystem::temp_directory_path() /
            ("kitab-json-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~JsonFileOnDiskTest() override { std::filesystem::remove_all(dir); }

  // Only for files that must be refused: a successful read fails the test.
  std::vector<std::string> readFaults(const std::filesystem::path& file,
                                      const JsonLimits& limits = {}) {
    DataFaults faults("f.json");
    nlohmann::json out;
    EXPECT_FALSE(readJsonFile(file, out, faults, limits));
    std::vector<std::string> texts;
    for (const auto& f : faults.all()) texts.push_back(f.text());
    return texts;
  }

  std::filesystem::path dir;
};

TEST_F(JsonFileOnDiskTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  // Without the FIFO the first check below would meet a missing file, so the test stops if it
  // cannot be made.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder.json");
  // Two brackets and 100 spaces make 102 bytes of valid JSON, so only the 64-byte limit stands
  // against it. The temporary stream closes at the end of the statement, which puts the bytes on
  // disk before the file is read.
  std::ofstream(dir / "big.json") << "[" << std::string(100, ' ') << "]";
  JsonLimits small;
  small.maxBytes = 64;
  // Opening a FIFO for reading would wait for a writer forever; it is refused at once.
  EXPECT_EQ(readFaults(dir / "fifo.json"),
            std::vector<std::string>{"f.json: is not a regular file"});
  EXPECT_EQ(readFaults(dir / "folder.json"),
            std::vector<std::string>{"f.json: is not a regular file"});
  EXPECT_EQ(readFaults(dir / "missing.json"),
            std::vector<std::string>{"f.json: there is no such file"});
  EXPECT_EQ(readFaults(dir / (std::string(300, 'a') + ".json")),
            std::vector<std::string>{"f.json: has a name too long for the file system"});
  EXPECT_EQ(
      readFaults(dir / "big.json", small),
      std::vector<std::string>{"f.json: is 102 bytes, more than the 64 bytes a file may have"});
}

TEST_F(JsonFileOnDiskTest, ReadingReportsProgressToTheEnd) {
  // The file is 200,003 bytes long, nearly all of it blanks, so that progress has several shares
  // to report while the value stays a plain [1].
  std::ofstream(dir / "a.json") << "[" << std::string(200'000, ' ') << "1]";
  std::vector<float> shares;
  DataFaults faults("a.json");
  nlohmann::json out;
  ASSERT_TRUE(readJsonFile(dir / "a.json", out, faults, {},
                           [&shares](float share) { shares.push_back(share); }));
  EXPECT_EQ(out.dump(), "[1]");
  ASSERT_GE(shares.size(), 2u);
  // Shares may repeat but never fall, and the last one must be the whole.
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_FLOAT_EQ(shares.back(), 1.0f);
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

TEST(DataFaultsTest, AFileOfMillionsOfFaultsKeepsABoundedReport) {
  DataFaults faults("big.json");
  for (int i = 0; i < 100'000; ++i) faults.add(jsonPath("/values", i), "expects a number");
  // The one extra entry is the closing note that more were found: 1000 faults and the note make
  // 1001, however many are added.
  ASSERT_EQ(faults.size(), DataFaults::kMaxKept + 1);
  EXPECT_EQ(faults.all().front().path, "/values/0");
  EXPECT_EQ(faults.all().back().text(), "big.json: more were found than the 1000 listed here");
  DataFaults all("build.json");
  // Appending is held to the same cap, so joining a full list twice must not grow the result
  // either.
  all.append(faults);
  all.append(faults);
  EXPECT_EQ(all.size(), DataFaults::kMaxKept + 1);
}

}  // namespace
}  // namespace platform::test
