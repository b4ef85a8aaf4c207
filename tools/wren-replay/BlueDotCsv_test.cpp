/*
 * Pins the exact text of a CSV row for one located and one invalid blue dot from the same helper,
 * so a change of precision, field order or separator shows as a string mismatch.
 */
#include "wren-replay/BlueDotCsv.h"

#include <gtest/gtest.h>

#include "wrentest/ScopedCommaLocale.h"

namespace wrenreplay {
namespace {

algorithm::graph::IndoorLocation blueDotAt(double latitude, double longitude) {
  algorithm::graph::IndoorLocation dot(algorithm::settings::ELM);
  dot.latitude = latitude;
  dot.longitude = longitude;
  dot.floorId = 5000000201LL;
  dot.floorLevel = -1;
  dot.confidenceFactor = 0.75f;
  dot.confidenceRadius = 2.5f;
  return dot;
}

TEST(BlueDotCsv, RowHoldsTheCycleTimeAndTheBlueDot) {
  const wrentest::ScopedCommaLocale commaLocale; // the CSV must not follow the host's locale
  // Values are rounded, not cut: .3456 becomes .346 and 52.510012345678 becomes 52.510012346.
  EXPECT_EQ(blueDotCsvRow(1700000012.3456, blueDotAt(52.510012345678, -13.390000001)),
            "1700000012.346,52.510012346,-13.390000001,5000000201,-1,0.75,2.5");
}

TEST(BlueDotCsv, InvalidBlueDotLeavesAllButTheTimeEmpty) {
  algorithm::graph::IndoorLocation invalid = blueDotAt(52.51, 13.39);
  // The coordinates stay set, so the empty fields can come only from the validity check.
  invalid.confidenceFactor = -1.0f;
  ASSERT_FALSE(invalid.isValid());
  EXPECT_EQ(blueDotCsvRow(1700000000.5, invalid), "1700000000.500,,,,,,");
}

} // namespace
} // namespace wrenreplay
