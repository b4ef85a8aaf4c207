/*
 * Checks the two ways a payload is examined: payloadMatchesFeed decides whether a record fits a
 * feed bit, and payloadAs takes the typed pointer back out. Payloads hold only pointers, so the
 * records are locals that stay alive while the cases run. Neither test feeds a master.
 */
#include "wren/rawestimates/FeedPayload.h"

#include <gtest/gtest.h>

#include "wren/compass/CompassSensorData.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/rawestimates/GPSSensorData.h"
#include "wren/settings/Environment.h"

namespace algorithm {
namespace {

using namespace settings;

TEST(FeedPayloadTest, PayloadMatchesOnlyTheRecordOfItsFeedBit) {
  graph::IndoorLocation fix;
  GPSSensorData gps;
  Environment environment(EMT_NO_CHANGE, ENT_NO_CHANGE, MET_UNKNOWN);
  compass::CompassSensorData compass;
  struct Case {
    DataFeedType feed;
    FeedPayload payload;
    bool matches;
  };
  // Three location feeds accept the same record type, so the bit alone does not identify the
  // alternative. FeedWithCompassCooked accepts the empty payload, while FeedWithBeaconChirps needs
  // a record. Two bits joined match nothing, even though each accepts a location by itself.
  const Case cases[] = {
      {FeedWithCMX, &fix, true},
      {FeedWithMist, &fix, true},
      {FeedWithAccuware, &fix, true},
      {FeedWithGPS, &gps, true},
      {FeedWithGPS, &fix, false},
      {FeedWithCMX, &gps, false},
      {FeedWithEnvironment, &environment, true},
      {FeedWithCompassSensorData, &compass, true},
      {FeedWithCompassSensorData, &environment, false},
      {FeedWithCompassCooked, FeedPayload{}, true},
      {FeedWithBeaconChirps, FeedPayload{}, false},
      {FeedWithGPS, static_cast<GPSSensorData *>(nullptr), true},
      {static_cast<DataFeedType>(FeedWithCMX | FeedWithMist), &fix, false},
      {FeedWithNone, FeedPayload{}, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(payloadMatchesFeed(c.feed, c.payload), c.matches) << std::hex << c.feed;
  }
}

TEST(FeedPayloadTest, PayloadAsAnswersTheRecordOrNull) {
  GPSSensorData gps;
  const FeedPayload payload = &gps;
  EXPECT_EQ(payloadAs<GPSSensorData>(payload), &gps);
  EXPECT_EQ(payloadAs<graph::IndoorLocation>(payload), nullptr);
  EXPECT_EQ(payloadAs<GPSSensorData>(FeedPayload{}), nullptr);
}

} // namespace
} // namespace algorithm
