/*
 * Turn events are appended at the back and taken from the front, with both limits applied after
 * each append.
 */
#include "wren/gyroscope/GyroNotificationQueue.h"

#include "wren/helpers/Clock.h"
#include "wren/helpers/DequeHelpers.h"

namespace algorithm::gyroscope {

GyroNotificationQueue::GyroNotificationQueue() : clearedTime(helpers::doubletime()) {}

void GyroNotificationQueue::enqueue(const GyroNotification &notification) {
  notifications_.push_back(notification);
  applyLimitsBySize();
  applyLimitsByAge();
}

GyroNotification GyroNotificationQueue::dequeue() { return helpers::takeFront(notifications_); }

void GyroNotificationQueue::clear() {
  notifications_.clear();
  clearedTime = helpers::doubletime();
}

void GyroNotificationQueue::applyLimitsBySize() {
  // Dropping from the front keeps the newest events: with a limit of 5, a sixth pushes out the
  // oldest.
  while (notifications_.size() > sizeLimit) {
    notifications_.pop_front();
  }
}

// At the default maxAge of 0, nothing is dropped for age.
void GyroNotificationQueue::applyLimitsByAge() { helpers::dropAged(notifications_, maxAge); }

} // namespace algorithm::gyroscope
