/*
 * Turns each callback into one report and appends it to a single list, so fixes and errors keep
 * their order relative to each other. Tests read copies of that list, whole or filtered, while
 * callbacks may still be arriving on other threads.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "lxlocation/platform/RunLoop.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXLocationManager.h"
#include "lxlocation/public/LXLocationManagerDelegate.h"

namespace lxlocation::testing {

// A location manager's delegate that keeps every fix and error it hears, with the thread and the run
// loop it heard them on.
class RecordingLocationManagerDelegate : public LXLocationManagerDelegate {
public:
  struct Report {
    // A plain pointer that does not keep the manager alive; compare it, but do not follow it once
    // the manager may be gone.
    const LXLocationManager *manager = nullptr;
    std::shared_ptr<LXIndoorLocation> location; // a fix, or
    std::optional<LXError> error;               // an error
    std::thread::id thread;
    RunLoop *loop = nullptr;
  };

  void locationManager(LXLocationManager &manager,
                       const std::shared_ptr<LXIndoorLocation> &location) override {
    // The thread and the run loop are read here, inside the callback, because they describe the
    // caller.
    keep({&manager, location, std::nullopt, std::this_thread::get_id(), RunLoop::current()});
  }
  void locationManager(LXLocationManager &manager, const LXError &error) override {
    keep({&manager, nullptr, error, std::this_thread::get_id(), RunLoop::current()});
  }

  std::vector<Report> reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  std::vector<std::shared_ptr<LXIndoorLocation>> locations() const {
    std::vector<std::shared_ptr<LXIndoorLocation>> locations;
    // Works on a snapshot, so the lock is not held while filtering; a report without a location is
    // left out.
    for (const auto &report : reports()) {
      if (report.location) {
        locations.push_back(report.location);
      }
    }
    return locations;
  }
  std::vector<LXError> errors() const {
    std::vector<LXError> errors;
    for (const auto &report : reports()) {
      if (report.error) {
        errors.push_back(*report.error);
      }
    }
    return errors;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    reports_.clear();
  }

private:
  void keep(Report report) {
    std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
  }

  mutable std::mutex mutex_; // guards reports_
  std::vector<Report> reports_;
};

} // namespace lxlocation::testing
