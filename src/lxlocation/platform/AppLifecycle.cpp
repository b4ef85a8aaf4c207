/*
 * Maps a change of application state to the notification names it posts, using independent tests
 * whose order is the posting order.
 */
#include "lxlocation/platform/AppLifecycle.h"

namespace lxlocation {

std::vector<const char *> lifecycleNotifications(UIApplicationState from, UIApplicationState to) {
  using S = UIApplicationState;
  std::vector<const char *> names;
  // Without this exit, Active to Active would list a resignation and then an activation.
  if (from == to) {
    return names;
  }
  if (from == S::Active) {
    names.push_back(UIApplicationWillResignActiveNotification);
  }
  if (to == S::Background) {
    names.push_back(UIApplicationDidEnterBackgroundNotification);
  }
  if (from == S::Background) {
    names.push_back(UIApplicationWillEnterForegroundNotification);
  }
  if (to == S::Active) {
    names.push_back(UIApplicationDidBecomeActiveNotification);
  }
  return names;
}

} // namespace lxlocation
