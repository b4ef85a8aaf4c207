/*
 * Stands in for the device facts, Wi-Fi access point and background-task service that the library
 * reads from its platform. The three fakes are independent, and each guards its changeable state
 * with its own mutex, so a test can change values while other threads read them. Getters return
 * copies. Background tasks also use the main loop, where their expiry handlers are posted.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "lxlocation/platform/BackgroundTasks.h"
#include "lxlocation/platform/DeviceInfo.h"
#include "lxlocation/platform/RunLoop.h"

#include <functional>
#include <map>
#include <memory>

namespace lxlocation::testing {

// Device values a test sets.
class FakeDeviceInfo : public DeviceInfo {
public:
  struct Values {
    std::string machine = "iPhone10,3";
    std::string identifier = "6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";
    std::string ipAddress = "192.0.2.10";
    std::string connection = "wifi";
    std::string systemName = "Linux";
    std::string systemVersion = "6.1.0";
  };
  // Replaces the whole set: a field left alone in the new Values returns to its default above, not
  // to its previous setting.
  void set(Values values) {
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
  }
  std::string machine() const override { return get().machine; }
  std::string uniqueGlobalDeviceIdentifier() const override { return get().identifier; }
  std::string ipAddress() const override { return get().ipAddress; }
  std::string connection() const override { return get().connection; }
  std::string systemName() const override { return get().systemName; }
  std::string systemVersion() const override { return get().systemVersion; }

private:
  // Copies under the lock, so one getter never sees a half-written set; two getter calls may still
  // straddle a set().
  Values get() const {
    std::lock_guard lock(mutex_);
    return values_;
  }
  mutable std::mutex mutex_; // guards values_
  Values values_;
};

// The access point a test sets ("" for none).
class FakeWifiInfo : public WifiInfo {
public:
  void setBSSID(std::string bssid) {
    std::lock_guard lock(mutex_);
    bssid_ = std::move(bssid);
  }
  std::string currentBSSID() const override {
    std::lock_guard lock(mutex_);
    return bssid_;
  }

private:
  mutable std::mutex mutex_; // guards bssid_
  std::string bssid_;
};

// Background tasks that end when the SDK ends them or when the test lets their time run out.
class FakeBackgroundTasks : public BackgroundTasks {
public:
  explicit FakeBackgroundTasks(std::shared_ptr<RunLoop> mainLoop) : mainLoop_(std::move(mainLoop)) {}
  UIBackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler) override {
    std::lock_guard lock(mutex_);
    // Identifiers run 1, 2, 3 and so on and are not reused after a task ends.
    const auto identifier = next_++;
    running_[identifier] = std::move(expirationHandler);
    return identifier;
  }
  void endBackgroundTask(UIBackgroundTaskIdentifier identifier) override {
    std::lock_guard lock(mutex_);
    // Erasing an unknown or already ended identifier does nothing.
    running_.erase(identifier);
  }
  std::size_t runningCount() const {
    std::lock_guard lock(mutex_);
    return running_.size();
  }
  // Posts the expiry handler of every running task on the main loop.
  void expireAll() {
    // Tasks stay in running_ until endBackgroundTask is called, so runningCount() does not drop
    // here. Handlers are posted, not called, because one that ends its task needs this same mutex.
    std::lock_guard lock(mutex_);
    for (const auto &[identifier, handler] : running_) {
      if (handler) {
        mainLoop_->post(handler);
      }
    }
  }

private:
  std::shared_ptr<RunLoop> mainLoop_;
  mutable std::mutex mutex_; // guards next_ and running_
  UIBackgroundTaskIdentifier next_ = 1;
  std::map<UIBackgroundTaskIdentifier, std::function<void()>> running_;
};

} // namespace lxlocation::testing
