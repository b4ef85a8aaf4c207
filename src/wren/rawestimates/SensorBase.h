#pragma once

#include "wren/rawestimates/FeedPayload.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::settings {
class Settings;
} // namespace algorithm::settings

namespace algorithm {

// Base of the sensor masters. The subclass sets its provider bit and the feeds it consumes; the engine
// routes a fed record to every master whose `wantedFeeds` holds the feed's bit.
class SensorBase {
public:
  settings::EstimatedLocationProviderType provider = settings::None;
  settings::Settings *settings;             // not owned
  int wantedFeeds = settings::FeedWithNone; // DataFeedType mask

  explicit SensorBase(settings::Settings *settings);
  // Owners may hold the masters through this base.
  virtual ~SensorBase();
  SensorBase(const SensorBase &) = delete;
  SensorBase &operator=(const SensorBase &) = delete;

  virtual void feedData(settings::DataFeedType type, const FeedPayload &data) = 0;
  // The base keeps nothing to reset.
  virtual void reset(settings::ResetType type);

  bool wantsFeed(settings::DataFeedType feed) const { return (wantedFeeds & feed) != 0; }
};

} // namespace algorithm
