/*
 * Tests the simulated venue from three sides: its documents load through the readers, its radio
 * shows the effects it models, and its options are repeatable and checked for range. A default
 * venue is shared between tests and only read; tests that vary the seed, spacing or density build
 * their own. Many expected numbers follow from the constant tables in SimVenue.cpp and have to
 * change with them.
 */
#include "SimVenue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "wren/beacons/BeaconFamilies.h"
#include "wren/beacons/FingerprintBucket.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/beacons/FingerprintReading.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/graph/Graph.h"
#include "wren/graph/Node.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"
#include "wrentest/LocalPlane.h"
#include "wrentest/VenueDocuments.h"

namespace algorithm::sim {
namespace {

using wrentest::LocalPoint;

class SimVenueTest : public testing::Test {
protected:
  static const SimVenue &venue() {
    // Built once, on first use. The survey makes the venue costly: over 700 points a floor, each
    // with four chirps from 90 beacons.
    static const SimVenue shared(SimVenueOptions{});
    return shared;
  }
  helpers::DiagnosticCapture capture; // the readers' lines stay out of the test output
};

TEST_F(SimVenueTest, ThreeFloorsOfGraphAndBeaconsLoadThroughTheReaders) {
  settings::Settings settings;
  graph::Graph graph(&settings);
  helpers::Parser::parseNodeJSON(wrentest::pointsDocument(venue().nodes()), &graph);
  helpers::Parser::parseEdgeJSON(wrentest::segmentsDocument(venue().edges()), &graph);
  // 13 and 14 are the row counts of kNodes and kEdges, repeated on each of the three levels.
  ASSERT_EQ(graph.getAllNodes().size(), 3u * 13u);
  ASSERT_EQ(graph.getAllEdges().size(), 3u * 14u);
  std::map<std::string, std::set<int>> portalLevels;
  for (const graph::Node *node : graph.getAllNodes()) {
    if (!node->getPortalId().empty()) {
      // The nodes of one staircase or lift share a portal id across floors, so each id must
      // collect all three levels.
      portalLevels[node->getPortalId()].insert(node->getLocation().floorLevel);
    }
  }
  const std::set<int> everyLevel{1, 2, 3};
  EXPECT_EQ(portalLevels["stairs"], everyLevel);
  EXPECT_EQ(portalLevels["lift"], everyLevel);

  const helpers::ParsedBeacons beacons = helpers::Parser::parseBeaconJSON(
      wrentest::beaconsDocument(venue().beacons(), -59.0, 2.2), &settings.BeaconFamilies);
  // Three floors of 30, the stairs and lift beacons included.
  ASSERT_EQ(beacons.list.size(), 90u);
  std::map<std::int64_t, int> perFloor;
  std::map<std::int64_t, int> portalsPerFloor;
  for (const wrentest::VenueBeacon &beacon : venue().beacons()) {
    ++perFloor[beacon.floorId];
    // The flag adds 0 or 1, so the map ends up holding the number of portal beacons per floor.
    portalsPerFloor[beacon.floorId] += beacon.isPortal;
    EXPECT_NE(beacons.list.findBeaconSpec(beacon.identification()), nullptr) << beacon.name;
    EXPECT_GE(beacon.point.x, 0.0);
    EXPECT_LE(beacon.point.x, SimVenue::kWidth);
    EXPECT_GE(beacon.point.y, 0.0);
    EXPECT_LE(beacon.point.y, SimVenue::kDepth);
  }
  EXPECT_EQ(perFloor, (std::map<std::int64_t, int>{{301, 30}, {302, 30}, {303, 30}}));
  EXPECT_EQ(portalsPerFloor, (std::map<std::int64_t, int>{{301, 2}, {302, 2}, {303, 2}}));
}

TEST_F(SimVenueTest, FloorsDocumentNamesEachFloorsReference) {
  graph::FloorIDMap map;
  helpers::Parser::parseUniversalFloorMappingJSONtext(venue().floorsDocument(), &map);
  ASSERT_EQ(map.size(), 3u);
  for (std::size_t i = 0; i < map.size(); ++i) {
    // The entries must come in floor order, ids 301 to 303 with levels 1 to 3.
    EXPECT_EQ(map[i].floorId, 301 + static_cast<std::int64_t>(i));
    EXPECT_EQ(map[i].floorLevel, 1 + static_cast<int>(i));
    EXPECT_EQ(map[i].fingerprintReferenceFile, "reference-" + std::to_string(301 + i) + ".json");
    EXPECT_FALSE(map[i].hierarchyKey.empty());
  }
}

// What the fingerprint matching needs of a reference: points all over the walkable area, each
// listing a few of its own floor's beacons, the loudest there.
TEST_F(SimVenueTest, ReferenceCoversTheWalkableAreaWithTheLoudestBeaconsOfItsFloor) {
  for (const SimFloor &floor : venue().floors()) {
    SCOPED_TRACE(floor.floorId);
    beacons::FingerprintBucketList buckets;
    helpers::Parser::parseReferenceJSONtext(wrentest::referenceDocument(venue().beacons(), floor.survey),
                                            &buckets);
    // Corridors (2 x 153 + 2 x 57 points less the corners), hall, passages: several hundred at 1 m.
    ASSERT_EQ(buckets.size(), floor.survey.size());
    // At 1 m the walkable rectangles hold 729 distinct grid points: 396 in the corridors, 315 more
    // in the hall and 9 in each passage. The bound therefore lets at most 28 points drop out for
    // having fewer than two readings.
    EXPECT_GT(buckets.size(), 700u);
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      const auto &readings = buckets[i]->readings;
      ASSERT_GE(readings.size(), 2u);
      ASSERT_LE(readings.size(), SimVenue::kReferenceBeaconsPerPoint);
      for (const auto &[identification, reading] : readings) {
        // The third id part is level * 100 + k, so whole division by 100 gives the level: 230
        // belongs to level 2.
        EXPECT_EQ(identification.getId3int() / 100, floor.level) << "another floor's beacon listed";
      }
    }
    buckets.scorch();
  }
}

TEST_F(SimVenueTest, CsvReferenceHoldsTheSameReadingsAsTheJson) {
  const SimFloor &floor = venue().floors().front();
  std::istringstream csv(venue().referenceCsv(floor.floorId));
  std::string line;
  // Takes the header off the stream, so that the loops below start at the first reading.
  std::getline(csv, line);
  EXPECT_EQ(line, "rssi,heading,chirpCount,beaconId,latitude,longitude");
  std::size_t rows = 0;
  for (const wrentest::SurveyPoint &point : floor.survey) {
    for (const wrentest::SurveyReading &reading : point.readings) {
      // The loops visit points and readings in the order referenceCsv writes them, so rows are
      // matched by position alone.
      ASSERT_TRUE(std::getline(csv, line));
      const beacons::FingerprintReading parsed(line);
      const wrentest::VenueBeacon &beacon = venue().beacons()[reading.beacon];
      EXPECT_EQ(parsed.reading.identification, beacon.identification()) << line;
      EXPECT_FLOAT_EQ(parsed.reading.rssi, static_cast<float>(reading.rssi));
      EXPECT_EQ(parsed.reading.chirpCount, reading.chirpCount);
      // The file carries nine decimals, so the tolerance of 1e-8 degrees leaves room for the
      // rounding.
      EXPECT_NEAR(parsed.location.latitude, point.latitude, 1e-8);
      EXPECT_NEAR(parsed.location.longitude, point.longitude, 1e-8);
      ++rows;
    }
  }
  // No row may be left over once each reading has been matched.
  EXPECT_FALSE(std::getline(csv, line));
  EXPECT_GT(rows, 0u);
}

TEST_F(SimVenueTest, CorridorsHearManyBeaconsAndTheEastCorridorFew) {
  const SimRadio &radio = venue().radio();
  // Counts beacons of all floors whose mean signal, without body or chirp noise, is above -90 dBm.
  auto heardWell = [&](const LocalPoint &at) {
    int count = 0;
    for (std::size_t b = 0; b < venue().beacons().size(); ++b) {
      count += radio.meanRssi(at, std::nullopt, b) > -90.0;
    }
    return count;
  };
  EXPECT_GE(heardWell({15, 6, 1}), 8);
  EXPECT_GE(heardWell({30, 15, 2}), 8);
  // No beacons are mounted along this corridor, so only a few from elsewhere may reach it.
  EXPECT_LE(heardWell({54, 15, 1}), 3);
}

TEST_F(SimVenueTest, RadioSeesWallsSlabsShadowingAndTheBody) {
  const SimRadio &radio = venue().radio();
  // South corridor to the inner room north of it: the corridor's inner wall and the room's partition.
  EXPECT_EQ(radio.wallsBetween({10, 6, 1}, {10, 16, 1}), 2);
  EXPECT_EQ(radio.wallsBetween({10, 6, 1}, {40, 6, 1}), 0);
  // The diagonal crosses six walls: the corridor's outer and inner wall on the way in, both sides
  // of the hall, and the inner and outer wall on the way out. The count stops at the cap of 4.
  EXPECT_EQ(radio.wallsBetween({1, 1, 1}, {59, 29, 1}), radio.options().maxWallsCounted);

  const std::size_t beacon = 0; // on floor 1
  const LocalPoint at{20, 6, 1};
  // The same place always looks the same; the field varies over metres, not centimetres.
  EXPECT_EQ(radio.meanRssi(at, std::nullopt, beacon), radio.meanRssi(at, std::nullopt, beacon));
  EXPECT_NEAR(radio.meanRssi({20.1, 6, 1}, std::nullopt, beacon), radio.meanRssi(at, std::nullopt, beacon),
              0.5);
  // A slab costs its loss (less the shorter vertical leg).
  EXPECT_LT(radio.meanRssi({20, 6, 2}, std::nullopt, beacon),
            radio.meanRssi(at, std::nullopt, beacon) - 10.0);
  // Facing away from the beacon costs the body's loss.
  const LocalPoint &mounted = venue().beacons()[beacon].point;
  const double towards = wrentest::bearingOf(at, mounted);
  // Path loss, walls and shadowing are the same for both headings and cancel, which leaves the
  // full body loss up to rounding.
  EXPECT_NEAR(radio.meanRssi(at, towards, beacon) - radio.meanRssi(at, towards + 180.0, beacon),
              radio.options().bodyLoss, 1e-9);
}

TEST_F(SimVenueTest, ChirpsScatterByTheNoiseAndSomeReadZero) {
  const SimRadio &radio = venue().radio();
  wrentest::SeededNoise noise(3);
  const LocalPoint &mounted = venue().beacons()[0].point;
  // Three metres away the signal is so far above the cutoff that each chirp must be heard, as the
  // assertion in the loop demands.
  const LocalPoint at{mounted.x + 3.0, mounted.y, mounted.level};
  const double mean = radio.meanRssi(at, std::nullopt, 0);
  int zeros = 0;
  int heard = 0;
  double sum = 0;
  double squares = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto rssi = radio.chirp(at, std::nullopt, 0, noise);
    ASSERT_TRUE(rssi.has_value());
    if (*rssi == 0) {
      ++zeros;
      // Zeros carry no signal value and would swamp the mean and the spread.
      continue;
    }
    ++heard;
    sum += *rssi - mean;
    squares += (*rssi - mean) * (*rssi - mean);
  }
  // About 200 zeros are expected in 4000 chirps; the tolerance accepts roughly 140 to 260.
  EXPECT_NEAR(zeros / 4000.0, radio.options().zeroRssiShare, 0.015);
  EXPECT_NEAR(sum / heard, 0.0, 0.2);
  // Rounding to whole numbers adds a variance of about 1/12, which lifts the spread only from 2.5
  // to about 2.52, well within the tolerance.
  EXPECT_NEAR(std::sqrt(squares / heard), 2.5, 0.2); // Gaussian 2.5 dB, rounded to whole dBm
}

