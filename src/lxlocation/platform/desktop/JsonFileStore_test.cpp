#include "lxlocation/platform/desktop/JsonFileStore.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "lxlocation/platform/desktop/AtomicFile.h"
#include "lxlocation/testing/HostileInput.h"
#include "lxlocation/testing/TemporaryDirectory.h"

namespace lxlocation::desktop {
namespace {

namespace fs = std::filesystem;

class JsonFileStoreTest : public ::testing::Test {
protected:
  lxlocation::testing::TemporaryDirectory directory;
};

TEST_F(JsonFileStoreTest, StoreAndCacheSurviveARestart) {
  {
    FileKeyValueStore defaults(directory.path(), "com.example.app");
    defaults.setValue("ab:cd", "kLXZEPHAPIHashedMACAddressKey");
    defaults.setValue(Value{{"n", 3}}, "other");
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
  EXPECT_EQ(
      FileObjectCache(directory.path(), "com.example.location.beacons").objectForKey("LXBeaconsLastHeard"),
      std::nullopt);
}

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
  FileKeyValueStore defaults(directory.path(), "app");
  EXPECT_EQ(defaults.valueForKey("key"), Value("old"));
  // The next write still works, and replaces the content whole.
  defaults.setValue("new", "key");
  EXPECT_EQ(FileKeyValueStore(directory.path(), "app").valueForKey("key"), Value("new"));
}

TEST_F(JsonFileStoreTest, ADamagedFileReadsAsEmpty) {
  ASSERT_TRUE(writeFileAtomically(directory.path() / "lxlocation" / "app.json", "{\"key\": tru"));
  FileKeyValueStore defaults(directory.path(), "app");
  EXPECT_EQ(defaults.valueForKey("key"), std::nullopt);
  defaults.setValue(true, "key");
  EXPECT_EQ(FileKeyValueStore(directory.path(), "app").valueForKey("key"), Value(true));
}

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
