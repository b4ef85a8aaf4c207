#include "wren/gyroscope/GyroNotificationQueue.h"

#include "wren/helpers/Clock.h"

namespace algorithm::gyroscope {

GyroNotificationQueue::GyroNotificationQueue() : clearedTime(helpers::doubletime()) {}

void GyroNotificationQueue::enqueue(const GyroNotification &notification) {
  notifications_.push_back(notification);
  applyLimitsBySize();
  applyLimitsByAge();
}

GyroNotification GyroNotificationQueue::dequeue() {
  if (notifications_.empty()) {
    return {};
  }
  const GyroNotification front = notifications_.front();
  notifications_.pop_front();
  return front;
}

void GyroNotificationQueue::clear() {
  notifications_.clear();
  clearedTime = helpers::doubletime();
}

void GyroNotificationQueue::applyLimitsBySize() {
  while (notifications_.size() > sizeLimit) {
    notifications_.pop_front();
  }
}

void GyroNotificationQueue::applyLimitsByAge() {
  if (maxAge <= 0) {
    return;
  }
  const double now = helpers::doubletime();
  while (!notifications_.empty() && static_cast<float>(now - notifications_.front().timestamp) >= maxAge) {
    notifications_.pop_front();
  }
}

} // namespace algorithm::gyroscope
