#include "wren/gyroscope/GyroMaster.h"

#include <cmath>

#include "wren/gyroscope/GyroSensorData.h"
#include "wren/helpers/Clock.h"
#include "wren/settings/Settings.h"

namespace algorithm::gyroscope {

namespace {

int signOf(double x) { return (x > 0) - (x < 0); }

} // namespace

GyroMaster::GyroMaster(settings::Settings *settings) : SensorBase(settings) {
  provider = settings::Gyro;
  wantedFeeds = settings::FeedWithGyroSensorData;
  clear();
}

double GyroMaster::interval() const {
  return settings != nullptr ? settings->gyro.interval : settings::GyroSettings{}.interval;
}

int GyroMaster::maxQueueSize() const {
  return settings != nullptr ? settings->gyro.maxQueueSize : settings::GyroSettings{}.maxQueueSize;
}

void GyroMaster::feedData(settings::DataFeedType type, const FeedPayload &data) {
  if (type != settings::FeedWithGyroSensorData) {
    return;
  }
  if (const GyroSensorData *sample = payloadAs<GyroSensorData>(data)) {
    setRawGyroscopeData(*sample);
  }
}

void GyroMaster::reset(settings::ResetType type) {
  if (type == settings::RT_FULL || type == settings::RT_COMPASS_CALIBRATE ||
      type == settings::RT_BACK_FROM_BACKGROUND) {
    clear();
  }
}

void GyroMaster::clear() {
  cumulativeAngle = 0;
  intervalTime = 0;
  intervalAngle = 0;
  lastSampleTime = helpers::doubletime();
  feedStep = 0;
  sampledSinceClear = false;
  notifications.clear();
  clearTurnTracker();
  angleQueue.setMaxSize(maxQueueSize());
  // Angles from before the clear count from another origin; kept, they could fake a turn.
  angleQueue.resetGyroscopeQueue();
}

void GyroMaster::clearTurnTracker() {
  turning = false;
  turnStartAngle = 0;
  turnAngle = 0;
}

// Both limits are inclusive and dt must not be 0: 0.6 degrees in 0.01 s is 60 degrees per second
// and usable, 0.01 degrees in the same time is 1 and is not.
bool GyroMaster::usableGyro(double angle, double dt) {
  const double rate = std::fabs(angle / dt);
  return rate >= kMinUsableRate && rate <= kMaxUsableRate;
}

// With angles 1 to 5 queued and n = 3, this pops 5, 4 and 3 and puts 5 back, leaving 1, 2, 5.
void GyroMaster::removeContributingSamples(std::size_t n) {
  const GyroData newest = angleQueue.peekNewestValue();
  for (std::size_t i = 0; i < n && !angleQueue.isEmpty(); ++i) {
    angleQueue.popNewestValue();
  }
  angleQueue.pushNewValue(newest);
}

void GyroMaster::setRawGyroscopeData(const GyroSensorData &sample) {
  const double z = static_cast<float>(sample.z);
  const double now = helpers::doubletime();
  const double dt = now - lastSampleTime;
  lastSampleTime = now;
  if (!integratesStep(dt)) {
    return;
  }
  if (processGyroData(z, dt)) {
    if (turning) {
      lookForTurnEnd();
    } else {
      lookForTurnStart();
    }
  }
}

bool GyroMaster::integratesStep(double dt) {
  if (!sampledSinceClear) {
    // The time since the clear is no step of the feed.
    sampledSinceClear = true;
    return false;
  }
  if (!(dt >= kMinTimeStep)) {
    return true; // processGyroData takes nothing from it
  }
  if (dt > kMaxTimeStep) {
    return false; // a gap: it teaches nothing about the feed's rate
  }
  const bool known = feedStep > 0;
  const bool inStep = known && dt <= kGapFactor * feedStep;
  feedStep = known ? feedStep + kStepSmoothing * (dt - feedStep) : dt;
  return inStep;
}

bool GyroMaster::processGyroData(double rate, double dt) {
  if (!(dt >= kMinTimeStep)) {
    return false;
  }
  const double angle = rate * kRadiansToDegrees * dt;
  intervalTime += dt;
  if (usableGyro(angle, dt)) {
    intervalAngle += angle;
  }
  if (intervalTime < interval()) {
    return false;
  }
  cumulativeAngle += intervalAngle;
  angleQueue.pushNewValue({cumulativeAngle, helpers::doubletime()});
  intervalAngle = 0;
  intervalTime = 0;
  return true;
}

void GyroMaster::lookForTurnStart() {
  const std::size_t count = angleQueue.size();
  if (count < 2) {
    return;
  }
  const double newest = angleQueue[count - 1].angle;
  // Walks from the second newest value to the oldest. With 0, 0, 12, 24, 36 queued, index 1 is the
  // first more than 30 away, giving startTurn(0, 36, 4).
  for (std::size_t i = count - 1; i-- > 0;) {
    const double angle = angleQueue[i].angle;
    if (std::fabs(newest - angle) > kTurnStartAngle) {
      startTurn(angle, newest - angle, count - i);
      return;
    }
  }
}

void GyroMaster::startTurn(double startAngle, double delta, std::size_t count) {
  turning = true;
  turnStartTime = helpers::doubletime();
  turnStartAngle = startAngle;
  turnAngle = delta;
  // The last value popped is the one at startAngle, so its time becomes the start of the turn.
  for (std::size_t i = 0; i < count && !angleQueue.isEmpty(); ++i) {
    turnStartTime = angleQueue.popNewestValue().timestamp;
  }
  // Reach back over the part of the turn that was already under way.
  double examinedTime = turnStartTime;
  while (!angleQueue.isEmpty()) {
    const GyroData value = angleQueue.popNewestValue();
    // With a start angle of 0 and -6 queued 0.1 s earlier, d is 6 at 60 degrees per second; a
    // clockwise turn of 36 then grows to 42 and starts at -6.
    const double d = turnStartAngle - value.angle;
    const double rate = std::fabs(d) / (examinedTime - value.timestamp);
    if (signOf(d) != signOf(delta) || rate > kMaxUsableRate || rate < kMinUsableRate) {
      break;
    }
    turnStartAngle = value.angle;
    turnAngle += d;
    turnStartTime = value.timestamp;
    examinedTime = value.timestamp;
  }
  angleQueue.resetGyroscopeQueue();
  enqueueTurn(TURN_STARTING);
}

void GyroMaster::lookForTurnEnd() {
  const std::size_t count = angleQueue.size();
  if (count < 2) {
    return;
  }
  const GyroData newest = angleQueue[count - 1];
  const GyroData previous = angleQueue[count - 2];
  GyroData old;
  double d = 0;
  double rate = 0;
  // Compares across three queue steps to smooth the rate: 0.3 degrees in 0.3 s is 1 degree per
  // second and ends the turn. Until four values exist, old stays clear and the turn goes on.
  if (count >= 4) {
    old = angleQueue[count - 4];
    d = newest.angle - old.angle;
    rate = std::fabs(d) / (newest.timestamp - old.timestamp);
  }
  if (!old.isClear() &&
      (rate < kTurnEndRate || (rate > kTurnReversalRate && signOf(d) != signOf(turnAngle)))) {
    endTurn();
    return;
  }
  continueTurn(newest.angle - previous.angle);
}

void GyroMaster::endTurn() {
  // The record is built from turnAngle and turnStartAngle, so it must be queued before they are
  // zeroed.
  enqueueTurn(TURN_COMPLETE);
  angleQueue.resetGyroscopeQueue();
  turning = false;
  turnAngle = 0;
  turnStartAngle = 0;
}

void GyroMaster::enqueueTurn(NOTIFICATION_TYPE type) {
  GyroNotification notification;
  notification.fill(type, turnStartTime, turnAngle, normalizeMeasuredAngle(turnAngle), turnStartAngle, 1.0f);
  // fill leaves these two fields alone, so they are set here; 90 degrees in 1.5 s gives a rate of
  // 60.
  notification.elapsedTime = helpers::doubletime() - turnStartTime;
  notification.turnRate = std::fabs(turnAngle) / notification.elapsedTime;
  notifications.enqueue(notification);
}

} // namespace algorithm::gyroscope
