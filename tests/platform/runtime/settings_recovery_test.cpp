// What the settings store does with a damaged file: a file it cannot read at all is moved
// aside whole; a file with some bad entries keeps the rest; either way a numbered copy keeps
// the bytes, and the report names the file and the JSON path but never a value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/runtime/settings/SettingsFile.h"
#include "platform/runtime/settings/SettingsStore.h"
#include "tests/platform/runtime/SettingsFixture.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// No report may quote what the file holds.
constexpr const char* kValueMark = "s3cr3t";

// A file with one good entry ("good") beside the entry "a" given.
std::string fileWithEntry(const std::string& entry) {
  // The entry text goes in unchecked, so a case can close its object and add a second "a" after
  // it. The good value holds the mark too, so a report that quotes a healthy entry is caught as
  // well.
  return R"({"version": 1, "values": {"good": {"type": "string", "value": "s3cr3t-kept"}, "a": )" +
         entry + "}}";
}

// A depth of 2 gives [[]].
std::string nested(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// The path of the first array past the depth limit, in arrays nested from `path`, which lies
// inside `depth` containers (the document itself the outermost).
std::string tooDeep(std::string path, std::size_t depth) {
  // Each "/0" goes one array deeper. With a limit of 5 and "/x" at depth 1, four are added: the
  // array at /x is level 2, so /x/0/0/0/0 is level 6, the first one past the limit.
  for (std::size_t level = depth; level < kMaxSettingsDepth; ++level) path += "/0";
  return path;
}

// WholeFile means nothing can be kept and the file is moved away. Entry means the file is readable
// and only the bad entry is lost.
enum class Damage { WholeFile, Entry };

struct BrokenFileCase {
  const char* what;
  // A std::string and not a C string, because the binary case begins with a zero byte and needs
  // its explicit length.
  std::string bytes;
  Damage damage;
  std::string where;  // the JSON path the report names, empty for the whole document
};

TEST_F(SettingsStoreTest, BrokenFilesAreMovedAsideOrLoseOnlyTheirBadEntries) {
  using enum Damage;
  // The limits differ by kind of damage. 1e999 is too large even for a double, so the whole file
  // fails, while 1e300 is a valid number that does not fit a float and 3000000000 exceeds the int
  // maximum of 2147483647, so these cost one entry. An entry's members lie inside three containers
  // (document, "values", the entry), hence the 3 given to tooDeep().
  const BrokenFileCase cases[] = {
      {"truncated in a string",
       R"({"version": 1, "values": {"a": {"type": "string", "value": "s3cr3t)", WholeFile,
       "/values/a/value"},
      {"truncated in a key", R"({"version": 1, "values": {"a": {"type": "int", "val)", WholeFile,
       "/values/a"},
      {"empty file", "", WholeFile, ""},
      {"binary junk", std::string("\x00\xff\xfe garbage", 12), WholeFile, ""},
      {"not an object", R"(["s3cr3t", 2, 3])", WholeFile, ""},
      {"no version", R"({"values": {}})", WholeFile, "/version"},
      {"newer version", R"({"version": 2, "values": {}})", WholeFile, "/version"},
      {"version not a number", R"({"version": "1", "values": {}})", WholeFile, "/version"},
      {"no values", R"({"version": 1})", WholeFile, "/values"},
      {"values not an object", R"({"version": 1, "values": ["s3cr3t"]})", WholeFile, "/values"},
      {"number too large for any reader",
       R"({"version":1,"values":{"v":{"type":"float","value":1e999}}})", WholeFile,
       "/values/v/value"},
      {"repeated top-level key", R"({"version": 1, "version": 1, "values": {}})", WholeFile,
       "/version"},
      {"deep nesting outside the entries",
       R"({"version": 1, "values": {}, "x": )" + nested(100000) + "}", WholeFile, tooDeep("/x", 1)},
      {"larger than a settings file may be",
       fileWithEntry(R"({"type": "string", "value": ")" + std::string(17u << 20, 'x') + "\"}"),
       WholeFile, ""},

      {"entry not an object", fileWithEntry("5"), Entry, "/values/a"},
      {"entry an array", fileWithEntry(R"(["s3cr3t"])"), Entry, "/values/a"},
      {"unknown type", fileWithEntry(R"({"type": "bool", "value": true})"), Entry,
       "/values/a/type"},
      {"type not a string", fileWithEntry(R"({"type": 1, "value": 1})"), Entry, "/values/a/type"},
      {"missing type", fileWithEntry(R"({"value": 1})"), Entry, "/values/a"},
      {"missing value", fileWithEntry(R"({"type": "int"})"), Entry, "/values/a"},
      {"string as int", fileWithEntry(R"({"type": "int", "value": "s3cr3t-3"})"), Entry,
       "/values/a/value"},
      {"fraction as int", fileWithEntry(R"({"type": "int", "value": 1.5})"), Entry,
       "/values/a/value"},
      {"int out of range", fileWithEntry(R"({"type": "int", "value": 3000000000})"), Entry,
       "/values/a/value"},
      {"float out of range", fileWithEntry(R"({"type": "float", "value": 1e300})"), Entry,
       "/values/a/value"},
      {"number as string", fileWithEntry(R"({"type": "string", "value": 3})"), Entry,
       "/values/a/value"},
      {"object as value", fileWithEntry(R"({"type": "string", "value": {"s3cr3t": 1}})"), Entry,
       "/values/a/value"},
      {"repeated member", fileWithEntry(R"({"type": "int", "value": 1, "value": 2})"), Entry,
       "/values/a/value"},
      {"repeated entry",
       fileWithEntry(R"({"type": "int", "value": 1}, "a": {"type": "int", "value": 2})"), Entry,
       "/values/a"},
      {"deep nesting in an entry",
       fileWithEntry(R"({"type": "int", "value": 1, "note": )" + nested(1000) + "}"), Entry,
       tooDeep("/values/a/note", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the copies of the case before, so that copy 1 belongs to this case and a copy 2 would
    // mean the file was set aside twice.
    for (int n = 1; n <= 5; ++n) fs::remove(corruptCopy(n));
    writeBytes(file_, c.bytes);
    LogCapture capture(log_);
    {
      // Reading and recovery happen in the constructor, so the checks below need no further call.
      // The inner block ends this store before a second one opens the same file.
      SettingsStore store(log_, file_);
      EXPECT_EQ(countLevel(capture, LogLevel::Error), 0u);
      EXPECT_TRUE(capture.containsSubstring(file_.string()));
      if (!c.where.empty()) {
        // The colon pins the end of the path: a report for /values/a/value would not pass for
        // /values/a.
        EXPECT_TRUE(capture.containsSubstring(c.where + ": "));
      }
      EXPECT_FALSE(capture.containsSubstring(kValueMark));
      EXPECT_TRUE(readBytes(corruptCopy(1)) == c.bytes);  // not printed: one case is huge
      EXPECT_FALSE(fs::exists(corruptCopy(2)));
      EXPECT_FALSE(store.hasKey("a"));
      if (c.damage == WholeFile) {
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(capture.containsSubstring("moved aside"));
        // Holds even for the oversized file, whose "good" entry is well formed: nothing is taken
        // from a file that is moved aside.
        EXPECT_FALSE(store.hasKey("good"));
        EXPECT_FALSE(fs::exists(file_));
      } else {
        EXPECT_GE(capture.lines().size(), 2u);  // each bad entry, then what was done
        EXPECT_TRUE(capture.containsSubstring("copied aside"));
        EXPECT_EQ(store.getString("good"), "s3cr3t-kept");
      }
      // Recovery must leave the store able to save. This write also creates the file anew where
      // the damaged one was moved away.
      EXPECT_TRUE(store.setInt("fresh", 1).isOk());
    }
    // Checked again because the save above must not touch the copy.
    EXPECT_TRUE(readBytes(corruptCopy(1)) == c.bytes);  // not printed: one case is huge
    capture.clear();
    SettingsStore again(log_, file_);
    // A silent second load shows that the saved file is clean and the damage is not reported
    // twice.
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(again.getInt("fresh"), 1);
    EXPECT_EQ(again.getString("good"), c.damage == Entry ? "s3cr3t-kept" : "");
    EXPECT_FALSE(again.hasKey("a"));
    fs::remove(file_);
  }
}

