#pragma once

#include <cstddef>
#include <deque>

#include "wren/gyroscope/GyroNotification.h"

namespace algorithm::gyroscope {

// The turn events waiting for the engine's cook step, oldest first, bounded by count and by age.
class GyroNotificationQueue {
public:
  GyroNotificationQueue();

  // Appends, then applies the size and the age limit.
  void enqueue(const GyroNotification &notification);
  // Removes and returns the oldest; a standing record stamped now when empty.
  GyroNotification dequeue();
  bool hasNotification() const { return !notifications_.empty(); }
  std::size_t size() const { return notifications_.size(); }
  // Removes all and records the time.
  void clear();

  void applyLimitsBySize();
  // With a maximum age, drops the oldest while they are at least that old.
  void applyLimitsByAge();

  double clearedTime;
  std::size_t sizeLimit = 5;
  double maxAge = 0.0; // seconds; 0: none

private:
  std::deque<GyroNotification> notifications_;
};

} // namespace algorithm::gyroscope
