#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Value.h"
#include "lxlocation/public/LXLocationManager.h"

namespace lxlocation {

// What every alternative provider shares: its delegate, floor mapping and last location, and the road
// of its reports to the delegate, always through the main queue. A provider lives in a shared_ptr (its
// factory makes it so); a report posted for a provider or a delegate that is gone by then is dropped.
class LXProviderLocationManager : public LXLocationManager,
                                  public std::enable_shared_from_this<LXProviderLocationManager> {
public:
  Value floorIDMapping() const override;
  void setFloorIDMapping(const Value &floorIDMapping) override;
  std::shared_ptr<LXIndoorLocation> location() const override;
  std::weak_ptr<LXLocationManagerDelegate> delegate() const override;
  void setDelegate(std::weak_ptr<LXLocationManagerDelegate> delegate) override;

  // The venue floor of a provider floor in a mapping of decimal-text keys to floors, when it holds one.
  static std::optional<std::int64_t> mappedFloor(const Value &floorIDMapping, std::int64_t providerFloor);

protected:
  void setLocation(std::shared_ptr<LXIndoorLocation> location);
  // Stores the location as the last one, then sends it to the delegate on the main queue.
  void announceLocationUpdate(const std::shared_ptr<LXIndoorLocation> &location);
  // Sends the error to the delegate on the main queue.
  void announceLocationUpdateFailure(const LXError &error);
  // The debug notification with the provider's own floor text, posted at once on the calling thread.
  static void postProviderFloor(const std::string &providerFloor);

private:
  void postToDelegate(std::function<void(LXLocationManager &, LXLocationManagerDelegate &)> call);

  mutable std::mutex mutex_; // guards the fields below: set on one queue, read on any
  Value floorIDMapping_ = Value::object();
  std::shared_ptr<LXIndoorLocation> location_;
  std::weak_ptr<LXLocationManagerDelegate> delegate_;
};

} // namespace lxlocation
