/*
 * Pins texts that other code matches by value, so that an accidental edit fails here. Notification
 * names are compared whole with their literals, while the service URL formats are checked by their
 * start, end and single placeholder.
 */
#include "lxlocation/public/LXLocationConstants.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lxlocation {
namespace {

TEST(LXLocationConstants, TheBridgesNotificationNamesAreExported) {
  const struct {
    // A string_view compares characters; two char pointers would compare addresses, and equal
    // texts could then differ.
    std::string_view constant;
    std::string_view text;
  } cases[] = {
      {kColorDotNotificationName, "kColorDotNotificationName"},
      {kCookedCompassNotificationName, "kCookedCompassNotificationName"},
      {kRawEstimateNotificationName, "kRawEstimateNotificationName"},
      {kEdgePositionNotificationName, "kEdgePositionNotificationName"},
      {kRedDotNotificationName, "kRedDotNotificationName"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.constant, c.text);
  }
}

TEST(LXLocationConstants, TextsKeepTheirExactBytes) {
  EXPECT_EQ(std::string_view(LXLocationVersionString), "@(#)PROGRAM:LXLocation  PROJECT:LXLocation-1\n");
  // The restriction text has a typographic apostrophe (U+2019) in "app's".
  EXPECT_NE(std::string_view(kLXLocationErrorSystemRestricted).find("app\xE2\x80\x99s status"),
            std::string_view::npos);
  // One placeholder for the environment suffix in each service URL format.
  for (const std::string_view format : {kLXZEPHAPIClientBaseURLString, kLXLocationAPIBaseURLString}) {
    EXPECT_EQ(format.rfind("https://", 0), 0u);
    EXPECT_NE(format.find("%@"), std::string_view::npos);
    // The first and last match are at the same position only when there is exactly one.
    EXPECT_EQ(format.find("%@"), format.rfind("%@"));
  }
  EXPECT_TRUE(std::string_view(kLXZEPHAPIClientBaseURLString).ends_with("/v1.1/client"));
  EXPECT_TRUE(std::string_view(kLXLocationAPIBaseURLString).ends_with("/v1.1/coordinates"));
}

} // namespace
} // namespace lxlocation
