#pragma once

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wren/rawestimates/EstimatedLocationData.h"
#include "wren/rawestimates/FeedPayload.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::settings {
class Settings;
} // namespace algorithm::settings

namespace algorithm {

// Base of every location provider master and of the provider arbiter: who the provider is, where it
// works, which feeds it consumes, what it can answer, its last answers and the last motion record.
// The engine routes a fed record to every master whose `wantedFeeds` holds the feed's bit.
class EstimatedLocationBase {
public:
  settings::Settings *settings; // not owned
  double creationTime;
  graph::IndoorLocation lastGoodLocation{settings::None};     // the last valid answer
  graph::IndoorLocation lastReturnedLocation{settings::None}; // the last answer, valid or not
  settings::ResetType lastResetType = settings::RT_FULL;
  double lastResetTime;
  accelerometer::AccelerometerData accelData; // the last motion record given
  // Set when a motion record of another motion type arrives; the consumer that acts on it clears it.
  bool motionChanged = false;
  double motionChangeTime;
  settings::StatusType status = settings::STA_INITIALIZING; // informative: the operation that ran last
  settings::EstimatedLocationProviderType provider;
  int operatingRegions; // OperatingRegionType mask
  int wantedFeeds;      // DataFeedType mask
  int responses;        // DataResponseType mask

  EstimatedLocationBase(settings::EstimatedLocationProviderType provider, int operatingRegions,
                        int wantedFeeds, int responses, settings::Settings *settings);
  virtual ~EstimatedLocationBase();
  EstimatedLocationBase(const EstimatedLocationBase &) = delete;
  EstimatedLocationBase &operator=(const EstimatedLocationBase &) = delete;

  // Overriders call the base bodies first: they keep `status` and the bookkeeping above.
  virtual void feedData(settings::DataFeedType type, const FeedPayload &data) = 0;
  virtual void reset(settings::ResetType type);
  virtual void setAccelData(const accelerometer::AccelerometerData &data);
  virtual void heartbeat(const gyroscope::GyroNotification &notification);
  // The base answers an empty location, remembered as the last returned one.
  virtual EstimatedLocationData getCookedEstimatedLocation();

  bool wantsFeed(settings::DataFeedType feed) const { return (wantedFeeds & feed) != 0; }
};

} // namespace algorithm
