#pragma once

#include <vector>

namespace lxlocation {

// The application's state, and the names of the life-cycle notifications that the platform posts on the
// default notification center (object: the lifecycle, on the main queue).
enum class UIApplicationState { Active = 0, Inactive = 1, Background = 2 };

inline constexpr char UIApplicationDidFinishLaunchingNotification[] =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr char UIApplicationDidEnterBackgroundNotification[] =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr char UIApplicationWillEnterForegroundNotification[] =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr char UIApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";
inline constexpr char UIApplicationWillResignActiveNotification[] =
    "UIApplicationWillResignActiveNotification";
inline constexpr char UIApplicationDidReceiveMemoryWarningNotification[] =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr char UIApplicationWillTerminateNotification[] = "UIApplicationWillTerminateNotification";
inline constexpr char UIApplicationWillChangeStatusBarOrientationNotification[] =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr char UIApplicationDidChangeStatusBarOrientationNotification[] =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr char UIApplicationWillChangeStatusBarFrameNotification[] =
    "UIApplicationWillChangeStatusBarFrameNotification";
inline constexpr char UIApplicationDidChangeStatusBarFrameNotification[] =
    "UIApplicationDidChangeStatusBarFrameNotification";
inline constexpr char UIApplicationSignificantTimeChangeNotification[] =
    "UIApplicationSignificantTimeChangeNotification";
inline constexpr char UIApplicationBackgroundRefreshStatusDidChangeNotification[] =
    "UIApplicationBackgroundRefreshStatusDidChangeNotification";
inline constexpr char UIContentSizeCategoryDidChangeNotification[] =
    "UIContentSizeCategoryDidChangeNotification";
inline constexpr char UIApplicationUserDidTakeScreenshotNotification[] =
    "UIApplicationUserDidTakeScreenshotNotification";

class AppLifecycle {
public:
  virtual ~AppLifecycle() = default;
  virtual UIApplicationState applicationState() const = 0;
};

// The notifications a move from one state to another posts, in order (entering the background from
// active resigns first; coming back enters the foreground, then becomes active).
std::vector<const char *> lifecycleNotifications(UIApplicationState from, UIApplicationState to);

} // namespace lxlocation
