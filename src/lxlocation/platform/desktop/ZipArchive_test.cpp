/*
 * Unpacks archives built in memory and zips directories written to disk, then checks the files,
 * the error codes and the access modes that result. Both archive calls return an optional error,
 * so ASSERT_FALSE around a call means it succeeded and ASSERT_TRUE means it was refused. Each test
 * works in its own temporary directory, and the round trips feed the bytes of a written archive
 * back into unzip to compare the contents.
 */
#include "lxlocation/platform/desktop/ZipArchive.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "lxlocation/platform/desktop/AtomicFile.h"
#include "lxlocation/testing/BundleBuilder.h"
#include "lxlocation/testing/FileModes.h"
#include "lxlocation/testing/TemporaryDirectory.h"

namespace lxlocation::desktop {
namespace {

namespace fs = std::filesystem;
using lxlocation::testing::BundleBuilder;

TEST(ZipArchiveTest, UnpacksEntriesAndDirectories) {
  lxlocation::testing::TemporaryDirectory directory;
  const auto zip =
      BundleBuilder::zip({{"building.json", R"({"name":"HQ"})"}, {"maps/", ""}, {"maps/f1.json", "[]"}});
  ZipArchive archive;
  const fs::path target = directory.path() / "bundle";
  ASSERT_FALSE(archive.unzip(zip, target));
  EXPECT_EQ(readFile(target / "building.json"), R"({"name":"HQ"})");
  EXPECT_EQ(readFile(target / "maps/f1.json"), "[]");
  // An existing destination is never overwritten.
  const auto again = archive.unzip(zip, target);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->code, LXArchiveErrorWriteFailed);
}

TEST(ZipArchiveTest, RefusesBadArchivesAndLeavesNothing) {
  struct Case {
    const char *what;
    std::string archive;
    std::int64_t code;
  };
  BundleBuilder::Entries many;
  // The bound is inclusive, so this makes 10,001 entries, one more than the limit of 10,000.
  for (int i = 0; i <= 10000; ++i) {
    many.emplace_back("f" + std::to_string(i), "");
  }
  // 2 << 20 is 2,097,152 bytes, twice the 1 << 20 that the limits below allow.
  const std::string big(2 << 20, '\0');
  // A zip keeps its central directory at the end, so the first half of this valid archive, used in
  // the last case, has none to read.
  const auto valid = BundleBuilder::zip({{"building.json", "{}"}, {"points.json", std::string(1000, 'p')}});
  const Case cases[] = {
      {"absolute path", BundleBuilder::zip({{"building.json", "{}"}, {"/tmp/evil", "x"}}),
       LXArchiveErrorUnsafeEntry},
      {"parent at the start", BundleBuilder::zip({{"../evil", "x"}}), LXArchiveErrorUnsafeEntry},
      {"parent inside", BundleBuilder::zip({{"a/../../evil", "x"}}), LXArchiveErrorUnsafeEntry},
      {"parent as a directory", BundleBuilder::zip({{"a/../", ""}}), LXArchiveErrorUnsafeEntry},
      {"10,001 entries", BundleBuilder::zip(many), LXArchiveErrorTooManyEntries},
      {"above the size limit", BundleBuilder::zip({{"big.bin", big}}), LXArchiveErrorTooLarge},
      {"not a zip", "this is not an archive", LXArchiveErrorUnreadable},
      {"empty data", "", LXArchiveErrorUnreadable},
      {"cut archive", valid.substr(0, valid.size() / 2), LXArchiveErrorUnreadable},
  };
  // The size guard with a small limit, so the test need not write a gigabyte.
  ZipArchive archive(Archive::Limits{10000, 1 << 20});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case keeps one case's leftovers from being blamed on the next.
    lxlocation::testing::TemporaryDirectory directory;
    const auto refused = archive.unzip(c.archive, directory.path() / "bundle");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->domain, kLXArchiveErrorDomain);
    EXPECT_EQ(refused->code, c.code);
    EXPECT_TRUE(fs::is_empty(directory.path())); // no bundle, no half-written scratch directory
    // This path lies outside the temporary directory, so the emptiness check above could not
    // notice a file written there.
    EXPECT_FALSE(fs::exists("/tmp/evil"));
  }
}

