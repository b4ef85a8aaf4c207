/*
 * Turns raw accelerometer samples into one smoothed motion record per cook step. Each sample goes
 * to the model together with the orientation read from it; a cook step has the model classify what
 * has gathered, pushes the result on the motion queue and scans that queue. A uniform queue or a
 * certain stop sets the cooked record, otherwise the last decided motion holds. The environment is
 * applied last, to the returned record alone.
 */
#include "wren/accelerometer/AccelerometerMaster.h"

#include <cmath>

#include "wren/helpers/Clock.h"

namespace algorithm::accelerometer {
namespace {

// The record standing still: motion MT_STATIONARY, no speed.
AccelerometerData standingStill(AccelerometerData data) {
  data.motion = settings::MT_STATIONARY;
  data.speedMeasured = 0;
  data.speedMetersPerAlgo = 0;
  return data;
}

} // namespace

AccelerometerMaster::AccelerometerMaster(settings::Settings *settings)
    : SensorBase(settings), model(settings) {
  provider = settings::Accel;
  wantedFeeds = settings::FeedWithAccelerometerSensorData;
  clear();
}

void AccelerometerMaster::feedData(settings::DataFeedType type, const FeedPayload &data) {
  if (type == settings::FeedWithAccelerometerSensorData) {
    if (const AccelerometerSensorData *sample = payloadAs<AccelerometerSensorData>(data)) {
      setRawAccelerometerData(*sample);
    }
  } else if (type == settings::FeedWithEnvironment) {
    if (const settings::Environment *given = payloadAs<settings::Environment>(data)) {
      environment = *given;
    }
  }
}

void AccelerometerMaster::reset(settings::ResetType type) {
  switch (type) {
  case settings::RT_FULL:
  case settings::RT_COMPASS_CALIBRATE:
  case settings::RT_BACK_FROM_BACKGROUND:
  case settings::RT_USER_REQUEST:
    clear();
    break;
  default:
    break;
  }
}

void AccelerometerMaster::setRawAccelerometerData(const AccelerometerSensorData &sample) {
  const GravityData gravity{sample.x, sample.y, sample.z};
  model.setGravityData(gravity, extractOrientation(gravity));
}

settings::DeviceOrientationType AccelerometerMaster::extractOrientation(const GravityData &sample) {
  if (sample.z > kOrientationThreshold) {
    return settings::DOT_FaceDown;
  }
  if (sample.z < -kOrientationThreshold) {
    return settings::DOT_FaceUp;
  }
  // On a tie the y axis decides, so x 0.5 with y -0.5 is DOT_Portrait.
  if (std::abs(sample.x) > std::abs(sample.y)) {
    return sample.x >= 0 ? settings::DOT_LandscapeRight : settings::DOT_LandscapeLeft;
  }
  return sample.y >= 0 ? settings::DOT_PortraitUpsideDown : settings::DOT_Portrait;
}

MotionQueueScan AccelerometerMaster::scanMotionQueue(const AccelerometerDataQueue &queue) {
  MotionQueueScan scan;
  if (queue.empty() || !queue.isLoaded(kMotionQueueLoadedPercent)) {
    // The empty check is needed on its own: a queue without limits counts as loaded even when
    // empty, and n - 1 below would wrap.
    return scan;
  }
  const std::size_t n = queue.size();
  scan.newest = queue.at(n - 1);

  // The newest run of one motion: its length, its summed speed and where it starts (r).
  std::size_t count = 0;
  double speedSum = 0;
  // Stays 0 when the loop meets no other motion, which means a uniform queue; above 0, r - 1 is
  // the last value of the older motion.
  std::size_t r = 0;
  for (std::size_t i = n; i-- > 0;) {
    const AccelerometerData &value = queue.at(i);
    if (value.motion != scan.newest.motion) {
      r = i + 1;
      break;
    }
    ++count;
    speedSum += value.speedMeasured;
  }

  bool stopping = true;
  // Skips the oldest fifth: of five values the check starts at index 1, so four standing values
  // are enough for a stop.
  for (std::size_t i = n / 5; i < n; ++i) {
    stopping = stopping && queue.at(i).motion == settings::MT_STATIONARY;
  }
  if (stopping) {
    scan.findings |= settings::AQF_STOPPING;
    // In a full queue of five, r is 1 here. With steps half a second apart the span is 1.5 s,
    // which at an older speed of 1.4 m/s gives 2.1 m.
    if (r > 0) {
      // Walked from the last value of the older motion until the stop was certain.
      scan.distance = (scan.newest.timestamp - queue.at(r).timestamp) * queue.at(r - 1).speedMeasured;
      scan.findings |= settings::AQF_CHANGING;
    }
  }
  if (r > 0) {
    scan.findings |= settings::AQF_CHANGING;
  } else {
    scan.findings |= settings::AQF_UNIFORM;
    scan.distance = (scan.newest.timestamp - queue.at(0).timestamp) * (speedSum / static_cast<double>(count));
  }
  return scan;
}

AccelerometerData AccelerometerMaster::getCookedAccelerometerData() {
  // Must run before the push, which takes the motion computed here. Without new samples the model
  // repeats its previous motion, so a gap goes on filling the queue with it.
  model.processRecentGravity();
  motionQueue.pushNewValue(model.getComputedMotion());

  const MotionQueueScan scan = scanMotionQueue(motionQueue);
  // Five standing values set both the uniform and the stopping bit. They are taken here, which
  // leaves the next branch the stops that follow another motion.
  if ((scan.findings & settings::AQF_UNIFORM) != 0) {
    cookedData = scan.newest;
    cookedData.distanceToDetermine = scan.distance;
  } else if ((scan.findings & settings::AQF_STOPPING) != 0) {
    cookedData = standingStill(scan.newest);
    cookedData.distanceToDetermine = scan.distance;
  } else {
    // Undecided: the motion holds, the rest of the record stays as it was.
    cookedData.motion = lastMotion;
  }
  if (cookedData.motion != lastMotion) {
    lastMotion = cookedData.motion;
    lastMotionChangeTime = helpers::doubletime();
  }

  switch (environment.motionType) {
  case settings::EMT_NO_CHANGE:
  case settings::EMT_AUTOMATIC:
    return cookedData;
  case settings::EMT_STATIONARY:
    // Works on a copy: cookedData and lastMotion keep the master's own decision for when standing
    // is no longer forced.
    return standingStill(cookedData);
  }
  AccelerometerData unknown;
  unknown.clear(settings::MT_UNINITIALIZED);
  return unknown;
}

void AccelerometerMaster::clear() {
  // The environment is not cleared, so a forced standing outlasts a reset.
  motionQueue.clear();
  model.reset();
  cookedData.clear(settings::MT_UNINITIALIZED);
  lastMotion = settings::MT_UNINITIALIZED;
  lastMotionChangeTime = helpers::doubletime();
}

} // namespace algorithm::accelerometer
