#pragma once

#include <memory>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/RunLoop.h"
#include "lxlocation/public/LXLocationManager.h"

namespace lxlocation {

// Passes the failures of the heading relay (the location permission errors, 500 of
// kLXLocationErrorDomain) on to the app: each becomes locationManager:failedWithError: of the manager's
// delegate, on the main queue. The managed manager owns one; create and destroy it on the main queue.
class LXLocationErrorRelay {
public:
  LXLocationErrorRelay(LXLocationManager &manager, std::shared_ptr<RunLoop> mainLoop);
  ~LXLocationErrorRelay();
  LXLocationErrorRelay(const LXLocationErrorRelay &) = delete;
  LXLocationErrorRelay &operator=(const LXLocationErrorRelay &) = delete;

private:
  LXLocationManager &manager_;
  std::shared_ptr<RunLoop> mainLoop_;
  // Cleared on destruction, so a call already posted does not reach a manager that is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  NotificationCenter::Token token_ = 0;
};

} // namespace lxlocation
