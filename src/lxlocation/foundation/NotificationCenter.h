#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lxlocation {

// A posted notification. The object is an identity (who posted), never dereferenced by the center;
// the user info maps keys to values of any type (a Value dictionary, a sensor sample, ...).
struct Notification {
  std::string name;
  const void *object = nullptr;
  std::map<std::string, std::any, std::less<>> userInfo;

  // The user-info value under `key` when it holds a T, else nullptr.
  template <typename T> const T *userInfoValue(std::string_view key) const {
    const auto it = userInfo.find(key);
    return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
  }
};

// Delivers notifications to the observers of their name, synchronously on the posting thread, in the
// order the observers were added. Thread-safe: any thread may add, remove and post.
class NotificationCenter {
public:
  using Token = std::uint64_t;
  using Handler = std::function<void(const Notification &)>;

  // The process-wide center.
  static NotificationCenter &defaultCenter();

  // Observes `name` (every name when empty) from `object` (any object when nullptr). The token removes
  // the observer; 0 is never a token.
  Token addObserver(std::string name, const void *object, Handler handler);
  // After removal returns the handler is not called again, unless a delivery is running on another
  // thread at that moment.
  void removeObserver(Token token);

  void post(const Notification &notification);
  void post(std::string name, const void *object = nullptr,
            std::map<std::string, std::any, std::less<>> userInfo = {});

private:
  struct Observer {
    Token token;
    std::string name;
    const void *object;
    std::shared_ptr<Handler> handler;
  };
  std::mutex mutex_; // guards observers_ and next_
  std::vector<Observer> observers_;
  Token next_ = 1;
};

} // namespace lxlocation
