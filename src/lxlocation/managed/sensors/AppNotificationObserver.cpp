/*
 * Keeps a table of handlers by notification name and mirrors it as registrations with the default
 * notification center. The named setters and getters are generated by a macro and all pass through
 * setHandler and handler with their fixed name. One map holds the center's tokens, needed to
 * unregister, and the other holds copies of the handlers for the getters; setHandler keeps the two
 * maps on the same keys.
 */
#include "lxlocation/managed/sensors/AppNotificationObserver.h"

#include <utility>

#include "lxlocation/platform/AppLifecycle.h"

namespace lxlocation {

// The center outlives this object, so a registration left behind would go on calling handlers
// whose captures may be gone.
AppNotificationObserver::~AppNotificationObserver() {
  for (const auto &[name, token] : observers_) {
    NotificationCenter::defaultCenter().removeObserver(token);
  }
}

void AppNotificationObserver::setHandler(Handler handler, const std::string &name) {
  auto &center = NotificationCenter::defaultCenter();
  // The old registration is removed before a new one is added; overwriting the token alone would
  // lose the means to remove it and leave both handlers firing.
  if (const auto it = observers_.find(name); it != observers_.end()) {
    center.removeObserver(it->second);
    observers_.erase(it);
  }
  // Clearing a handler drops it from both maps, so the getter answers an empty function and the
  // destructor finds no token for the name.
  if (!handler) {
    handlers_.erase(name);
    return;
  }
  // The copy for the getter must be taken first, because the next line moves the handler into the
  // registration.
  handlers_[name] = handler;
  observers_[name] = center.addObserver(name, nullptr, std::move(handler));
}

AppNotificationObserver::Handler AppNotificationObserver::handler(const std::string &name) const {
  // Looks up with find, not the index operator, which would insert an empty entry and cannot be
  // used in a const method.
  const auto it = handlers_.find(name);
  return it == handlers_.end() ? Handler{} : it->second;
}

// Generates one setter and getter pair bound to a notification name. Both use the same name, so a
// pair cannot read one notification and write another.
#define LX_APP_HANDLER(Setter, Getter, NotificationName)                                                     \
  void AppNotificationObserver::Setter(Handler h) { setHandler(std::move(h), NotificationName); }            \
  AppNotificationObserver::Handler AppNotificationObserver::Getter() const {                                 \
    return handler(NotificationName);                                                                        \
  }

LX_APP_HANDLER(setAppDidFinishLaunchingHandler, appDidFinishLaunchingHandler,
               UIApplicationDidFinishLaunchingNotification)
LX_APP_HANDLER(setAppDidEnterBackgroundHandler, appDidEnterBackgroundHandler,
               UIApplicationDidEnterBackgroundNotification)
LX_APP_HANDLER(setAppWillEnterForegroundHandler, appWillEnterForegroundHandler,
               UIApplicationWillEnterForegroundNotification)
LX_APP_HANDLER(setAppDidBecomeActiveHandler, appDidBecomeActiveHandler,
               UIApplicationDidBecomeActiveNotification)
LX_APP_HANDLER(setAppWillResignActiveHandler, appWillResignActiveHandler,
               UIApplicationWillResignActiveNotification)
LX_APP_HANDLER(setAppDidReceiveMemoryWarningHandler, appDidReceiveMemoryWarningHandler,
               UIApplicationDidReceiveMemoryWarningNotification)
LX_APP_HANDLER(setAppWillTerminateHandler, appWillTerminateHandler, UIApplicationWillTerminateNotification)
LX_APP_HANDLER(setAppWillChangeStatusBarOrientationHandler, appWillChangeStatusBarOrientationHandler,
               UIApplicationWillChangeStatusBarOrientationNotification)
LX_APP_HANDLER(setAppDidChangeStatusBarOrientationHandler, appDidChangeStatusBarOrientationHandler,
               UIApplicationDidChangeStatusBarOrientationNotification)
LX_APP_HANDLER(setAppWillChangeStatusBarFrameHandler, appWillChangeStatusBarFrameHandler,
               UIApplicationWillChangeStatusBarFrameNotification)
LX_APP_HANDLER(setAppDidChangeStatusBarFrameHandler, appDidChangeStatusBarFrameHandler,
               UIApplicationDidChangeStatusBarFrameNotification)
LX_APP_HANDLER(setSignificantTimeChangeHandler, significantTimeChangeHandler,
               UIApplicationSignificantTimeChangeNotification)
LX_APP_HANDLER(setBackgroundRefreshStatusDidChangeHandler, backgroundRefreshStatusDidChangeHandler,
               UIApplicationBackgroundRefreshStatusDidChangeNotification)
LX_APP_HANDLER(setContentSizeCategoryDidChangeHandler, contentSizeCategoryDidChangeHandler,
               UIContentSizeCategoryDidChangeNotification)
LX_APP_HANDLER(setUserDidTakeScreenshotHandler, userDidTakeScreenshotHandler,
               UIApplicationUserDidTakeScreenshotNotification)

#undef LX_APP_HANDLER

} // namespace lxlocation
