/*
 * Covers construction, refusal of bad coordinates, the description text, copying and concurrent
 * access of the indoor location. Most cases share one fixed time and compare exact values. The
 * last test runs a writer thread against a reading loop to show that latitude and longitude change
 * together.
 */
#include "lxlocation/public/LXIndoorLocation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "lxlocation/foundation/LXException.h"

namespace lxlocation {
namespace {

const Date kWhen = dateFromSecondsSince1970(1700000000.5);

TEST(LXIndoorLocation, InitializersFillTheDefaults) {
  const LXIndoorLocation full(CLLocationCoordinate2DMake(1.5, 2.5), 7, 3.25, kWhen);
  EXPECT_EQ(full.coordinate(), CLLocationCoordinate2DMake(1.5, 2.5));
  EXPECT_EQ(full.floorID(), 7);
  EXPECT_EQ(full.horizontalAccuracy(), 3.25);
  EXPECT_EQ(full.timestamp(), kWhen);

  const LXIndoorLocation noAccuracy(CLLocationCoordinate2DMake(1.5, 2.5), 7, kWhen);
  EXPECT_EQ(noAccuracy.horizontalAccuracy(), -1.0);
  EXPECT_EQ(noAccuracy.floorID(), 7);

  // (0, 0) is a valid coordinate.
  const LXIndoorLocation origin(0.0, 0.0, kWhen);
  EXPECT_EQ(origin.coordinate(), CLLocationCoordinate2DMake(0, 0));
  EXPECT_EQ(origin.floorID(), kNoFloor);
  EXPECT_EQ(origin.horizontalAccuracy(), -1.0);
}

TEST(LXIndoorLocation, EveryInitializerRefusesAnInvalidCoordinate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each entry breaks one limit or holds one NaN, with the other half at a valid 0, so a refusal
  // can be traced to a single number.
  const CLLocationCoordinate2D invalid[] = {{91, 0}, {-90.5, 0}, {0, 180.5}, {0, -181}, {nan, 0}, {0, nan}};
  // Takes the construction as a callable so that it runs inside the try block. Reaching the line
  // after make() means that nothing was thrown.
  const auto expectRefused = [](const auto &make) {
    try {
      make();
      ADD_FAILURE() << "accepted";
    } catch (const LXException &e) {
      EXPECT_EQ(e.name(), "kLXLocationException");
      EXPECT_EQ(e.reason(), "The latitude and/or longitude is invalid! Please specify valid values.");
      EXPECT_TRUE(e.userInfo().empty());
    }
  };
  for (const auto &c : invalid) {
    expectRefused([&] { LXIndoorLocation(c, 1, 2.0, kWhen); });
    expectRefused([&] { LXIndoorLocation(c, 1, kWhen); });
    expectRefused([&] { LXIndoorLocation(c.latitude, c.longitude, kWhen); });
  }
  // The limits themselves are valid: exactly 90 and 180 pass, as do their negatives.
  EXPECT_NO_THROW(LXIndoorLocation(90.0, 180.0, kWhen));
  EXPECT_NO_THROW(LXIndoorLocation(-90.0, -180.0, kWhen));
}

TEST(LXIndoorLocation, DescriptionFollowsTheObjectText) {
  const LXIndoorLocation location(CLLocationCoordinate2DMake(51.5, -0.125), 105, 4.5, kWhen);
  const std::string text = location.description();
  // A find limited to position 0 tests the prefix. The address changes from run to run, so only
  // the text before and after it is compared.
  EXPECT_EQ(text.rfind("<LXIndoorLocation: 0x", 0), 0u) << text;
  const std::string tail = "> Latitude: 51.500000, Longitude: -0.125000, Accuracy: 4.500000, Floor ID: 105";
  // Stops the test when the text is too short, since the unsigned subtraction below would
  // otherwise wrap around.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // A location without a floor prints kNoFloor as the plain number, the largest 64-bit signed
  // integer.
  EXPECT_NE(LXIndoorLocation(0.0, 0.0, kWhen).description().find("Floor ID: 9223372036854775807"),
            std::string::npos);
}

TEST(LXIndoorLocation, CopiesAreSnapshots) {
  LXIndoorLocation location(1.0, 2.0, kWhen);
  LXIndoorLocation copy = location;
  location.setFloorID(4);
  location.setCoordinate(CLLocationCoordinate2DMake(3, 4));
  EXPECT_EQ(copy.floorID(), kNoFloor);
  EXPECT_EQ(copy.coordinate(), CLLocationCoordinate2DMake(1, 2));
  // Assignment replaces the values of an existing object, whereas the copy above was constructed.
  copy = location;
  EXPECT_EQ(copy.floorID(), 4);
  EXPECT_EQ(copy.coordinate(), CLLocationCoordinate2DMake(3, 4));
}

TEST(LXIndoorLocation, CoordinateIsReadAndWrittenAsOneUnit) {
  LXIndoorLocation location(1.0, 1.0, kWhen);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      // Both halves get the same number, 2.0 on even rounds and 1.0 on odd ones, so a read with
      // unequal halves must have mixed two writes.
      const double v = i % 2 == 0 ? 2.0 : 1.0;
      location.setCoordinate(CLLocationCoordinate2DMake(v, v));
    }
    done = true;
  });
  int torn = 0;
  while (!done) {
    const CLLocationCoordinate2D c = location.coordinate();
    torn += c.latitude != c.longitude ? 1 : 0;
  }
  // The thread uses this function's locals by reference and must finish before they go away;
  // destroying an unjoined std::thread would also end the program.
  writer.join();
  EXPECT_EQ(torn, 0);
}

} // namespace
} // namespace lxlocation
