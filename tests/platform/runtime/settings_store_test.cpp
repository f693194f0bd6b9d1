/*
 * Checks the settings store from its typed getters and setters down to the file and back. Most
 * tests write with one store and read with a second one on the same path, so the second shows what
 * really reached the file. Setters and deletes save at once and return a Status; a getter gives
 * the stored value only for the stored type and otherwise a fallback. Further tests cover places
 * that cannot be written, text that is refused and the choice of the default path. A captured log
 * without lines means that a file was loaded without complaint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/runtime/settings/SettingsStore.h"
#include "tests/platform/runtime/SettingsFixture.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST_F(SettingsStoreTest, ValuesSurviveARestart) {
  {
    SettingsStore store(log_, file_);
    EXPECT_TRUE(store.setInt("score", 42).isOk());
    EXPECT_TRUE(store.setFloat("volume", 0.1f).isOk());
    EXPECT_TRUE(store.setString("name", "Layla").isOk());
    // A key outside ASCII, and a value with quotes and a line break, which the file must escape
    // and restore exactly.
    EXPECT_TRUE(store.setString("الدرس", "الخلية \"quoted\"\n").isOk());
    EXPECT_TRUE(store.setString("", "empty key").isOk());
    EXPECT_TRUE(store.setInt("score", 43).isOk());  // replaced, not duplicated
    EXPECT_TRUE(store.setInt("min", std::numeric_limits<int>::min()).isOk());
    EXPECT_TRUE(store.setInt("max", std::numeric_limits<int>::max()).isOk());
    // The smallest and the largest positive float come back equal only if enough digits are
    // written and the range check admits both ends.
    EXPECT_TRUE(store.setFloat("tiny", std::numeric_limits<float>::denorm_min()).isOk());
    EXPECT_TRUE(store.setFloat("huge", std::numeric_limits<float>::max()).isOk());
    EXPECT_TRUE(store.setFloat("negZero", -0.0f).isOk());
  }
  LogCapture capture(log_);
  SettingsStore again(log_, file_);
  // No report at all, so none of the entries was taken for a bad one.
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(again.getInt("score"), 43);
  EXPECT_EQ(again.getFloat("volume"), 0.1f);  // bit-exact, not just close
  EXPECT_EQ(again.getString("name"), "Layla");
  EXPECT_EQ(again.getString("الدرس"), "الخلية \"quoted\"\n");
  EXPECT_EQ(again.getString(""), "empty key");
  EXPECT_EQ(again.getInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(again.getInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(again.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(again.getFloat("huge"), std::numeric_limits<float>::max());
  // -0.0f compares equal to 0.0f, so only the sign bit tells them apart. The fallback 1 is
  // positive, so a lost entry fails as well.
  EXPECT_TRUE(std::signbit(again.getFloat("negZero", 1)));
}

TEST_F(SettingsStoreTest, NonFiniteFloatsSurviveARestartWithoutSpoilingTheFile) {
  {
    SettingsStore store(log_, file_);
    // JSON has no number for NaN or infinity, so these need a form of their own that the loader
    // accepts again.
    EXPECT_TRUE(store.setFloat("nan", std::numeric_limits<float>::quiet_NaN()).isOk());
    EXPECT_TRUE(store.setFloat("inf", std::numeric_limits<float>::infinity()).isOk());
    EXPECT_TRUE(store.setFloat("-inf", -std::numeric_limits<float>::infinity()).isOk());
    EXPECT_TRUE(store.setInt("other", 5).isOk());
  }
  LogCapture capture(log_);
  SettingsStore again(log_, file_);
  EXPECT_TRUE(capture.lines().empty());
  // NaN is not equal to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(again.getFloat("nan")));
  EXPECT_EQ(again.getFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.getFloat("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.getInt("other"), 5);
}

TEST_F(SettingsStoreTest, IntAndFloatOfTheSameNumberStayDistinctAcrossRuns) {
  {
    SettingsStore store(log_, file_);
    ASSERT_TRUE(store.setInt("asInt", 1).isOk());
    ASSERT_TRUE(store.setFloat("asFloat", 1.0f).isOk());
  }
  SettingsStore again(log_, file_);
  // The fallback -1 differs from the stored 1, so each line shows whether the value or the
  // fallback came back. Both entries hold the same number, and only the saved type separates them.
  EXPECT_EQ(again.getInt("asInt", -1), 1);
  EXPECT_EQ(again.getFloat("asInt", -1), -1);
  EXPECT_EQ(again.getFloat("asFloat", -1), 1.0f);
  EXPECT_EQ(again.getInt("asFloat", -1), -1);
}

TEST_F(SettingsStoreTest, WritesTheTypedFormatAndReadsAHandWrittenFile) {
  {
    SettingsStore store(log_, file_);
    ASSERT_TRUE(store.setInt("level", 3).isOk());
    ASSERT_TRUE(store.setString("lang", "ar").isOk());
  }
  // Compares parsed documents, so the order of members and the spacing of the file do not matter.
  EXPECT_EQ(json::parse(readBytes(file_)), json::parse(R"({"version": 1, "values": {
                             "level": {"type": "int", "value": 3},
                             "lang": {"type": "string", "value": "ar"}}})"));

  // Hand edits may write a whole number for a float and add members we do not know.
  writeBytes(file_, R"({"version": 1, "note": "edited", "values": {
                         "speed": {"type": "float", "value": 2},
                         "count": {"type": "int", "value": -7, "comment": "x"}}})");
  LogCapture capture(log_);
  SettingsStore edited(log_, file_);
  // Neither the unknown members nor the whole number given for a float counts as damage.
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(edited.getFloat("speed"), 2.0f);
  EXPECT_EQ(edited.getInt("count"), -7);
}

TEST_F(SettingsStoreTest, CreatesMissingParentDirectories) {
  const fs::path nested = dir_ / "a" / "b" / "settings.json";
  LogCapture capture(log_);
  SettingsStore store(log_, nested);
  EXPECT_TRUE(capture.lines().empty());  // a missing file is just an empty store
  // The missing directories "a" and "b" are created by the save; opening the store alone did not
  // complain about them.
  EXPECT_TRUE(store.setInt("x", 1).isOk());
  SettingsStore again(log_, nested);
  EXPECT_EQ(again.getInt("x"), 1);
}

TEST_F(SettingsStoreTest, MemoryOnlyStoreKeepsValuesAndTouchesNoFile) {
  LogCapture capture(log_);
  // An empty path makes a store without a file. Its setters and deletes still report success.
  SettingsStore store(log_, {});
  EXPECT_TRUE(store.setInt("x", 9).isOk());
  EXPECT_TRUE(store.setString("s", "v").isOk());
  EXPECT_TRUE(store.deleteKey("s").isOk());
  EXPECT_EQ(store.getInt("x"), 9);
  EXPECT_FALSE(store.hasKey("s"));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(fileNames(dir_).empty());
}

// Which getter or setter a case uses. The trace prints the numbers: 0 for Int, 1 for Float, 2 for
// String.
enum class Kind { Int, Float, String };

// One pair of stored type and requested type. When expectStored is false, the getter must return
// its fallback.
struct TypedReadCase {
  Kind stored;
  Kind read;
  bool expectStored;
};

TEST_F(SettingsStoreTest, ReadsOnlyTheStoredTypeAndOtherwiseTheFallback) {
  // All nine pairs of the three types. The stored value is expected only where both are the same,
  // so there is no conversion even from int to float.
  const TypedReadCase cases[] = {
      {Kind::Int, Kind::Int, true},       {Kind::Int, Kind::Float, false},
      {Kind::Int, Kind::String, false},   {Kind::Float, Kind::Int, false},
      {Kind::Float, Kind::Float, true},   {Kind::Float, Kind::String, false},
      {Kind::String, Kind::Int, false},   {Kind::String, Kind::Float, false},
      {Kind::String, Kind::String, true},
  };
  // Writes a fixed value for the kind, under the one key that check() reads.
  auto store = [](SettingsStore& s, Kind kind) {
    switch (kind) {
      case Kind::Int:
        return s.setInt("k", 7);
      case Kind::Float:
        return s.setFloat("k", 2.5f);
      case Kind::String:
        return s.setString("k", "text");
    }
    // Reached only for a value outside the enum; the caller's ASSERT_TRUE would then stop the
    // test.
    return Status::fail("unknown kind");
  };
  auto check = [](const SettingsStore& s, Kind kind, bool expectStored) {
    switch (kind) {
      case Kind::Int:
        // Reads once with an explicit fallback and once with the default one. The stored 7 differs
        // from both -1 and 0, so a wrong source shows.
        EXPECT_EQ(s.getInt("k", -1), expectStored ? 7 : -1);
        EXPECT_EQ(s.getInt("k"), expectStored ? 7 : 0);
        break;
      case Kind::Float:
        EXPECT_EQ(s.getFloat("k", -1), expectStored ? 2.5f : -1);
        EXPECT_EQ(s.getFloat("k"), expectStored ? 2.5f : 0);
        break;
      case Kind::String:
        EXPECT_EQ(s.getString("k", "fb"), expectStored ? "text" : "fb");
        EXPECT_EQ(s.getString("k"), expectStored ? "text" : "");
        break;
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(static_cast<int>(c.stored)) + ", read " +
                 std::to_string(static_cast<int>(c.read)));
    // Without this the store would load the key saved by the case before.
    fs::remove(file_);
    {
      SettingsStore s(log_, file_);
      ASSERT_TRUE(store(s, c.stored).isOk());
      EXPECT_TRUE(s.hasKey("k"));  // present whatever type is asked for
      check(s, c.read, c.expectStored);
    }
    // The same rule must hold for a value read from the file, where the type comes from the entry.
    SettingsStore reloaded(log_, file_);
    check(reloaded, c.read, c.expectStored);
  }
}

TEST_F(SettingsStoreTest, SettingAnotherTypeReplacesTheOldValue) {
  SettingsStore store(log_, file_);
  ASSERT_TRUE(store.setInt("k", 7).isOk());
  ASSERT_TRUE(store.setString("k", "now text").isOk());
  // A key has one value, whatever its type: the text took the place of the int, so the int getter
  // falls back to -1.
  EXPECT_EQ(store.getInt("k", -1), -1);
  SettingsStore again(log_, file_);
  EXPECT_EQ(again.getString("k"), "now text");
  // The old int must not come back from the file either.
  EXPECT_EQ(again.getInt("k", -1), -1);
}

TEST_F(SettingsStoreTest, AbsentKeysReadAsFallback) {
  SettingsStore store(log_, file_);
  EXPECT_FALSE(store.hasKey("missing"));
  // Without an explicit fallback the getters return zero or empty text, so hasKey() is needed to
  // tell an absent key from a stored zero.
  EXPECT_EQ(store.getInt("missing"), 0);
  EXPECT_EQ(store.getInt("missing", 5), 5);
  EXPECT_EQ(store.getFloat("missing"), 0.0f);
  EXPECT_EQ(store.getFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(store.getString("missing"), "");
  EXPECT_EQ(store.getString("missing", "fb"), "fb");
}

TEST_F(SettingsStoreTest, DeletesPersist) {
  {
    SettingsStore store(log_, file_);
    ASSERT_TRUE(store.setInt("a", 1).isOk());
    ASSERT_TRUE(store.setInt("b", 2).isOk());
    ASSERT_TRUE(store.setInt("c", 3).isOk());
    EXPECT_TRUE(store.deleteKey("b").isOk());
    // Deleting a key that is not there counts as success.
    EXPECT_TRUE(store.deleteKey("never there").isOk());
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_EQ(store.getInt("b", -1), -1);
  }
  {
    // A new store on the same file, so the missing "b" shows that the delete was saved and not
    // just applied in memory.
    SettingsStore store(log_, file_);
    EXPECT_TRUE(store.hasKey("a"));
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_TRUE(store.hasKey("c"));
    EXPECT_TRUE(store.deleteAll().isOk());
    EXPECT_FALSE(store.hasKey("a"));
  }
  // The third store shows that deleteAll() reached the file as well.
  SettingsStore store(log_, file_);
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_FALSE(store.hasKey("c"));
  EXPECT_TRUE(store.setInt("a", 10).isOk());  // usable again after clearing
  EXPECT_EQ(store.getInt("a"), 10);
}

TEST_F(SettingsStoreTest, UnwritableLocationFailsLoudlyWithoutCrashing) {
  // A regular file where a directory is needed makes the save fail for any user, whereas removed
  // write permission would not stop an administrator.
  writeBytes(dir_ / "blocker", "a regular file, not a directory");
  const fs::path file = dir_ / "blocker" / "kitab" / "settings.json";
  LogCapture capture(log_);
  SettingsStore store(log_, file);
  // Opening is silent: a file that cannot exist is treated as a missing one, and the trouble shows
  // at the first save.
  EXPECT_TRUE(capture.lines().empty());

  const Status status = store.setInt("x", 5);
  EXPECT_FALSE(status.isOk());
  EXPECT_FALSE(status.error().empty());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(capture.containsSubstring("blocker"));
  // The failed save does not undo the change, so the value can be used for the rest of the run.
  EXPECT_EQ(store.getInt("x"), 5);

  EXPECT_FALSE(store.setFloat("y", 1).isOk());
  EXPECT_FALSE(store.setString("z", "v").isOk());
  EXPECT_FALSE(store.deleteKey("x").isOk());
  EXPECT_FALSE(store.deleteAll().isOk());
  // One error for each failed change: setInt, setFloat, setString, deleteKey and deleteAll.
  EXPECT_EQ(countLevel(capture, LogLevel::Error), 5u);
  EXPECT_EQ(readBytes(dir_ / "blocker"), "a regular file, not a directory");
}

TEST_F(SettingsStoreTest, PathThatIsADirectoryIsLeftAloneAndNotSaved) {
  // The directory has content, so a careless remove or replace would be noticed below.
  fs::create_directories(file_ / "inside");
  LogCapture capture(log_);
  SettingsStore store(log_, file_);
  // Unlike a missing file, a directory in the file's place is reported as soon as the store opens.
  EXPECT_EQ(countLevel(capture, LogLevel::Error), 1u);
  EXPECT_FALSE(store.setInt("x", 1).isOk());
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
  // It is not set aside as a damaged file would be.
  EXPECT_FALSE(fs::exists(corruptCopy(1)));
}

TEST_F(SettingsStoreTest, RefusesTextThatIsNotUtf8AndKeepsSaving) {
  SettingsStore store(log_, file_);
  LogCapture capture(log_);
  const std::string bad[] = {"\xff", "\xc0\xaf", "\xed\xa0\x80", "abc\xe2\x82"};
  for (const auto& text : bad) {
    // Each bad text is tried as the key of a string, as the key of an int and as a value.
    EXPECT_FALSE(store.setString(text, "v").isOk());
    EXPECT_FALSE(store.setInt(text, 1).isOk());
    EXPECT_FALSE(store.setString("k", text).isOk());
    // Refused text does not enter memory, unlike a good value whose save fails. Keeping it would
    // spoil every later save of the whole file.
    EXPECT_FALSE(store.hasKey(text));
    EXPECT_FALSE(store.hasKey("k"));
  }
  // Four texts with three refused calls each.
  EXPECT_EQ(countLevel(capture, LogLevel::Error), 12u);
  // A valid value after the refusals shows that the store still saves.
  EXPECT_TRUE(store.setString("ok", "\xf0\x9f\x94\xac").isOk());  // a four-byte character
  SettingsStore again(log_, file_);
  EXPECT_EQ(again.getString("ok"), "\xf0\x9f\x94\xac");
}

// One set of inputs for the path choice. The map stands for the environment: a name that is not in
// it is unset, which differs from one set to empty text.
struct DefaultPathCase {
  const char* what;
  std::optional<fs::path> option;
  std::map<std::string, std::string> env;
  fs::path expected;
};

TEST(SettingsStoreDefaultPathTest, PicksOptionThenXdgThenHomeThenNothing) {
  // The option wins and is kept as given, even when relative. XDG_CONFIG_HOME counts only if it is
  // not empty and is absolute; otherwise the path is built under .config in HOME. With neither
  // usable the result is the empty path, which gives a store that lives in memory.
  const DefaultPathCase cases[] = {
      {"option wins",
       fs::path("/opt/my.json"),
       {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}},
       "/opt/my.json"},
      {"relative option kept", fs::path("local.json"), {}, "local.json"},
      {"xdg",
       std::nullopt,
       {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/u"}},
       "/xdg/kitab/settings.json"},
      {"empty xdg",
       std::nullopt,
       {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}},
       "/home/u/.config/kitab/settings.json"},
      {"relative xdg",
       std::nullopt,
       {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}},
       "/home/u/.config/kitab/settings.json"},
      {"home", std::nullopt, {{"HOME", "/home/u"}}, "/home/u/.config/kitab/settings.json"},
      {"empty home", std::nullopt, {{"HOME", ""}}, ""},
      {"nothing", std::nullopt, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Answers like std::getenv, with null for an unset name. The pointer stays valid because the
    // case that owns the text outlives the call.
    auto getEnv = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(SettingsStore::defaultPath(c.option, getEnv), c.expected);
  }
}

}  // namespace
}  // namespace platform::test