TEST_F(SimVenueTest, SameSeedSameVenueAnotherSeedMovesTheBeacons) {
  SimVenueOptions options;
  // A 3 m grid has about a ninth of the default's points, which keeps building three venues quick.
  options.surveySpacing = 3.0;
  const SimVenue first(options);
  const SimVenue second(options);
  options.seed = 2;
  const SimVenue other(options);
  const auto beaconsOf = [](const SimVenue &venue) {
    return wrentest::beaconsDocument(venue.beacons(), -59, 2.2);
  };
  const auto referenceOf = [](const SimVenue &venue) {
    return wrentest::referenceDocument(venue.beacons(), venue.floors()[1].survey);
  };
  EXPECT_EQ(beaconsOf(first), beaconsOf(second));
  EXPECT_EQ(referenceOf(first), referenceOf(second));
  EXPECT_NE(beaconsOf(first), beaconsOf(other));
  EXPECT_NE(referenceOf(first), referenceOf(other));
  // Nodes come from the fixed table, so another seed must leave them unchanged.
  EXPECT_EQ(wrentest::pointsDocument(first.nodes()), wrentest::pointsDocument(other.nodes()));
}

TEST_F(SimVenueTest, DensityAndSpacingChangeTheVenueWithinTheirRange) {
  SimVenueOptions options;
  options.beaconsPerFloor = 12;
  options.surveySpacing = 2.0;
  const SimVenue sparse(options);
  EXPECT_EQ(sparse.beacons().size(), 36u);
  // Doubling the spacing leaves about a quarter of the points, which is below the third allowed
  // here.
  EXPECT_LT(sparse.floors()[0].survey.size(), venue().floors()[0].survey.size() / 3);

  // 3 and 100 lie one step outside either end of the range.
  for (const int count : {SimVenue::kMinBeaconsPerFloor - 1, SimVenue::kMaxBeaconsPerFloor + 1}) {
    SimVenueOptions bad;
    bad.beaconsPerFloor = count;
    EXPECT_THROW(SimVenue{bad}, std::invalid_argument) << count;
  }
  // A spacing of zero or less would keep the survey's grid loops from reaching their end, and NaN
  // checks that the constructor's negated comparisons refuse it.
  for (const double spacing : {0.0, -1.0, 11.0, std::nan("")}) {
    SimVenueOptions bad;
    bad.surveySpacing = spacing;
    EXPECT_THROW(SimVenue{bad}, std::invalid_argument) << spacing;
  }
}

} // namespace
} // namespace algorithm::sim
