/*
 * Listens for heading failures, logs each one at once and forwards it to the app's delegate in a
 * later main loop turn. The delegate is looked up only when that turn runs, so the one set by then
 * gets the error.
 */
#include "lxlocation/managed/sensors/LXLocationErrorRelay.h"

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"

namespace lxlocation {

LXLocationErrorRelay::LXLocationErrorRelay(LXLocationManager &manager, std::shared_ptr<RunLoop> mainLoop)
    : manager_(manager), mainLoop_(std::move(mainLoop)) {
  token_ = NotificationCenter::defaultCenter().addObserver(
      kNotificationHeadingsManagerFailed, nullptr, [this](const Notification &notification) {
        const auto *error = notification.userInfoValue<LXError>(kHeadingsManagerErrorKey);
        if (error == nullptr) {
          return;
        }
        const Value details{
            {"domain", error->domain}, {"code", error->code}, {"description", error->localizedDescription()}};
        LXLOG(LXLocationService::serviceName(), 0, "Heading manager failed", &details);
        // Captures the flag and the manager rather than this, since the relay may be destroyed
        // before the call runs. The shared flag outlives the relay and is checked before the
        // manager reference is used.
        mainLoop_->post([alive = alive_, &manager = manager_, error = *error] {
          if (!*alive) {
            return;
          }
          if (const auto delegate = manager.delegate().lock()) {
            delegate->locationManager(manager, error);
          }
        });
      });
}

LXLocationErrorRelay::~LXLocationErrorRelay() {
  *alive_ = false;
  // The observer captures this, so it must not stay registered after destruction.
  NotificationCenter::defaultCenter().removeObserver(token_);
}

} // namespace lxlocation
