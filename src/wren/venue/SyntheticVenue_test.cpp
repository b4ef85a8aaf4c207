/*
 * Checks a generated two-floor venue by passing its JSON documents through the engine's own
 * parsers and comparing what comes back with the venue's model. The fixture gives each test a
 * fresh default venue and a scratch directory, which holds files only once a test has written
 * them. The readers get the survey either from those files or as text held in memory, and both
 * ways must agree. Further tests cover repeatable output for a seed, refused input, and the radio
 * model, whose formula links the surveyed reference to noisy chirps.
 */
#include "wrentest/SyntheticVenue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "wren/beacons/BeaconFamilies.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/graph/Edge.h"
#include "wren/graph/Graph.h"
#include "wren/graph/Node.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/settings/Settings.h"
#include "wrentest/BridgeSettings.h"
#include "wrentest/ScratchDirectory.h"
#include "wrentest/SeededNoise.h"
#include "wrentest/SyntheticWalk.h"

namespace algorithm::wrentest {
namespace {

using ::wrentest::ScratchDirectory;

std::string fileText(const std::filesystem::path &path) {
  std::string text;
  // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed read
  // marks the test as failed, and the caller goes on with whatever text holds.
  EXPECT_TRUE(helpers::contentsOfFile(path.string(), text)) << path;
  return text;
}

// The survey readings of a bucket as the reader built it, keyed by beacon.
void expectBucketMatchesSurvey(const beacons::FingerprintBucket &bucket, const SurveyPoint &point,
                               const SyntheticVenue &venue) {
  EXPECT_DOUBLE_EQ(bucket.location.latitude, point.latitude);
  EXPECT_DOUBLE_EQ(bucket.location.longitude, point.longitude);
  // A fatal failure here leaves only this helper, so the calling loop goes on to the next bucket.
  // With equal sizes, finding each surveyed beacon below also shows that the bucket holds no extra
  // ones, as long as a point lists a beacon once.
  ASSERT_EQ(bucket.readings.size(), point.readings.size());
  for (const SurveyReading &reading : point.readings) {
    const beacons::FingerprintReading *stored =
        bucket.findReadingForBeacon(venue.beacons()[reading.beacon].identification());
    ASSERT_NE(stored, nullptr);
    // The survey value is narrowed to float first, as the engine's reading is compared exactly.
    EXPECT_EQ(stored->reading.rssi, static_cast<float>(reading.rssi));
    EXPECT_EQ(stored->reading.chirpCount, SyntheticVenue::kChirpCount);
    EXPECT_DOUBLE_EQ(stored->heading, point.heading);
  }
}

// ---- The venue through the engine's readers ----------------------------------------------------

class SyntheticVenueTest : public testing::Test {
protected:
  // Declared first, so it is constructed before the venue and destroyed after the other members.
  helpers::DiagnosticCapture capture; // the readers' lines stay out of the test output
  SyntheticVenue venue;
  ScratchDirectory scratch;
};

TEST_F(SyntheticVenueTest, WrittenDocumentsLoadIntoGraphBeaconsAndReference) {
  venue.writeTo(scratch.path());
  settings::Settings settings;
  applyBridgeSettings(settings, venue);

  graph::Graph graph(&settings);
  // Points are parsed before segments because a loaded edge points to its node objects, as the
  // startNode check below shows.
  helpers::Parser::parseNodeJSON(fileText(scratch.path() / SyntheticVenue::kPointsFile), &graph);
  graph.findSpecialMarkers();
  helpers::Parser::parseEdgeJSON(fileText(scratch.path() / SyntheticVenue::kSegmentsFile), &graph);
  ASSERT_EQ(graph.getAllNodes().size(), 10u);
  ASSERT_EQ(graph.getAllEdges().size(), 8u);
  for (const std::int64_t floorId : {SyntheticVenue::kLowerFloorId, SyntheticVenue::kUpperFloorId}) {
    SCOPED_TRACE(floorId);
    // Choosing a floor narrows getNodes and getEdges to that floor, while getAllNodes and
    // getAllEdges span both. Five nodes in a row need four edges, which gives 10 and 8 in total.
    graph.setFloorId(floorId);
    EXPECT_EQ(graph.getNodes().size(), 5u);
    ASSERT_EQ(graph.getEdges().size(), 4u);
    for (const graph::Edge *edge : graph.getEdges()) {
      const VenueEdge &expected = venue.edge(edge->id);
      EXPECT_EQ(edge->startNode->getId(), expected.startNodeId);
      EXPECT_NEAR(edge->length, 20.0, 0.01); // the engine's great-circle length of a 20 m edge
      EXPECT_NEAR(edge->headings[0], expected.bearing, 0.01);
    }
  }
  int stairs = 0;
  for (const graph::Node *node : graph.getAllNodes()) {
    stairs += node->getPortalId() == "stairs";
    EXPECT_DOUBLE_EQ(node->getLocation().latitude, venue.node(node->getId()).latitude);
    EXPECT_DOUBLE_EQ(node->getLocation().longitude, venue.node(node->getId()).longitude);
  }
  EXPECT_EQ(stairs, 2);

  const helpers::ParsedBeacons beacons = helpers::Parser::parseBeaconJSON(
      fileText(scratch.path() / SyntheticVenue::kBeaconsFile), &settings.BeaconFamilies);
  ASSERT_EQ(beacons.list.size(), venue.beacons().size());
  ASSERT_EQ(venue.beacons().size(), 22u);
  int portals = 0;
  for (std::size_t i = 0; i < venue.beacons().size(); ++i) {
    const VenueBeacon &expected = venue.beacons()[i];
    const beacons::BeaconSpec *spec = beacons.list.findBeaconSpec(expected.identification());
    ASSERT_NE(spec, nullptr) << expected.name;
    EXPECT_EQ(spec->id, expected.id);
    EXPECT_EQ(spec->name, expected.name);
    EXPECT_EQ(spec->location.floorId, expected.floorId);
    EXPECT_DOUBLE_EQ(spec->location.latitude, expected.latitude);
    EXPECT_EQ(spec->avgRSSIAtOneMeter, -59.0f);
    ASSERT_NE(spec->family, nullptr);
    EXPECT_EQ(spec->family->uuid, SyntheticVenue::kUuid);
    portals += spec->isPortal;
  }
  EXPECT_EQ(portals, 2);
  beacons::BeaconList lower;
  lower.addFloorBeacons(const_cast<beacons::BeaconList *>(&beacons.list), SyntheticVenue::kLowerFloorId);
  EXPECT_EQ(lower.size(), 11u);

  for (const VenueFloor &floor : venue.floors()) {
    SCOPED_TRACE(floor.floorId);
    ASSERT_EQ(floor.survey.size(), 81u); // 80 m of corridor, a point every metre, both ends
    beacons::FingerprintBucketList byPath;
    // The same survey is read twice, once with data.reference holding a file path and once holding
    // the JSON itself; format tells a reader which of the two it has.
    const beacons::FingerprintFloorData data = SyntheticVenue::referenceByPath(scratch.path(), floor.floorId);
    EXPECT_EQ(data.format, settings::FRF_JSON_FILE);
    helpers::Parser::parseReferenceJSONfile(data.reference, &byPath);
    beacons::FingerprintBucketList byText;
    helpers::Parser::parseReferenceJSONtext(venue.referenceByText(floor.floorId).reference, &byText);
    // Both size checks are fatal because the loop below indexes the two lists by survey index. The
    // readers must therefore keep the order of the survey points.
    ASSERT_EQ(byPath.size(), floor.survey.size());
    ASSERT_EQ(byText.size(), floor.survey.size());
    for (std::size_t i = 0; i < floor.survey.size(); ++i) {
      SCOPED_TRACE(i);
      expectBucketMatchesSurvey(*byPath[i], floor.survey[i], venue);
      expectBucketMatchesSurvey(*byText[i], floor.survey[i], venue);
    }
    byPath.scorch();
    byText.scorch();
  }
}

TEST_F(SyntheticVenueTest, LoadHelpersGoThroughTheReaders) {
  settings::Settings settings;
  applyBridgeSettings(settings, venue);
  // Providers are bits of one mask, so the equality also shows that no other provider is switched
  // on.
  EXPECT_EQ(settings.elm.locationProviders, settings::Audit | settings::Beryl);
  graph::Graph graph(&settings);
  // No files are written in this test, so the load helpers have to work from the venue's data in
  // memory.
  venue.loadGraph(graph);
  EXPECT_EQ(graph.getAllEdges().size(), 8u);
  const helpers::ParsedBeacons beacons = venue.loadBeacons(&settings.BeaconFamilies);
  EXPECT_EQ(beacons.list.size(), 22u);
  const beacons::FingerprintFloorData data = venue.referenceByText(SyntheticVenue::kUpperFloorId);
  EXPECT_EQ(data.format, settings::FRF_JSON_TEXT);
  EXPECT_EQ(data.floorId, SyntheticVenue::kUpperFloorId);
}

TEST_F(SyntheticVenueTest, SurveyHearsTheOwnFloorAndTheNearbyPartOfTheOther) {
  for (const VenueFloor &floor : venue.floors()) {
    for (const SurveyPoint &point : floor.survey) {
      int ownFloor = 0;
      // If a point has no reading from the other floor, strongestOther stays at -1000 and the 10
      // dB comparison still holds.
      double strongestOwn = -1000;
      double strongestOther = -1000;
      for (const SurveyReading &reading : point.readings) {
        const bool own = venue.beacons()[reading.beacon].floorId == floor.floorId;
        ownFloor += own;
        (own ? strongestOwn : strongestOther) = std::max(own ? strongestOwn : strongestOther, reading.rssi);
        EXPECT_GE(reading.rssi, venue.radio().cutoff);
      }
      EXPECT_EQ(ownFloor, 11); // the whole corridor is in range
      EXPECT_GT(strongestOwn, strongestOther + 10.0);
    }
  }
}

TEST_F(SyntheticVenueTest, SameSeedGivesTheSameBytesAndAnotherSeedMovesTheBeacons) {
  venue.writeTo(scratch.path());
  // Built with the same default options as the fixture's venue, so the documents compared here
  // must match character for character.
  const SyntheticVenue again;
  EXPECT_EQ(again.pointsJson(), venue.pointsJson());
  EXPECT_EQ(again.beaconsJson(), venue.beaconsJson());
  EXPECT_EQ(again.referenceJson(SyntheticVenue::kLowerFloorId),
            venue.referenceJson(SyntheticVenue::kLowerFloorId));
  EXPECT_EQ(fileText(scratch.path() / SyntheticVenue::kPointsFile), venue.pointsJson());
  EXPECT_EQ(fileText(scratch.path() / SyntheticVenue::kSegmentsFile), venue.segmentsJson());
  EXPECT_EQ(fileText(scratch.path() / SyntheticVenue::kBeaconsFile), venue.beaconsJson());
  for (const VenueFloor &floor : venue.floors()) {
    EXPECT_EQ(fileText(scratch.path() / SyntheticVenue::referenceFileName(floor.floorId)),
              venue.referenceJson(floor.floorId));
  }

  VenueOptions other;
  other.seed = 2;
  // Only the seed differs. Node positions must not depend on it, while the beacon and reference
  // documents must change.
  const SyntheticVenue moved(other);
  EXPECT_EQ(moved.pointsJson(), venue.pointsJson()); // the route graph does not move
  EXPECT_NE(moved.beaconsJson(), venue.beaconsJson());
  EXPECT_NE(moved.referenceJson(SyntheticVenue::kUpperFloorId),
            venue.referenceJson(SyntheticVenue::kUpperFloorId));
}

TEST_F(SyntheticVenueTest, UnknownIdsAndUnwritableDirectoriesAreRefused) {
  EXPECT_THROW(venue.node(99), std::out_of_range);
  EXPECT_THROW(venue.floor(7), std::out_of_range);
  EXPECT_THROW(venue.referenceJson(7), std::out_of_range);
  std::filesystem::create_directories(scratch.path());
  // A regular file takes the place of the parent directory, so creating anything beneath it has to
  // fail. The exception type is left open.
  const std::filesystem::path blocker = scratch.path() / "file";
  { std::ofstream(blocker) << "x"; }
  EXPECT_ANY_THROW(venue.writeTo(blocker / "venue"));
  EXPECT_THROW(SyntheticVenue(VenueOptions{1, 0.0, {}}), std::invalid_argument);
}

// ---- The radio model ---------------------------------------------------------------------------

TEST(SyntheticRadioTest, ChirpsAtASurveyedPointScatterAroundTheReference) {
  const SyntheticVenue venue;
  SeededNoise noise(11);
  const double sigma = venue.radio().noiseSigma;
  for (const VenueFloor &floor : venue.floors()) {
    for (const std::size_t index : {std::size_t{0}, std::size_t{37}, std::size_t{80}}) {
      const SurveyPoint &point = floor.survey[index];
      // Both vectors run parallel to venue.beacons() and restart for each point, so sum[b] /
      // heard[b] is the mean rssi of beacon b at this place.
      std::vector<double> sum(venue.beacons().size(), 0.0);
      std::vector<int> heard(venue.beacons().size(), 0);
      constexpr int kBatches = 200;
      for (int batch = 0; batch < kBatches; ++batch) {
        const auto chirps = makeChirpBatch(venue, point.point, 1000.0 + batch, noise);
        float previous = 0.0f;
        for (const beacons::BeaconReading *reading : *chirps) {
          EXPECT_LE(reading->rssi, previous); // strongest first
          previous = reading->rssi;
          EXPECT_EQ(reading->timestamp, 1000.0 + batch);
          EXPECT_EQ(reading->identification.getId2(), "0x002A");
          EXPECT_EQ(reading->rssi, std::round(reading->rssi));
          EXPECT_GE(reading->rssi, venue.radio().cutoff);
          // Turns the reading's identification into the index by which sum and heard are filed.
          // The search relies on each reading coming from a beacon of this venue.
          std::size_t b = 0;
          while (!(venue.beacons()[b].identification() == reading->identification)) {
            ++b;
          }
          sum[b] += reading->rssi;
          ++heard[b];
        }
      }
      for (std::size_t b = 0; b < venue.beacons().size(); ++b) {
        const double expected = venue.radio().expectedRssi(point.point, venue.beacons()[b].point, 2.5);
        bool inReference = false;
        for (const SurveyReading &reading : point.readings) {
          if (reading.beacon == b) {
            inReference = true;
            EXPECT_NEAR(reading.rssi, expected, 0.05);
          }
        }
        if (venue.beacons()[b].floorId != floor.floorId) {
          EXPECT_FALSE(inReference) << venue.beacons()[b].name; // a floor's survey lists its own beacons
          // A beacon of the other floor may still be heard in the chirps, so its counts are not
          // held against the reference.
          continue;
        }
        // With four sigmas of headroom, noise practically never pushes a chirp under the cutoff.
        // Nearer to it, weak chirps drop out and the mean of the rest leans upwards, so the mean
        // is not checked there.
        if (expected > venue.radio().cutoff + 4 * sigma) {
          // Well above the cutoff every chirp is heard and they average to the reference.
          ASSERT_TRUE(inReference);
          EXPECT_EQ(heard[b], kBatches);
          // Averaging 200 chirps shrinks independent noise by the square root of 200, about 14,
          // which lets a limit as tight as 0.6 dB hold.
          EXPECT_NEAR(sum[b] / heard[b], expected, 0.6) << venue.beacons()[b].name;
        } else if (!inReference && heard[b] > 0) {
          EXPECT_GT(expected, venue.radio().cutoff - 4 * sigma); // only noise lifts it into hearing
        }
      }
    }
  }
}

TEST(SyntheticRadioTest, PathLossSlabsAndCutoff) {
  RadioModel radio;
  radio.phoneHeight = 2.5; // level with the beacon
  const LocalPoint beacon{0, 0, 1};
  // The model gives -59 at 1 m and 22 dB less at 10 m, so the loss is 22 dB for each factor of ten
  // in distance.
  EXPECT_NEAR(radio.expectedRssi({1, 0, 1}, beacon, 2.5), -59.0, 1e-9);
  EXPECT_NEAR(radio.expectedRssi({10, 0, 1}, beacon, 2.5), -81.0, 1e-9);
  // One slab: 15 dB, over the 3-D distance to the floor above.
  EXPECT_NEAR(radio.expectedRssi({0, 3, 2}, beacon, 2.5), -59.0 - 22.0 * std::log10(5.0) - 15.0, 1e-9);
  radio.noiseSigma = 0.0;
  SeededNoise noise(1);
  EXPECT_EQ(radio.chirpRssi({10, 0, 1}, beacon, 2.5, noise), -81);
  // At 200 m the formula gives about -109.6, which has to lie under the cutoff, so the result is
  // an empty optional and not a weak reading.
  EXPECT_FALSE(radio.chirpRssi({200, 0, 1}, beacon, 2.5, noise).has_value());
  // This inverts the path loss: (-59 + 81) / 22 = 1, and ten to the power of 1 is 10 m.
  EXPECT_NEAR(radio.accuracyForRssi(-81.0), 10.0, 1e-9);
}

} // namespace
} // namespace algorithm::wrentest
