/*
 * Keeps a list of observers under a mutex and delivers each posted notification to those that
 * match. post first collects the matching handlers under the lock, then calls them one by one
 * without it.
 */
#include "lxlocation/foundation/NotificationCenter.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace lxlocation {

NotificationCenter &NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void *object,
                                                          Handler handler) {
  std::lock_guard lock(mutex_);
  // Appending with a rising token keeps the list in the order added, which is also the order of
  // delivery.
  const Token token = next_++;
  observers_.push_back({token, std::move(name), object, std::make_shared<Handler>(std::move(handler))});
  return token;
}

void NotificationCenter::removeObserver(Token token) {
  std::lock_guard lock(mutex_);
  std::erase_if(observers_, [token](const Observer &observer) { return observer.token == token; });
}

// Observers added by a handler miss the notification being delivered, since the matches were
// collected beforehand. Each shared pointer keeps its handler alive even if it removes itself
// while running.
void NotificationCenter::post(const Notification &notification) {
  // Handlers run outside the lock, so they may add, remove and post themselves.
  std::vector<std::pair<Token, std::shared_ptr<Handler>>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto &observer : observers_) {
      if ((observer.name.empty() || observer.name == notification.name) &&
          (observer.object == nullptr || observer.object == notification.object)) {
        matching.emplace_back(observer.token, observer.handler);
      }
    }
  }
  for (const auto &[token, handler] : matching) {
    // An earlier handler may have removed this observer, so its token is looked up again just
    // before the call.
    bool stillObserving = false;
    {
      std::lock_guard lock(mutex_);
      stillObserving =
          std::any_of(observers_.begin(), observers_.end(),
                      [token = token](const Observer &observer) { return observer.token == token; });
    }
    // An empty std::function would throw when called, so it is skipped.
    if (stillObserving && *handler) {
      (*handler)(notification);
    }
  }
}

void NotificationCenter::post(std::string name, const void *object,
                              std::map<std::string, std::any, std::less<>> userInfo) {
  post(Notification{std::move(name), object, std::move(userInfo)});
}

} // namespace lxlocation
