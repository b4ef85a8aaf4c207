#pragma once

#include <string>
#include <vector>

#include "lxlocation/foundation/NotificationCenter.h"

namespace lxlocation::testing {

// Keeps every notification of one name posted on the default center while it lives.
class NotificationRecorder {
public:
  explicit NotificationRecorder(std::string name)
      : token_(NotificationCenter::defaultCenter().addObserver(
            std::move(name), nullptr,
            [this](const Notification &notification) { received.push_back(notification); })) {}
  ~NotificationRecorder() { NotificationCenter::defaultCenter().removeObserver(token_); }
  NotificationRecorder(const NotificationRecorder &) = delete;
  NotificationRecorder &operator=(const NotificationRecorder &) = delete;

  std::vector<Notification> received;

private:
  NotificationCenter::Token token_;
};

} // namespace lxlocation::testing