TEST(ZipArchiveTest, TheDefaultLimitsAreTenThousandEntriesAndOneGibibyte) {
  const Archive::Limits limits;
  EXPECT_EQ(limits.maxEntries, 10000u);
  // 1073741824 is 1024 * 1024 * 1024, or 2^30 bytes.
  EXPECT_EQ(limits.maxUnpackedBytes, 1073741824u);
}

TEST(ZipArchiveTest, ZipsADirectoryThatUnpacksToTheSameFiles) {
  lxlocation::testing::TemporaryDirectory directory;
  const fs::path recording = directory.path() / "1234-2024-03-05T14-07-09";
  // Nothing creates the recording directory or its "sub" beforehand: the two writes have to make
  // them.
  ASSERT_TRUE(writeFileAtomically(recording / "headings.csv", "time,heading\n1,90\n"));
  ASSERT_TRUE(writeFileAtomically(recording / "sub/beaconLists.csv", "b\n"));
  ZipArchive archive;
  const fs::path zip = directory.path() / "1234-2024-03-05T14-07-09.zip";
  ASSERT_FALSE(archive.zipDirectory(recording, zip));
  const auto bytes = readFile(zip);
  // The read must have succeeded before *bytes is used below.
  ASSERT_TRUE(bytes);
  ASSERT_FALSE(archive.unzip(*bytes, directory.path() / "unpacked"));
  // The files land directly under "unpacked", so entry names are relative to the zipped directory
  // and don't include its own name.
  EXPECT_EQ(readFile(directory.path() / "unpacked/headings.csv"), "time,heading\n1,90\n");
  EXPECT_EQ(readFile(directory.path() / "unpacked/sub/beaconLists.csv"), "b\n");
}

TEST(ZipArchiveTest, WhatItWritesIsTheUsersOnly) {
  // Under umask 022 a plain create would leave files and directories readable by everyone, so
  // private modes can only come from the archive code itself.
  const lxlocation::testing::ScopedUmask umask(022);
  lxlocation::testing::TemporaryDirectory directory;
  ZipArchive archive;
  const fs::path unpacked = directory.path() / "new" / "bundle"; // its parent is created too
  // "maps/deep" has no entry of its own, so unzip has to create that directory from the path of
  // the file in it.
  ASSERT_FALSE(archive.unzip(
      BundleBuilder::zip({{"building.json", "{}"}, {"maps/", ""}, {"maps/deep/f1.json", "[]"}}), unpacked));
  // The check begins at "new", which covers the created parent as well as what was unpacked into
  // it; an empty map means no entry was found open to others.
  EXPECT_EQ(lxlocation::testing::entriesNotPrivate(directory.path() / "new"),
            (std::map<std::string, std::string>{}));

  const fs::path zip = directory.path() / "new" / "again.zip";
  ASSERT_FALSE(archive.zipDirectory(unpacked, zip));
  EXPECT_EQ(lxlocation::testing::entriesNotPrivate(zip), (std::map<std::string, std::string>{}));
  ASSERT_FALSE(archive.unzip(*readFile(zip), directory.path() / "new" / "unpacked-again"));
  EXPECT_EQ(readFile(directory.path() / "new" / "unpacked-again" / "maps/deep/f1.json"), "[]");
}

TEST(ZipArchiveTest, AnEmptyDirectoryZipsToAnEmptyArchive) {
  lxlocation::testing::TemporaryDirectory directory;
  fs::create_directories(directory.path() / "empty");
  ZipArchive archive;
  ASSERT_FALSE(archive.zipDirectory(directory.path() / "empty", directory.path() / "empty.zip"));
  const auto bytes = readFile(directory.path() / "empty.zip");
  ASSERT_TRUE(bytes);
  ASSERT_FALSE(archive.unzip(*bytes, directory.path() / "unpacked"));
  // fs::is_empty throws for a path that does not exist, so this also requires unzip to have
  // created the destination.
  EXPECT_TRUE(fs::is_empty(directory.path() / "unpacked"));
}

} // namespace
} // namespace lxlocation::desktop
