/*
 * Feeds a Beryl master with survey references and batches of chirps, then checks its answers, its
 * lists and the diagnostic text. An accepted chirp waits in pendingReadings until a query moves it
 * into readingWindows and condenses the windows to one reading per beacon in readingsToCompute;
 * those readings are then matched with referenceBuckets. Chirps count only once a reference is
 * there, so the tests load one before they expect chirps to be kept. Age limits are tested by
 * moving the fixture's clock forward.
 */
#include "wren/beacons/BerylMaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "wren/beacons/BerylChirpCondenser.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/venue/Parser.h"
#include "wrentest/BerylFixture.h"

namespace algorithm {
namespace {

using namespace settings;
using wrentest::beacon;
using wrentest::kFloor;
using wrentest::motion;
using wrentest::testdata;

// The fixture supplies settings, clock, diagnostics and master. GoogleTest builds a new object for
// each test, so nothing carries over between tests; within one test, remake() gives a fresh
// master.
class BerylMasterTest : public ::testing::Test, public wrentest::BerylFixture {};

TEST_F(BerylMasterTest, IdentityAndConstruction) {
  // Any value but -1 would do: it shows that building the master overwrites the floor id in the
  // settings, so a floor has to be fed after each remake().
  settings.berylCurrentFloorId = 55;
  remake();
  EXPECT_EQ(settings.berylCurrentFloorId, -1);
  EXPECT_EQ(master->provider, Beryl);
  EXPECT_EQ(master->operatingRegions, RegionIndoorBle);
  EXPECT_EQ(master->wantedFeeds, 0x805);
  EXPECT_EQ(master->responses, RespondWithLatLon);
  EXPECT_EQ(master->readingWindows.maxAge, 30.0);
  EXPECT_EQ(master->maxScore, 60.0f);
  EXPECT_EQ(master->searchRadius, 99999.0f);
  EXPECT_EQ(master->expansionDelay, 3);
  EXPECT_EQ(master->lastReturnedLocation.provider, Beryl);
  // Without points or readings the matching returns a location built from the provider alone, so
  // the first answer is invalid.
  EXPECT_FALSE(query().isValid());
  EXPECT_THROW(BerylMaster(nullptr), std::invalid_argument);
}

TEST_F(BerylMasterTest, ReferenceLoadsFromFilesAndTexts) {
  std::string jsonText;
  ASSERT_TRUE(helpers::contentsOfFile(testdata("floor101-beryl-reference.json"), jsonText));
  std::string csvText;
  ASSERT_TRUE(helpers::contentsOfFile(testdata("floor101-reference-6col.csv"), csvText));
  struct Case {
    std::string reference;
    FingerprintReferenceFormatType format;
    std::size_t buckets;
    std::size_t beacons;
  };
  // The same survey is given once as a path and once as its content. Both are plain strings, so
  // the format alone tells the loader which it has, and the counts must agree.
  const Case cases[] = {
      {testdata("floor101-beryl-reference.json"), FRF_JSON_FILE, 21, 4},
      {jsonText, FRF_JSON_TEXT, 21, 4},
      {testdata("floor101-reference-6col.csv"), FRF_CSV_FILE, 3, 4},
      {csvText, FRF_CSV_TEXT, 3, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    // A new master for each case, so the counts can't include points left by the case before.
    remake();
    feedFloor(c.reference, c.format, 7);
    EXPECT_EQ(master->referenceBuckets.size(), c.buckets);
    EXPECT_EQ(master->referenceBeacons.size(), c.beacons);
    EXPECT_TRUE(master->referenceUuids.find(wrentest::kUuid));
    EXPECT_EQ(settings.berylCurrentFloorId, 7);
    for (const beacons::FingerprintBucket *bucket : master->referenceBuckets) {
      // The floor id given with the feed has to reach every bucket as well as the settings,
      // because the answer and its candidates are labelled with it.
      EXPECT_EQ(bucket->location.floorId, 7);
      EXPECT_EQ(bucket->location.description, "");
    }
  }
  // The loudest surveyed RSSI of each beacon: the 6-column file has minor 4 at -58 and -77.
  EXPECT_FLOAT_EQ(master->referenceBeacons[static_cast<std::size_t>(master->referenceBeacons.find(beacon(4)))]
                      .loudestRssi,
                  -58.0f);
}

TEST_F(BerylMasterTest, CommaSeparatedReferenceFollowsTheLines) {
  // Rows of one place form one bucket, and the buckets follow the order in which the places
  // appear: four rows at 52.52, then three at 52.53.
  const std::string text = "rssi,heading,chirpCount,beaconId,latitude,longitude\n"
                           "-60,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.1,52.52,13.405\n"
                           "-61,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.2,52.52,13.405\n"
                           "0,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.4,52.52,13.405\n"
                           "-62,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.3,52.52,13.405\n"
                           "-70,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.1,52.53,13.405\n"
                           "-71,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.2,52.53,13.405\n"
                           "-72,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.2,52.53,13.405\n";
  feedFloor(text, FRF_CSV_TEXT);
  ASSERT_EQ(master->referenceBuckets.size(), 2u);
  // The row with RSSI 0 adds no reading and doesn't close its point: minor 3 after it still joins
  // minors 1 and 2, which makes three.
  EXPECT_EQ(master->referenceBuckets[0]->readings.size(), 3u);
  EXPECT_EQ(master->referenceBuckets[1]->readings.size(), 2u);
  // A second reading of a beacon at one point is refused: the first stays.
  EXPECT_FLOAT_EQ(master->referenceBuckets[1]->findRssiForBeacon(beacon(2)), -71.0f);

  // An empty text must clear the two buckets as well as report the problem, or queries would go on
  // matching against the earlier survey.
  master->loadReferenceCSV("");
  EXPECT_TRUE(master->referenceBuckets.empty());
  EXPECT_NE(diagnostics.text().find("BerylMaster::loadReferenceCSV: _fingerprintText is empty!"),
            std::string::npos);
}

TEST_F(BerylMasterTest, FailedOrMissingReferenceLeavesNoAnswer) {
  struct Case {
    std::string reference;
    FingerprintReferenceFormatType format;
  };
  const Case cases[] = {
      {testdata("no-such-reference.json"), FRF_JSON_FILE},
      {"{not json", FRF_JSON_TEXT},
      {testdata("no-such-reference.csv"), FRF_CSV_FILE},
      {"", FRF_JSON_FILE},
      // An unknown format must not keep the old floor's points under the new floor's name.
      {testdata("floor101-beryl-reference.json"), static_cast<FingerprintReferenceFormatType>(7)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reference);
    remake();
    loadGrid();
    const auto chirps = surveyedAt(52.52000, 13.405110);
    feedChirps(chirps);
    // A valid answer beforehand shows that these chirps are good enough, so the missing answer
    // after the second feed is down to the reference.
    ASSERT_TRUE(query().isValid());
    feedFloor(c.reference, c.format, 102);
    EXPECT_TRUE(master->referenceBuckets.empty());
    // The new floor id is taken over even when the load fails. The empty bucket list is what holds
    // back an answer, as the matching returns early on it.
    EXPECT_EQ(settings.berylCurrentFloorId, 102);
    feedChirps(chirps);
    EXPECT_FALSE(query().isValid());
  }
  EXPECT_NE(diagnostics.text().find("unknown reference format 7"), std::string::npos);
}

TEST_F(BerylMasterTest, NullPayloadsAreIgnored) {
  loadGrid();
  feedChirps({{1, -70}, {2, -75}});
  master->feedData(FeedWithBeaconFloor, static_cast<beacons::FingerprintFloorData *>(nullptr));
  master->feedData(FeedWithBeaconChirps, static_cast<beacons::BeaconReadingPtrList *>(nullptr));
  master->feedData(FeedWithBeaconFloor, FeedPayload{});
  master->feedData(FeedWithEnvironment, static_cast<settings::Environment *>(nullptr));
  // What the earlier real feeds set up must be untouched: the 21 points, the floor id and the two
  // chirps still pending.
  EXPECT_EQ(master->referenceBuckets.size(), 21u);
  EXPECT_EQ(settings.berylCurrentFloorId, kFloor);
  EXPECT_EQ(master->pendingReadings.size(), 2u);
}

TEST_F(BerylMasterTest, ChirpAcceptance) {
  feedChirps({{1, -70}});
  // Chirps that arrive before a reference are dropped, not kept until one is loaded.
  EXPECT_TRUE(master->pendingReadings.empty()) << "no reference yet";

  loadGrid();
  clock.advance(2.0);
  // Two of seven pass: minor 1 at -99 and minor 4 at -50. Refused are -100 and -99.9 as too weak,
  // 0, the NaN, and minor 9 although its -60 is in range.
  feedChirps({{1, -100}, {1, -99}, {2, -99.9f}, {3, 0}, {9, -60}, {4, std::nanf("")}, {4, -50}});
  ASSERT_EQ(master->pendingReadings.size(), 2u);
  EXPECT_FLOAT_EQ(master->pendingReadings.at(0).rssi, -99.0f);
  // The clock was moved by 2 s before the batch, so this shows that a reading is stamped with the
  // time of its own feed.
  EXPECT_EQ(master->pendingReadings.at(0).timestamp, clock.now());
  EXPECT_FLOAT_EQ(master->pendingReadings.at(1).rssi, -50.0f);

  // A batch is judged by the UUID of its first chirp.
  const auto mixed = wrentest::batch({{1, -70}}, "00000000-0000-0000-0000-000000000000");
  // This chirp has the surveyed UUID and an RSSI in range. That the count stays at two shows that
  // the foreign first chirp makes the whole batch fall.
  mixed->push_back(std::make_unique<beacons::BeaconReading>(wrentest::kUuid, std::uint16_t{100},
                                                            std::uint16_t{2}, -60.0f, -1.0f, BPT_Unknown));
  master->feedData(FeedWithBeaconChirps, mixed.get());
  EXPECT_EQ(master->pendingReadings.size(), 2u);
}

// Each transformation condenses one beacon's samples; beacon 2 keeps the list at two readings.
struct TransformationCase {
  BerylChirpTransformationType type;
  // Oldest first: they are fed in this order, and the weighted type depends on it.
  std::vector<float> samples;
  // Empty means that no reading of the beacon may come out at all, not that its RSSI is unknown.
  std::optional<float> rssi;
};

class BerylTransformationTest : public ::testing::TestWithParam<TransformationCase>,
                                public wrentest::BerylFixture {};

TEST_P(BerylTransformationTest, CondensesOneBeacon) {
  const TransformationCase &c = GetParam();
  settings.beryl.chirpTransformation = c.type;
  remake();
  loadGrid();
  std::vector<std::pair<int, float>> chirps = {{2, -75}};
  for (float rssi : c.samples) {
    chirps.emplace_back(1, rssi);
  }
  feedChirps(chirps);
  query();
  const beacons::BeaconReading *reading = condensed(1);
  if (!c.rssi) {
    EXPECT_EQ(reading, nullptr);
    return;
  }
  ASSERT_NE(reading, nullptr);
  EXPECT_NEAR(reading->rssi, *c.rssi, 1e-4);
  EXPECT_EQ(reading->chirpCount, static_cast<std::int64_t>(c.samples.size()));
  // All samples arrive in one batch at one clock time, and the rate then equals the count: three
  // samples give 3.0.
  EXPECT_FLOAT_EQ(reading->chirpsPerSecond, static_cast<float>(c.samples.size()));
  EXPECT_FLOAT_EQ(reading->accuracy, -1.0f);
}

// Mean and median are both -70 here, so kSeven is needed to tell them apart: its mean is -480 / 7,
// about -68.57, and its median is -68, the fourth of the seven when sorted.
const std::vector<float> kThree = {-70, -60, -80};
const std::vector<float> kSeven = {-70, -60, -80, -65, -75, -62, -68};

// The median of four averages the middle two: of -80, -70, -65, -60 it gives (-70 + -65) / 2 =
// -67.5. In the weighted row without a result, -70 and -60 are in range but older than the five
// most recent samples, so they don't count. An unknown type gives no reading instead of falling
// back to another type.
INSTANTIATE_TEST_SUITE_P(
    Table, BerylTransformationTest,
    ::testing::Values(
        TransformationCase{BCT_Mean, kThree, -70.0f}, TransformationCase{BCT_Mean, kSeven, -480.0f / 7},
        TransformationCase{BCT_Median, kThree, -70.0f}, TransformationCase{BCT_Median, kSeven, -68.0f},
        TransformationCase{BCT_Median, {-70, -60, -80, -65}, -67.5f},
        TransformationCase{BCT_Loudest, kThree, -60.0f}, TransformationCase{BCT_Loudest, kSeven, -60.0f},
        // 0.15 x -70 + 0.3 x -60 + 0.55 x -80
        TransformationCase{BCT_Weighted, kThree, -72.5f},
        // Not the 444 sentinel: the five most recent samples -80, -65, -75, -62, -68.
        TransformationCase{BCT_Weighted, kSeven, -68.65f},
        // No sample in range: the beacon says nothing and is left out.
        TransformationCase{BCT_Mean, {-5, -8}, std::nullopt},
        TransformationCase{BCT_Loudest, {-5, -10}, std::nullopt},
        TransformationCase{BCT_Median, {-5}, std::nullopt},
        TransformationCase{BCT_Weighted, {-70, -60, -5, -8, -9, -7, -6}, std::nullopt},
        TransformationCase{static_cast<BerylChirpTransformationType>(9), kThree, std::nullopt}));

TEST(BerylChirpCondenserTest, WeightedModelKeepsItsSentinel) {
  beacons::RssiReadings samples(beacon(1));
  for (float rssi : kSeven) {
    // With equal timestamps the position in the list decides what is recent, so the last five
    // entries are the newest.
    samples.push_back(beacons::RssiReading{rssi, 0.0});
  }
  // For seven samples the list's own average returns 444, which no RSSI can be. The condenser must
  // not pass that on and works from the last five samples instead.
  EXPECT_FLOAT_EQ(samples.computeWeightedAverage(), 444.0f);
  EXPECT_NEAR(*beacons::BerylChirpCondenser::condenseSamples(samples, BCT_Weighted), -68.65f, 1e-4);
}

TEST_F(BerylMasterTest, CondensedReadingsAreTheLoudestTen) {
  loadGrid();
  feedChirps({{1, -80}, {2, -60}, {3, -70}, {4, -90}});
  query();
  // At least four, not exactly four: matching may append placeholders for unheard surveyed beacons
  // behind the condensed readings.
  ASSERT_GE(master->readingsToCompute.size(), 4u);
  // The matching relies on loudest first: it takes positions 0 and 1 as the two beacons that must
  // both be surveyed at a point for it to be scored.
  EXPECT_EQ(master->readingsToCompute.at(0).identification, beacon(2));
  EXPECT_EQ(master->readingsToCompute.at(1).identification, beacon(3));
  EXPECT_EQ(master->readingsToCompute.at(2).identification, beacon(1));
  EXPECT_EQ(master->readingsToCompute.at(3).identification, beacon(4));
  // The telemetry is the address of the master's own list, not a copy, so its content changes with
  // later queries.
  EXPECT_EQ(master->getTelemetry(ATD_BERYL_CHIRPS), &master->readingsToCompute);
  EXPECT_EQ(master->getTelemetry(ATD_AUDIT_STATUS), nullptr);
  EXPECT_NE(diagnostics.text().find("BerylMaster::getTelemetry unknown TelemetryDataType 3"),
            std::string::npos);
}

TEST_F(BerylMasterTest, StationaryWindowAgesChirpsOut) {
  loadGrid();
  feedChirps(surveyedAt(52.52000, 13.405110));
  EXPECT_TRUE(query().isValid());
  const std::size_t condensed = master->readingsToCompute.size();
  // Steps without chirps reuse the condensed readings while the window still holds them.
  clock.advance(10.0);
  query();
  EXPECT_EQ(master->readingsToCompute.size(), condensed);
  // Together with the 10 s above this reaches the 30 s limit exactly, and a list of that age is
  // already dropped.
  clock.advance(20.0);
  // Aged out: an answer from these would be an answer from where the user was.
  EXPECT_FALSE(query().isValid());
  EXPECT_TRUE(master->readingWindows.empty());
  EXPECT_TRUE(master->readingsToCompute.empty());
  EXPECT_FALSE(query().isValid());
}

TEST_F(BerylMasterTest, WalkingShortensTheWindowAtTheNextBatch) {
  loadGrid();
  feedChirps({{1, -70}, {2, -75}});
  query();
  clock.advance(5.0);
  feedChirps({{1, -72}, {2, -77}});
  query();
  EXPECT_EQ(master->readingWindows.size(), 2u);

  // What counts is the state after the next batch: motionChanged is down again and the age limit
  // has gone from 30 s to 3 s.
  master->setAccelData(motion(MT_WALKING));
  clock.advance(1.0);
  feedChirps({{1, -74}, {2, -79}});
  EXPECT_FALSE(master->motionChanged);
  EXPECT_EQ(master->readingWindows.maxAge, 3.0);
  // Of the lists from 0 s and 5 s only the second, now 1 s old, fits into 3 s. The new batch is
  // still pending and becomes a list of its own at the query, hence two afterwards.
  EXPECT_EQ(master->readingWindows.size(), 1u) << "the list of 6 s ago is gone";
  query();
  EXPECT_EQ(master->readingWindows.size(), 2u);
  EXPECT_EQ(condensed(1)->chirpCount, 2);
  // (-72 + -74) / 2; the -70 of the dropped list no longer counts.
  EXPECT_FLOAT_EQ(condensed(1)->rssi, -73.0f);

  // The walking window ages out after 3 s.
  clock.advance(3.5);
  query();
  EXPECT_TRUE(master->readingsToCompute.empty());

  master->setAccelData(motion(MT_STATIONARY));
  feedChirps({{1, -70}, {2, -75}});
  EXPECT_EQ(master->readingWindows.maxAge, 30.0);
}

TEST_F(BerylMasterTest, ResetsKeepWhatThePartsSay) {
  loadGrid();
  feedChirps(surveyedAt(52.52000, 13.405110));
  ASSERT_TRUE(query().isValid());
  // A value other than the far default of 99999, so that it shows which reset restores the radius.
  master->searchRadius = 10.0f;
  const std::size_t condensed = master->readingsToCompute.size();

  // The floor change empties the windows but keeps the condensed readings for the next steps.
  feedChirps({{1, -70}});
  // Without the batch fed just before, pendingReadings would be empty anyway and the check below
  // would prove nothing.
  master->reset(RT_FLOOR_CHANGE);
  EXPECT_TRUE(master->pendingReadings.empty());
  EXPECT_TRUE(master->readingWindows.empty());
  EXPECT_TRUE(query().isValid());
  EXPECT_EQ(master->readingsToCompute.size(), condensed);
  EXPECT_EQ(master->searchRadius, 10.0f);

  // This reset widens the search again and marks the last good location as cleared, yet it leaves
  // the condensed readings. Of the three resets here only the full one empties those.
  master->reset(RT_USER_REQUEST);
  EXPECT_EQ(master->searchRadius, 99999.0f);
  EXPECT_EQ(master->lastGoodLocation.description, "cleared");
  EXPECT_EQ(master->readingsToCompute.size(), condensed);

  master->reset(RT_FULL);
  EXPECT_TRUE(master->readingsToCompute.empty());
  EXPECT_EQ(master->lastReturnedLocation.provider, Beryl);
  EXPECT_FALSE(master->lastGoodLocation.isValid());
  // Even the full reset keeps the survey and its beacon list, so positioning can resume with the
  // next chirps without another floor feed.
  EXPECT_EQ(master->referenceBuckets.size(), 21u);
  EXPECT_FALSE(master->referenceBeacons.empty());
}

TEST_F(BerylMasterTest, EmptyReferenceKeepsCollectingButAnswersNothing) {
  loadGrid();
  feedFloor("", FRF_JSON_FILE, 102);
  EXPECT_TRUE(master->referenceBuckets.empty());
  // The beacon list from the grid outlives the points, and chirps are still accepted. The answer
  // is missing because the matching stops early when there are no points.
  EXPECT_FALSE(master->referenceBeacons.empty());
  feedChirps({{1, -70}, {2, -75}});
  EXPECT_EQ(master->pendingReadings.size(), 2u);
  EXPECT_FALSE(query().isValid());
}

TEST_F(BerylMasterTest, RegisteredBeaconsOfTheFloor) {
  loadGrid();
  std::string beaconsText;
  ASSERT_TRUE(helpers::contentsOfFile(testdata("beacons.json"), beaconsText));
  auto family = std::make_unique<beacons::BeaconFamily>();
  family->uuid = wrentest::kUuid;
  // The family is registered before the parse, which is handed the same collection. Ownership
  // moves into the collection, so family must not be used after this.
  settings.BeaconFamilies.addBeaconFamily(std::move(family));
  helpers::ParsedBeacons parsed = helpers::Parser::parseBeaconJSON(beaconsText, &settings.BeaconFamilies);
  master->feedData(FeedWithBeaconList, &parsed.list);
  // The two counts differ on purpose: all six beacons are held, while getBeaconList() returns a
  // list of four.
  EXPECT_EQ(master->allBeacons.size(), 6u);
  EXPECT_EQ(master->getBeaconList()->size(), 4u);
}

} // namespace
} // namespace algorithm
