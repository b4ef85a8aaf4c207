/*
 * Tests the file-backed stores on a real temporary directory. Persistence is checked by opening a
 * second store on the same file, which can know just what the first one wrote. Crashes are played
 * by child processes that exit in mid-write, and damaged or left-over files are planted before a
 * store opens, since loading and cleaning up happen in the constructor.
 */
#include "lxlocation/platform/desktop/JsonFileStore.h"

#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lxlocation/platform/desktop/AtomicFile.h"
#include "lxlocation/testing/FileModes.h"
#include "lxlocation/testing/HostileInput.h"
#include "lxlocation/testing/TemporaryDirectory.h"

namespace lxlocation::desktop {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory, used as both the config and the caches directory
// unless the test makes separate ones.
class JsonFileStoreTest : public ::testing::Test {
protected:
  fs::path stores() const { return directory.path() / "lxlocation"; }
  // The names of the files in the stores' directory that begin with `prefix`.
  std::set<std::string> filesBeginning(const std::string &prefix) const {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(stores())) {
      // `rfind` with position 0 can match just at the start, which makes it a prefix test.
      if (const auto name = entry.path().filename().string(); name.rfind(prefix, 0) == 0) {
        names.insert(name);
      }
    }
    return names;
  }
  // The id of a process that has ended.
  static pid_t endedProcess() {
    // The child leaves through `_exit`, so it neither runs exit handlers nor flushes buffers
    // copied from the test process. Waiting for it matters: an ended child that has not been
    // waited for still holds its process id and would look alive.
    const pid_t child = ::fork();
    if (child == 0) {
      ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
  }

  lxlocation::testing::TemporaryDirectory directory;
};

// The inner block destroys the first store and cache, so what is read after it comes from disk.
TEST_F(JsonFileStoreTest, StoreAndCacheSurviveARestart) {
  {
    FileKeyValueStore defaults(directory.path(), "com.example.app");
    defaults.setValue("ab:cd", "kLXZEPHAPIHashedMACAddressKey");
    defaults.setValue(Value{{"n", 3}}, "other");
    // Removed after being set, so the reopened store must lack it: the removal has to reach the
    // file as well.
    defaults.removeValueForKey("other");
    EXPECT_TRUE(defaults.synchronize());
    FileObjectCache cache(directory.path(), "com.example.location.beacons");
    cache.setObject(Value{{"B.1.2", {{"LXMajorKey", 1}}}}, "LXBeaconsLastHeard");
  }
  FileKeyValueStore defaults(directory.path(), "com.example.app");
  EXPECT_EQ(defaults.valueForKey("kLXZEPHAPIHashedMACAddressKey"), Value("ab:cd"));
  EXPECT_EQ(defaults.valueForKey("other"), std::nullopt);
  FileObjectCache cache(directory.path(), "com.example.location.beacons");
  EXPECT_EQ(cache.objectForKey("LXBeaconsLastHeard"), (Value{{"B.1.2", {{"LXMajorKey", 1}}}}));
  EXPECT_TRUE(fs::exists(directory.path() / "lxlocation" / "com.example.location.beacons.json"));
  cache.removeAllObjects();
  // A fresh cache is opened while the old one still exists, which shows that clearing wrote the
  // file at once and not on destruction.
  EXPECT_EQ(
      FileObjectCache(directory.path(), "com.example.location.beacons").objectForKey("LXBeaconsLastHeard"),
      std::nullopt);
}

// The hook passed as `beforeRename` ends the child at the critical moment. Exit code 0 is the
// proof that the hook ran; a child that got past the write without it would fail the expectation.
TEST_F(JsonFileStoreTest, ACrashBetweenWriteAndRenameKeepsTheOldContentWhole) {
  {
    FileKeyValueStore defaults(directory.path(), "app");
    defaults.setValue("old", "key");
  }
  // The child process dies after writing the new content and before renaming it into place.
  EXPECT_EXIT(
      {
        FileKeyValueStore defaults(directory.path(), "app", [] { ::_exit(0); });
        defaults.setValue(std::string(100000, 'n'), "key");
      },
      ::testing::ExitedWithCode(0), "");
  // Counted before the store is opened again, as opening removes the file.
  ASSERT_EQ(filesBeginning(".app.json.tmp-").size(), 1U); // the dead writer's
  FileKeyValueStore defaults(directory.path(), "app");
  EXPECT_EQ(defaults.valueForKey("key"), Value("old"));
  EXPECT_TRUE(filesBeginning(".app.json.tmp-").empty()); // removed as the store opened
  // The next write still works, and replaces the content whole.
  defaults.setValue("new", "key");
  EXPECT_EQ(FileKeyValueStore(directory.path(), "app").valueForKey("key"), Value("new"));
}

// The planted text breaks off inside `true`. The store must open empty, and its next write must
// leave a file that parses again.
TEST_F(JsonFileStoreTest, ADamagedFileReadsAsEmpty) {
  ASSERT_TRUE(writeFileAtomically(directory.path() / "lxlocation" / "app.json", "{\"key\": tru"));
  FileKeyValueStore defaults(directory.path(), "app");
  EXPECT_EQ(defaults.valueForKey("key"), std::nullopt);
  defaults.setValue(true, "key");
  EXPECT_EQ(FileKeyValueStore(directory.path(), "app").valueForKey("key"), Value(true));
}

// Parsing nested input by recursion can exhaust the stack, so this depth must be refused by the
// parser and not crash the process. The same content is planted for a store and a cache.
TEST_F(JsonFileStoreTest, AFileNestedTooDeepReadsAsEmpty) {
  using lxlocation::testing::HostileInput;
  const std::string deep = HostileInput::dictionaryWithNestedArrays("key", HostileInput::kStackBreakingDepth);
  ASSERT_TRUE(writeFileAtomically(directory.path() / "lxlocation" / "app.json", deep));
  ASSERT_TRUE(writeFileAtomically(directory.path() / "lxlocation" / "cache.json", deep));
  FileKeyValueStore defaults(directory.path(), "app");
  EXPECT_EQ(defaults.valueForKey("key"), std::nullopt);
  EXPECT_EQ(FileObjectCache(directory.path(), "cache").objectForKey("key"), std::nullopt);
  defaults.setValue(true, "key");
  EXPECT_EQ(FileKeyValueStore(directory.path(), "app").valueForKey("key"), Value(true));
}

// A temporary file is named `.<store>.json.tmp-<process id>-<number>`. It goes only if the store
// name matches, both parts are there and numeric, and the process has ended; each planted name in
// `kept` misses one of these.
TEST_F(JsonFileStoreTest, OpeningRemovesOnlyTheTemporaryFilesOfItsOwnDeadWriters) {
  // Leaves a real store file behind, so the test can also see that the cleanup spares it.
  FileKeyValueStore(directory.path(), "app").setValue(1, "key");
  const std::string dead = std::to_string(endedProcess());
  const std::string live = std::to_string(::getpid()); // a writer of another process that runs
  const std::set<std::string> kept = {
      ".app.json.tmp-" + live + "-42",
      ".other.json.tmp-" + dead + "-42", // another store's, removed when that one opens
      ".app.json.tmp-" + dead,           // names of no writer
      ".app.json.tmp-" + dead + "-x",    ".app.json.tmp-x-42",
  };
  for (const auto &name : kept) {
    ASSERT_TRUE(writeFileAtomically(stores() / name, "{}"));
  }
  ASSERT_TRUE(writeFileAtomically(stores() / (".app.json.tmp-" + dead + "-42"), "{}"));
  // Opened after the files are planted, because the constructor does the cleanup.
  FileKeyValueStore defaults(directory.path(), "app");
  EXPECT_EQ(defaults.valueForKey("key"), Value(1));
  // Just the dead writer's "-42" file is gone from this list. The other store's file has another
  // prefix and is counted separately below.
  EXPECT_EQ(filesBeginning(".app.json.tmp-"),
            (std::set<std::string>{".app.json.tmp-" + live + "-42", ".app.json.tmp-" + dead,
                                   ".app.json.tmp-" + dead + "-x", ".app.json.tmp-x-42"}));
  EXPECT_EQ(filesBeginning(".other.json.tmp-").size(), 1U);
}

TEST_F(JsonFileStoreTest, StoreFilesAndTheirDirectoriesAreTheUsersOnly) {
  // With this mask, default creation modes would come out as 0644 and 0755, readable by others, so
  // private modes must come from the code itself.
  const lxlocation::testing::ScopedUmask umask(022);
  const fs::path config = directory.path() / "config";
  const fs::path caches = directory.path() / "cache";
  FileKeyValueStore(config, "app").setValue("hashed", "kLXZEPHAPIHashedMACAddressKey");
  FileObjectCache(caches, "beacons").setObject(Value{{"B.1.2", 1}}, "LXBeaconsLastHeard");
  // A store file that an older version left open to all is private once rewritten.
  ASSERT_TRUE(writeFileAtomically(config / "lxlocation" / "old.json", "{}"));
  // Opened up on purpose, as the helper has just created the file private.
  fs::permissions(config / "lxlocation" / "old.json", fs::perms(0644));
  FileKeyValueStore(config, "old").setValue(1, "key");
  EXPECT_EQ(lxlocation::testing::entriesNotPrivate(config), (std::map<std::string, std::string>{}));
  EXPECT_EQ(lxlocation::testing::entriesNotPrivate(caches), (std::map<std::string, std::string>{}));
}

// Covers the empty name, path separators, a leading dot, a space and a backslash. The constructor
// must refuse whatever the check refuses, since the name becomes part of a path.
TEST_F(JsonFileStoreTest, NamesThatAreNoPlainFileNamesAreRefused) {
  for (const char *name : {"", "../evil", "a/b", ".hidden", "a b", "x\\y"}) {
    EXPECT_FALSE(isSafeStoreName(name)) << name;
    EXPECT_THROW(FileObjectCache(directory.path(), name), std::invalid_argument) << name;
  }
  EXPECT_TRUE(isSafeStoreName("com.vantrel.location.beacons"));
  EXPECT_TRUE(isSafeStoreName("my_app-2"));
}

} // namespace
} // namespace lxlocation::desktop