TEST_F(SettingsStoreTest, FileWithBadEntriesIsRewrittenWithTheGoodOnesAtOnce) {
  writeBytes(file_, R"({"version": 1, "values": {"a": {"type": "int", "value": 1},
                        "b": {"type": "int"}, "c": {"type": "float", "value": 2.5},
                        "d": {"type": "colour", "value": "red"}}})");
  LogCapture capture(log_);
  {
    SettingsStore store(log_, file_);
    EXPECT_TRUE(capture.containsSubstring("/values/b: "));
    EXPECT_TRUE(capture.containsSubstring("/values/d/type: "));
    // One warning for "b", which has no value, one for the unknown type of "d", and one for the
    // copy made.
    EXPECT_EQ(countLevel(capture, LogLevel::Warning), 3u);
  }
  // Nothing was set, yet the next run finds a clean file and makes no second copy.
  capture.clear();
  // Silence here means that the first store wrote the cleaned file by itself while loading.
  SettingsStore again(log_, file_);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(again.getInt("a"), 1);
  EXPECT_EQ(again.getFloat("c"), 2.5f);
  EXPECT_FALSE(fs::exists(corruptCopy(2)));
}

TEST_F(SettingsStoreTest, CorruptCopiesAreNumberedNewestFirstAndOnlyTheOldestIsDropped) {
  // A copy without a number is not part of the numbered series, so it must be neither shifted nor
  // dropped.
  writeBytes(dir_ / "settings.json.corrupt", "left by an older version");
  for (int run = 0; run < 7; ++run) {
    SCOPED_TRACE(run);
    writeBytes(file_, "{ broken " + std::to_string(run));
    LogCapture capture(log_);
    SettingsStore store(log_, file_);
    ASSERT_EQ(capture.lines().size(), 1u);
    // Runs 0 to 4 fill the five places. Run 5 is the first that has to drop a copy, and run 6
    // drops another.
    EXPECT_EQ(capture.containsSubstring("dropped"), run >= 5);
  }
  for (int n = 1; n <= 5; ++n) {
    // Copy 1 is from the last run, number 6, and copy 5 from run 2. Runs 0 and 1 were dropped.
    EXPECT_EQ(readBytes(corruptCopy(n)), "{ broken " + std::to_string(7 - n));
  }
  EXPECT_FALSE(fs::exists(corruptCopy(6)));
  EXPECT_EQ(readBytes(dir_ / "settings.json.corrupt"), "left by an older version");
}

