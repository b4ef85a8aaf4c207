/*
 * Checks date text conversion, the device answers and the core's registration state. The formatter
 * cases pair texts with seconds since 1970, while the device and core cases build a TestPlatform
 * first and then read through static methods. The state behind LXCore outlives one test, so that
 * case resets it before and after use.
 */
#include "lxlocation/core/LXCoreDevice.h"

#include <gtest/gtest.h>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

// A row with nullopt is a text the formatter must refuse. The three offset rows name the same
// instant as the first Z rows: 15:07:09 at +01:00 is 14:07:09 UTC, or 1709647629.
TEST(LXDateFormatterTest, ReadsTheServiceDateTexts) {
  struct Case {
    const char *text;
    std::optional<double> seconds;
  };
  const Case cases[] = {
      {"2024-03-05T14:07:09.123Z", 1709647629.123},
      {"2024-03-05T14:07:09Z", 1709647629.0},
      {"2024-03-05T14:07:09.5Z", 1709647629.5},
      {"2024-03-05T15:07:09.000+01:00", 1709647629.0},
      {"2024-03-05T09:07:09-0500", 1709647629.0},
      {"2024-03-05T16:07:09+02", 1709647629.0},
      {"1970-01-01T00:00:00Z", 0.0},
      {"2024-03-05T14:07:09", std::nullopt},
      {"2024-13-05T14:07:09Z", std::nullopt},
      {"2024-03-05T14:07:09.Z", std::nullopt},
      {"2024-03-05T14:07:09Zjunk", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  const auto &formatter = LXCoreDevice::standardDateFormatter();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const auto date = formatter.dateFromString(c.text);
    // ASSERT leaves the whole test at the first mismatch, and it keeps *c.seconds below from being
    // read when the row holds nothing.
    ASSERT_EQ(date.has_value(), c.seconds.has_value());
    if (date) {
      // Doubles near 1.7e9 lie about 2.4e-7 apart, so a fraction such as .123 is not exact; 1e-6
      // allows for that and still tells milliseconds apart.
      EXPECT_NEAR(secondsSince1970(*date), *c.seconds, 1e-6);
    }
  }
}

TEST(LXDateFormatterTest, WritesUtcWithMillisecondsAndReadsItBack) {
  const auto &formatter = LXCoreDevice::standardDateFormatter();
  EXPECT_EQ(formatter.stringFromDate(dateFromSecondsSince1970(1709647629.123)), "2024-03-05T14:07:09.123Z");
  EXPECT_EQ(formatter.stringFromDate(dateFromSecondsSince1970(0.0)), "1970-01-01T00:00:00.000Z");
  const auto back =
      formatter.dateFromString(formatter.stringFromDate(dateFromSecondsSince1970(1700000000.25)));
  ASSERT_TRUE(back);
  // A quarter second is exact both in binary and in three decimals, so the round trip loses
  // nothing.
  EXPECT_DOUBLE_EQ(secondsSince1970(*back), 1700000000.25);
}

TEST(LXCoreDeviceTest, AnswersFromThePlatform) {
  testing::TestPlatform platform(1709647629.5);
  EXPECT_EQ(LXCoreDevice::timestamp(), "2024-03-05T14:07:09.500Z");
  platform.device->set(
      {"iPhone10,3", "6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9", "192.0.2.44", "wired", "Linux", "6"});
  EXPECT_EQ(LXCoreDevice::IPAddress(), "192.0.2.44");
  EXPECT_EQ(LXCoreDevice::uniqueGlobalDeviceIdentifier(), "6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
  EXPECT_EQ(LXCoreDevice::connection(), "wired");
}

TEST(LXCoreTest, EnvironmentApplicationAndModules) {
  testing::TestPlatform platform;
  LXCore::reset();
  EXPECT_EQ(LXCore::getEnvironment(), 0);
  EXPECT_EQ(LXCore::applicationID(), "com.example.test");
  LXCore::setApplicationID("client-1");
  LXCore::setEnvironment(2);
  EXPECT_EQ(LXCore::applicationID(), "client-1");
  EXPECT_EQ(LXCore::getEnvironment(), 2);
  bool completed = false;
  LXCore::registerVantrelModule("LXLocation", "3.12.0");
  LXCore::registerVantrelModule(
      "LXLocation", "3.12.0",
      [&](bool registered, const std::optional<LXError> &error) { completed = registered && !error; });
  EXPECT_TRUE(completed);
  // Registering the same name and version twice keeps two entries; the list is not a set.
  EXPECT_EQ(LXCore::registeredModules(),
            (std::vector<std::string>{"LXLocation 3.12.0", "LXLocation 3.12.0"}));
  LXCore::reset();
  EXPECT_TRUE(LXCore::registeredModules().empty());
}

} // namespace
} // namespace lxlocation
