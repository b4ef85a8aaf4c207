/*
 * Keeps the last accepted fix of another positioning system and answers it on query. A record on
 * the master's own feed passes from feedData through takeFix and storeFix to storeMovedFix, and a
 * subclass can replace either middle step. A query runs answerRule and records the outcome in
 * lastReturnedLocation and, if valid, lastGoodLocation; full and user resets clear both together
 * with the fix, unless clearOnReset is overridden.
 */
#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

#include "wren/helpers/Clock.h"

namespace algorithm {

StoredFixRawEstimateMaster::StoredFixRawEstimateMaster(settings::EstimatedLocationProviderType provider,
                                                       int operatingRegions, settings::DataFeedType ownFeed,
                                                       int extraFeeds,
                                                       settings::EstimatedLocationProviderType resetProvider,
                                                       settings::Settings *settings, int responses)
    : EstimatedLocationBase(provider, operatingRegions, ownFeed | extraFeeds, responses, settings),
      storedFix(provider), ownFeed_(ownFeed), resetProvider_(resetProvider) {}

void StoredFixRawEstimateMaster::feedData(settings::DataFeedType type, const FeedPayload &data) {
  EstimatedLocationBase::feedData(type, data);
  if (type == ownFeed_) {
    takeFix(data);
  }
}

void StoredFixRawEstimateMaster::takeFix(const FeedPayload &data) {
  if (const graph::IndoorLocation *fix = payloadAs<graph::IndoorLocation>(data)) {
    storeFix(*fix);
  }
}

void StoredFixRawEstimateMaster::storeFix(const graph::IndoorLocation &fix) { storeMovedFix(fix); }

void StoredFixRawEstimateMaster::storeMovedFix(const graph::IndoorLocation &fix) {
  // Exact comparison, with timestamp and confidence left out: a newer fix at the same place is
  // dropped whole, so the stored one goes on ageing from its first timestamp.
  if (fix.latitude == storedFix.latitude && fix.longitude == storedFix.longitude &&
      fix.floorId == storedFix.floorId) {
    return;
  }
  storedFix = fix;
  // Must follow the copy, which brings in the provider the fix was fed with.
  storedFix.provider = provider;
}

void StoredFixRawEstimateMaster::reset(settings::ResetType type) {
  EstimatedLocationBase::reset(type);
  if (type == settings::RT_FULL || type == settings::RT_USER_REQUEST) {
    clearOnReset();
  }
}

void StoredFixRawEstimateMaster::clearOnReset() {
  storedFix.clear(resetProvider_);
  lastGoodLocation.clear(resetProvider_);
  lastReturnedLocation.clear(resetProvider_);
}

graph::IndoorLocation StoredFixRawEstimateMaster::answerRule() { return storedFix; }

graph::IndoorLocation StoredFixRawEstimateMaster::storedFixAfterAcquisition(double seconds) const {
  // The bound itself counts as settled: with 10 seconds, 9.9 gives the empty location and 10 the
  // fix.
  if (helpers::doubletime() - creationTime < seconds) {
    return graph::IndoorLocation(provider);
  }
  return storedFix;
}

EstimatedLocationData StoredFixRawEstimateMaster::getCookedEstimatedLocation() {
  status = settings::STA_getCookedEstimatedLocation;
  const graph::IndoorLocation answer = answerRule();
  lastReturnedLocation = answer;
  if (answer.isValid()) {
    lastGoodLocation = answer;
  }
  return EstimatedLocationData(answer);
}

} // namespace algorithm
