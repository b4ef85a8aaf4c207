/*
 * Keeps the bookkeeping that masters share: the status of the last operation, the reset and motion
 * change times, and the last answers. The virtual methods update it, and overriders build on these
 * bodies.
 */
#include "wren/rawestimates/EstimatedLocationBase.h"

#include "wren/helpers/Clock.h"

namespace algorithm {

// The two other times copy creationTime, so all three are equal at the start. This relies on
// creationTime being declared before them in the class.
EstimatedLocationBase::EstimatedLocationBase(settings::EstimatedLocationProviderType provider,
                                             int operatingRegions, int wantedFeeds, int responses,
                                             settings::Settings *settings)
    : settings(settings), creationTime(helpers::doubletime()), lastResetTime(creationTime),
      motionChangeTime(creationTime), provider(provider), operatingRegions(operatingRegions),
      wantedFeeds(wantedFeeds), responses(responses) {
  accelData.clear(settings::MT_UNINITIALIZED);
}

EstimatedLocationBase::~EstimatedLocationBase() = default;

// Pure virtual in the class yet with a body, so a master must override it and can still call this
// one.
void EstimatedLocationBase::feedData(settings::DataFeedType, const FeedPayload &) {
  status = settings::STA_feedData;
}

void EstimatedLocationBase::reset(settings::ResetType type) {
  status = settings::STA_reset;
  lastResetType = type;
  lastResetTime = helpers::doubletime();
}

void EstimatedLocationBase::setAccelData(const accelerometer::AccelerometerData &data) {
  status = settings::STA_setAccelData;
  // Must run before accelData is overwritten below, or no change would ever be seen.
  if (data.motion != accelData.motion) {
    motionChanged = true;
    motionChangeTime = helpers::doubletime();
  }
  accelData = data;
}

void EstimatedLocationBase::heartbeat(const gyroscope::GyroNotification &) {
  status = settings::STA_heartbeat;
}

EstimatedLocationData EstimatedLocationBase::getCookedEstimatedLocation() {
  status = settings::STA_getCookedEstimatedLocation;
  const graph::IndoorLocation answer(settings::None);
  lastReturnedLocation = answer;
  if (answer.isValid()) {
    lastGoodLocation = answer;
  }
  return EstimatedLocationData(answer);
}

} // namespace algorithm
