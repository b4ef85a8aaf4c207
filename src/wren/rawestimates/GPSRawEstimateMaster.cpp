/*
 * Turns an incoming GPS record into one stored fix, graded by the settings, and answers queries
 * with it until it is too old. The grade is set once on arrival, while the age is judged at query
 * time.
 */
#include "wren/rawestimates/GPSRawEstimateMaster.h"

#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

namespace {

constexpr double kFreshAge = 4.0;        // s
constexpr double kFreshAgeWalking = 2.0; // s
constexpr float kBadConfidence = 0.01f;
constexpr float kLowestUsableConfidence = 0.1f;

} // namespace

GPSRawEstimateMaster::GPSRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(GPS, RegionOutdoor, FeedWithGPS, FeedWithNone, None, settings,
                                 RespondWithLatLon) {
  reset(RT_FULL);
  // clearOnReset leaves these two with provider None, so GPS is set after the reset.
  lastGoodLocation.clear(GPS);
  lastReturnedLocation.clear(GPS);
}

void GPSRawEstimateMaster::takeFix(const FeedPayload &data) {
  if (const GPSSensorData *record = payloadAs<GPSSensorData>(data)) {
    setGPSRawLocationInformation(*record);
  }
}

void GPSRawEstimateMaster::setGPSRawLocationInformation(const GPSSensorData &data) {
  storedFix = data.location;
  storedFix.floorId = -1;
  storedFix.provider = GPS;
  const float configured = settings->gps.confidenceFactor;
  // An accuracy equal to the radius still passes. A poor fix is not dropped: it replaces the
  // earlier one with confidence 0.01.
  if (data.horizontalAccuracy > settings->gps.acceptanceRadius) {
    storedFix.confidenceFactor = kBadConfidence;
    storedFix.description = "bad1";
  } else if (configured < kLowestUsableConfidence) {
    storedFix.confidenceFactor = kBadConfidence;
    storedFix.description = "bad2";
  } else {
    storedFix.confidenceFactor = configured;
    storedFix.description = "OK";
  }
  // Must come last, as it derives the radius from the confidence chosen above.
  storedFix.confidenceRadiusFROMconfidenceFactor();
}

void GPSRawEstimateMaster::clearOnReset() {
  lastGoodLocation.clear(None);
  lastReturnedLocation.clear(None);
}

graph::IndoorLocation GPSRawEstimateMaster::answerRule() {
  const double limit = accelData.motion == MT_WALKING ? kFreshAgeWalking : kFreshAge;
  // A fix 3 s old is stale while walking but still answered otherwise.
  if (storedFix.age() > limit) {
    graph::IndoorLocation stale;
    stale.clear(GPS, "stale");
    return stale;
  }
  return storedFix;
}

} // namespace algorithm
