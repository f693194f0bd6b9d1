// How the settings store writes its file: whole or not at all, through a temporary of its own
// that nothing planted in the folder can redirect, readable by the owner only.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/runtime/settings/SettingsStore.h"
#include "tests/platform/runtime/SettingsFixture.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::perms accessBits(const fs::path& path) {
  return fs::symlink_status(path).permissions() & fs::perms::all;
}

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(SettingsStoreTest, EveryWriteLeavesOneCompleteFileAndNoTemporary) {
  SettingsStore store(log_, file_);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(store.setString("key" + std::to_string(i), std::string(100 * i, 'x')).isOk());
    EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"settings.json"});
    const json document = json::parse(readBytes(file_));  // throws if cut short
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["values"].size(), static_cast<std::size_t>(i + 1));
  }
  ASSERT_TRUE(store.deleteKey("key3").isOk());
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, StaleTemporaryFromACrashDoesNotBreakLoading) {
  {
    SettingsStore store(log_, file_);
    ASSERT_TRUE(store.setInt("kept", 8).isOk());
  }
  // A crash mid-write (or another run saving right now) leaves a temporary beside the file;
  // it is not ours to truncate or rename.
  const std::string stale = R"({"version": 1, "values": {"kept": {"ty)";
  writeBytes(dir_ / "settings.json.tmp", stale);
  LogCapture capture(log_);
  SettingsStore store(log_, file_);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(store.getInt("kept"), 8);
  ASSERT_TRUE(store.setInt("more", 9).isOk());
  EXPECT_EQ(fileNames(dir_), (std::vector<std::string>{"settings.json", "settings.json.tmp"}));
  EXPECT_EQ(readBytes(dir_ / "settings.json.tmp"), stale);
  SettingsStore again(log_, file_);
  EXPECT_EQ(again.getInt("kept"), 8);
  EXPECT_EQ(again.getInt("more"), 9);
}

TEST_F(SettingsStoreTest, LinksPlantedInTheFolderAreNeverWrittenThrough) {
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  const fs::path target = outside / "precious";
  writeBytes(target, "not yours");
  const std::vector<std::string> planted = {"settings.json.tmp", ".settings.json.tmp",
                                            "settings.json.new", "settings.json~"};
  for (const auto& name : planted) fs::create_symlink(target, dir_ / name);
  fs::create_symlink(target, corruptCopy(1));

  {
    SettingsStore store(log_, file_);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.setInt("n", i).isOk());
  }
  // A load that keeps a copy of a damaged file must not write through the link either.
  const std::string damaged =
      R"({"version": 1, "values": {"n": {"type": "int", "value": 4}, "bad": 5}})";
  writeBytes(file_, damaged);
  SettingsStore store(log_, file_);
  EXPECT_EQ(store.getInt("n"), 4);

  EXPECT_EQ(readBytes(target), "not yours");
  for (const auto& name : planted) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_symlink(dir_ / name));
  }
  EXPECT_TRUE(fs::is_symlink(corruptCopy(2)));  // renumbered, still the link itself
  EXPECT_FALSE(fs::is_symlink(corruptCopy(1)));
  EXPECT_EQ(readBytes(corruptCopy(1)), damaged);
  EXPECT_FALSE(fs::is_symlink(file_));
  std::vector<std::string> expected = planted;
  expected.insert(expected.end(), {"outside", "settings.json", "settings.json.corrupt.1",
                                   "settings.json.corrupt.2"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fileNames(dir_), expected);  // no temporary left behind
}

TEST_F(SettingsStoreTest, SavedFilesAndCopiesAreReadableByTheOwnerOnly) {
  {
    SettingsStore store(log_, file_);
    ASSERT_TRUE(store.setInt("x", 1).isOk());
  }
  EXPECT_EQ(accessBits(file_), kOwnerOnly);

  // A file another program left open to everyone is narrowed at the next save.
  fs::permissions(file_, fs::perms::all);
  {
    SettingsStore store(log_, file_);
    ASSERT_TRUE(store.setInt("x", 2).isOk());
  }
  EXPECT_EQ(accessBits(file_), kOwnerOnly);

  writeBytes(file_, R"({"version": 1, "values": {"x": {"type": "int", "value": 3}, "bad": 5}})");
  fs::permissions(file_, fs::perms::all);
  SettingsStore store(log_, file_);
  EXPECT_EQ(accessBits(corruptCopy(1)), kOwnerOnly);
  EXPECT_EQ(accessBits(file_), kOwnerOnly);
}

TEST_F(SettingsStoreTest, TwoStoresOnOneFileBothKeepSaving) {
  Log otherLog;
  SettingsStore first(log_, file_);
  SettingsStore second(otherLog, file_);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(first.setInt("first", i).isOk());
    EXPECT_TRUE(second.setInt("second", i).isOk());
  }
  {
    SettingsStore reader(log_, file_);
    EXPECT_EQ(reader.getInt("second", -1), 4);  // the last save wins whole
  }

  // Saving at the same moment, as two runs of the program may.
  int failures[2] = {0, 0};
  auto saveMany = [&](SettingsStore& store, const char* key, int& failed) {
    for (int i = 0; i < 300; ++i) failed += store.setInt(key, i).isOk() ? 0 : 1;
  };
  std::thread a([&] { saveMany(first, "first", failures[0]); });
  std::thread b([&] { saveMany(second, "second", failures[1]); });
  a.join();
  b.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"settings.json"});
  LogCapture capture(log_);
  SettingsStore reader(log_, file_);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(reader.hasKey("first") || reader.hasKey("second"));
}

TEST_F(SettingsStoreTest, FailedSaveRemovesItsTemporaryAndKeepsTheOldFile) {
  SettingsStore store(log_, file_);
  // Something takes the file's place after loading: the rename over it fails.
  fs::create_directories(file_ / "occupied");
  LogCapture capture(log_);
  EXPECT_FALSE(store.setInt("x", 1).isOk());
  EXPECT_EQ(countLevel(capture, LogLevel::Error), 1u);
  EXPECT_EQ(fileNames(dir_), std::vector<std::string>{"settings.json"});
  EXPECT_TRUE(fs::is_directory(file_ / "occupied"));
}

TEST_F(SettingsStoreTest, LargeValuesAreKeptUntilTheFileWouldBeTooLargeToReadBack) {
  const std::string large(4u << 20, 'l');
  {
    SettingsStore store(log_, file_);
    ASSERT_TRUE(store.setString("large", large).isOk());
  }
  const std::string saved = readBytes(file_);
  LogCapture capture(log_);
  SettingsStore store(log_, file_);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(store.getString("large") == large);

  // A value that would make a file the next run refuses is refused now, before it is lost.
  const Status refused = store.setString("huge", std::string(17u << 20, 'h'));
  EXPECT_FALSE(refused.isOk());
  EXPECT_EQ(countLevel(capture, LogLevel::Error), 1u);
  EXPECT_FALSE(store.hasKey("huge"));
  const Status replaced = store.setString("large", std::string(17u << 20, 'h'));
  EXPECT_FALSE(replaced.isOk());
  EXPECT_TRUE(store.getString("large") == large);  // the old value stays
  EXPECT_TRUE(readBytes(file_) == saved);
  EXPECT_TRUE(store.setInt("small", 1).isOk());
}

}  // namespace
}  // namespace platform::test
