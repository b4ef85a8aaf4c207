/*
 * Checks reading, writing, refusal and ordering of UUIDs, mostly by parsing literal texts.
 */
#include "lxlocation/foundation/Uuid.h"

#include <gtest/gtest.h>

namespace lxlocation {
namespace {

TEST(UuidTest, ReadsEitherCaseAndWritesUpperCase) {
  const auto uuid = Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
  ASSERT_TRUE(uuid);
  EXPECT_EQ(uuid->UUIDString(), "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
  EXPECT_EQ(uuid->bytes()[0], 0xF7);
  EXPECT_EQ(uuid->bytes()[15], 0x3E);
  EXPECT_EQ(Uuid::fromString("F7826DA6-4FA2-4E98-8024-BC5B71E0893E"), uuid);
  EXPECT_EQ(Uuid().UUIDString(), "00000000-0000-0000-0000-000000000000");
}

// In order: empty, one digit short, one too long, the first dash moved to the end, a letter that
// is not hexadecimal, and a wrong separator. The last three have the right length, so they get
// past the size check.
TEST(UuidTest, RefusesMalformedTexts) {
  for (const char *text : {"", "F7826DA6-4FA2-4E98-8024-BC5B71E0893", "F7826DA6-4FA2-4E98-8024-BC5B71E0893EE",
                           "F7826DA64FA2-4E98-8024-BC5B71E0893E-", "G7826DA6-4FA2-4E98-8024-BC5B71E0893E",
                           "F7826DA6_4FA2-4E98-8024-BC5B71E0893E"}) {
    EXPECT_FALSE(Uuid::fromString(text)) << text;
  }
}

// Only the last byte differs, so the comparison must run through all 16.
TEST(UuidTest, OrdersByBytes) {
  const auto a = *Uuid::fromString("00000000-0000-0000-0000-000000000001");
  const auto b = *Uuid::fromString("00000000-0000-0000-0000-000000000002");
  EXPECT_LT(a, b);
  EXPECT_NE(a, b);
}

} // namespace
} // namespace lxlocation
