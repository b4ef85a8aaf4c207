#pragma once

#include "wren/graph/IndoorLocation.h"
#include "wren/rawestimates/EstimatedLocationBase.h"

namespace algorithm {

// Base of the masters that pass on another positioning system's fixes: the last accepted fix is kept
// under the master's own provider and answered at every query, subject to the master's own rule.
class StoredFixRawEstimateMaster : public EstimatedLocationBase {
public:
  graph::IndoorLocation storedFix; // the last accepted fix

  // Only the master's own feed is handled; a null record or one of another kind is ignored.
  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  // Full and user resets also clear the stored fix and the last answers (see clearOnReset).
  void reset(settings::ResetType type) override;
  // The answer of answerRule(), remembered as the last returned one and, when valid, the last good one.
  EstimatedLocationData getCookedEstimatedLocation() override;

protected:
  // `resetProvider` is the provider the cleared locations of a full or user reset carry; `responses`
  // what the master's fixes hold that the arbiter may use (by default position and floor).
  StoredFixRawEstimateMaster(settings::EstimatedLocationProviderType provider, int operatingRegions,
                             settings::DataFeedType ownFeed, int extraFeeds,
                             settings::EstimatedLocationProviderType resetProvider,
                             settings::Settings *settings,
                             int responses = settings::RespondWithLatLon | settings::RespondWithFloor);

  // Takes the record of the master's own feed. By default a location, handed to storeFix.
  virtual void takeFix(const FeedPayload &data);
  // By default storeMovedFix.
  virtual void storeFix(const graph::IndoorLocation &fix);
  // A copy stamped with the master's provider becomes the stored fix unless it stands where the stored
  // fix stands (latitude, longitude and floor): the same place again refreshes nothing.
  void storeMovedFix(const graph::IndoorLocation &fix);
  // What a full or user reset clears: the stored fix and the last answers, with `resetProvider`.
  virtual void clearOnReset();
  // The answer of a query. By default the stored fix.
  virtual graph::IndoorLocation answerRule();
  // An empty location of the master's provider until `seconds` have passed since construction, then
  // the stored fix: the other system needs that long to settle.
  graph::IndoorLocation storedFixAfterAcquisition(double seconds) const;

private:
  settings::DataFeedType ownFeed_;
  settings::EstimatedLocationProviderType resetProvider_;
};

} // namespace algorithm
