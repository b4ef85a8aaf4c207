#include "lxlocation/platform/PrivateFiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "lxlocation/platform/desktop/AtomicFile.h"
#include "lxlocation/testing/FileModes.h"
#include "lxlocation/testing/TemporaryDirectory.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
using testing::entriesNotPrivate;

TEST(PrivateFilesTest, CreatesPrivateDirectoriesAndFilesWhateverTheUmask) {
  const testing::ScopedUmask umask(022);
  testing::TemporaryDirectory directory;
  const fs::path existing = directory.path() / "existing";
  fs::create_directory(existing);
  fs::permissions(existing, fs::perms(0755));
  ASSERT_FALSE(createPrivateDirectories(existing / "a" / "b"));
  ASSERT_FALSE(writePrivateFile(existing / "a" / "b" / "file", "bytes"));
  EXPECT_EQ(entriesNotPrivate(existing / "a"), (std::map<std::string, std::string>{}));
  EXPECT_EQ(desktop::readFile(existing / "a" / "b" / "file"), "bytes");
  // A directory that was there is the user's to set: left as it is.
  EXPECT_EQ(fs::status(existing).permissions(), fs::perms(0755));
  // A file that was there becomes private as it is replaced.
  const fs::path open = existing / "open";
  desktop::writeFileAtomically(open, "old");
  fs::permissions(open, fs::perms(0644));
  ASSERT_FALSE(writePrivateFile(open, "new"));
  EXPECT_EQ(entriesNotPrivate(open), (std::map<std::string, std::string>{}));
  EXPECT_EQ(desktop::readFile(open), "new");
}

TEST(PrivateFilesTest, FailuresNameTheSystemsCause) {
  testing::TemporaryDirectory directory;
  // A full disk.
  const auto full = writePrivateFile("/dev/full", "bytes");
  EXPECT_EQ(full, std::errc::no_space_on_device);
  EXPECT_EQ(full.message(), "No space left on device");
  EXPECT_TRUE(fs::exists("/dev/full")); // what it did not create is never removed
  // A file in the way of a directory.
  desktop::writeFileAtomically(directory.path() / "file", "x");
  EXPECT_EQ(createPrivateDirectories(directory.path() / "file" / "below"), std::errc::not_a_directory);
  EXPECT_EQ(createPrivateDirectories(directory.path() / "file"), std::errc::not_a_directory);
  EXPECT_EQ(writePrivateFile(directory.path() / "missing" / "file", "x"),
            std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace lxlocation