TEST_F(SettingsStoreTest, DamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  // One file that cannot be read at all and one with a single bad entry, so both the move and the
  // copy are made to fail.
  const std::string cases[] = {"{ broken", fileWithEntry("5")};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes);
    for (int n = 1; n <= 4; ++n) writeBytes(corruptCopy(n), "older " + std::to_string(n));
    // The directory is not empty, so a plain remove fails. With places 1 to 4 filled as well,
    // there is no room for a new copy.
    fs::create_directories(corruptCopy(5) / "occupied");  // cannot be dropped
    writeBytes(file_, bytes);
    LogCapture capture(log_);
    SettingsStore store(log_, file_);
    EXPECT_EQ(countLevel(capture, LogLevel::Error), 1u);
    // Saving would destroy the only copy of the damaged bytes, so the store refuses it and logs a
    // second error.
    EXPECT_FALSE(store.setInt("x", 1).isOk());
    EXPECT_EQ(store.getInt("x"), 1);  // memory still has it
    // Only the second file has a readable entry, and it stays available although the file could
    // not be copied.
    if (bytes != "{ broken") {
      EXPECT_EQ(store.getString("good"), "s3cr3t-kept");
    }
    EXPECT_EQ(countLevel(capture, LogLevel::Error), 2u);
    EXPECT_EQ(readBytes(file_), bytes);
    // The older copies keep their places: a failed attempt must not leave the series half shifted.
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(readBytes(corruptCopy(n)), "older " + std::to_string(n));
    }
    EXPECT_TRUE(fs::is_directory(corruptCopy(5) / "occupied"));
  }
}

}  // namespace
}  // namespace platform::test
