/*
 * Checks that UUID texts are stored and found without regard to case.
 */
#include "wren/beacons/UuidList.h"

#include <gtest/gtest.h>

namespace algorithm::beacons {
namespace {

TEST(UuidList, IgnoresCase) {
  UuidList uuids;
  uuids.insert("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
  // The same UUID as above in upper case, so the set counts it once.
  uuids.insert("F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
  uuids.insert("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
  EXPECT_EQ(uuids.size(), 2u);
  EXPECT_TRUE(uuids.find("F7826DA6-4FA2-4E98-8024-BC5B71E0893E"));
  EXPECT_TRUE(uuids.find("e2c56db5-dffb-48d2-b060-d0f5a71096e0"));
  // A prefix is no match: whole texts are compared.
  EXPECT_FALSE(uuids.find("E2C56DB5"));
  EXPECT_FALSE(UuidList().find(""));
}

} // namespace
} // namespace algorithm::beacons
