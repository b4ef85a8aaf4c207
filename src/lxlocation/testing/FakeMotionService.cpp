/*
 * Plays the motion manager and altimeter from a script. Starting updates stores a queue and a
 * handler, delivering a sample posts that handler to that queue, and stopping clears both. Motion
 * and altitude work the same way but keep separate state, so either can run alone.
 */
#include "lxlocation/testing/FakeMotionService.h"

#include <utility>

namespace lxlocation::testing {

void FakeMotionService::setDeviceMotionAvailable(bool available) {
  std::lock_guard lock(mutex_);
  motionAvailable_ = available;
}
void FakeMotionService::setRelativeAltitudeAvailable(bool available) {
  std::lock_guard lock(mutex_);
  altitudeAvailable_ = available;
}
double FakeMotionService::deviceMotionUpdateInterval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}
bool FakeMotionService::isDeliveringDeviceMotion() const {
  std::lock_guard lock(mutex_);
  return motionHandler_ != nullptr;
}
bool FakeMotionService::isDeliveringAltitude() const {
  std::lock_guard lock(mutex_);
  return altitudeHandler_ != nullptr;
}

void FakeMotionService::deliverDeviceMotion(const std::optional<CMDeviceMotion> &sample,
                                            const std::optional<LXError> &error) {
  std::lock_guard lock(mutex_);
  // A sample delivered while updates are stopped is dropped, not kept for a later start.
  if (motionHandler_ && motionQueue_) {
    // The task owns copies of the handler and sample, so one already queued still arrives after
    // updates stop.
    motionQueue_->async([handler = motionHandler_, sample, error] { handler(sample, error); });
  }
}

void FakeMotionService::deliverAltitude(const CMAltitudeData &sample) {
  std::lock_guard lock(mutex_);
  if (altitudeHandler_ && altitudeQueue_) {
    altitudeQueue_->async([handler = altitudeHandler_, sample] { handler(sample, std::nullopt); });
  }
}

bool FakeMotionService::isDeviceMotionAvailable() const {
  std::lock_guard lock(mutex_);
  return motionAvailable_;
}
void FakeMotionService::setDeviceMotionUpdateInterval(double seconds) {
  std::lock_guard lock(mutex_);
  // Only recorded for the test to read; samples go out when the test delivers them, whatever the
  // interval.
  interval_ = seconds;
}
void FakeMotionService::startDeviceMotionUpdates(std::shared_ptr<Executor> queue,
                                                 DeviceMotionHandler handler) {
  std::lock_guard lock(mutex_);
  // When motion is unavailable the start is ignored and the handler hears nothing. Otherwise a
  // second start replaces the earlier queue and handler. Availability is checked only here, so
  // switching it off later does not end running updates.
  if (motionAvailable_) {
    motionQueue_ = std::move(queue);
    motionHandler_ = std::move(handler);
  }
}
void FakeMotionService::stopDeviceMotionUpdates() {
  std::lock_guard lock(mutex_);
  motionQueue_.reset();
  motionHandler_ = nullptr;
}
bool FakeMotionService::isRelativeAltitudeAvailable() const {
  std::lock_guard lock(mutex_);
  return altitudeAvailable_;
}
void FakeMotionService::startRelativeAltitudeUpdates(std::shared_ptr<Executor> queue,
                                                     AltitudeHandler handler) {
  std::lock_guard lock(mutex_);
  if (altitudeAvailable_) {
    altitudeQueue_ = std::move(queue);
    altitudeHandler_ = std::move(handler);
  }
}
void FakeMotionService::stopRelativeAltitudeUpdates() {
  std::lock_guard lock(mutex_);
  altitudeQueue_.reset();
  // Clearing the handler also releases whatever it captured.
  altitudeHandler_ = nullptr;
}

} // namespace lxlocation::testing
