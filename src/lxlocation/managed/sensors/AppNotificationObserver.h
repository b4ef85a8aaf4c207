#pragma once

#include <functional>
#include <map>
#include <string>

#include "lxlocation/foundation/NotificationCenter.h"

namespace lxlocation {

// One handler per application life-cycle notification, each registered with the default notification
// center while it is set. Handlers run on the posting thread (the main queue for the app's own
// notifications). Use from one thread at a time; destruction unregisters every handler.
class AppNotificationObserver {
public:
  using Handler = std::function<void(const Notification &)>;

  AppNotificationObserver() = default;
  ~AppNotificationObserver();
  AppNotificationObserver(const AppNotificationObserver &) = delete;
  AppNotificationObserver &operator=(const AppNotificationObserver &) = delete;

  // Replaces the handler of a notification name: the earlier registration goes, an empty handler
  // clears it.
  void setHandler(Handler handler, const std::string &name);
  Handler handler(const std::string &name) const;

  void setAppDidFinishLaunchingHandler(Handler h);
  Handler appDidFinishLaunchingHandler() const;
  void setAppDidEnterBackgroundHandler(Handler h);
  Handler appDidEnterBackgroundHandler() const;
  void setAppWillEnterForegroundHandler(Handler h);
  Handler appWillEnterForegroundHandler() const;
  void setAppDidBecomeActiveHandler(Handler h);
  Handler appDidBecomeActiveHandler() const;
  void setAppWillResignActiveHandler(Handler h);
  Handler appWillResignActiveHandler() const;
  void setAppDidReceiveMemoryWarningHandler(Handler h);
  Handler appDidReceiveMemoryWarningHandler() const;
  void setAppWillTerminateHandler(Handler h);
  Handler appWillTerminateHandler() const;
  void setAppWillChangeStatusBarOrientationHandler(Handler h);
  Handler appWillChangeStatusBarOrientationHandler() const;
  void setAppDidChangeStatusBarOrientationHandler(Handler h);
  Handler appDidChangeStatusBarOrientationHandler() const;
  void setAppWillChangeStatusBarFrameHandler(Handler h);
  Handler appWillChangeStatusBarFrameHandler() const;
  void setAppDidChangeStatusBarFrameHandler(Handler h);
  Handler appDidChangeStatusBarFrameHandler() const;
  void setSignificantTimeChangeHandler(Handler h);
  Handler significantTimeChangeHandler() const;
  void setBackgroundRefreshStatusDidChangeHandler(Handler h);
  Handler backgroundRefreshStatusDidChangeHandler() const;
  void setContentSizeCategoryDidChangeHandler(Handler h);
  Handler contentSizeCategoryDidChangeHandler() const;
  void setUserDidTakeScreenshotHandler(Handler h);
  Handler userDidTakeScreenshotHandler() const;

  // The registrations by notification name.
  const std::map<std::string, NotificationCenter::Token> &observers() const { return observers_; }

private:
  std::map<std::string, NotificationCenter::Token> observers_;
  std::map<std::string, Handler> handlers_;
};

} // namespace lxlocation
