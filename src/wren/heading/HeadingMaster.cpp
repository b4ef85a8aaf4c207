/*
 * Turns sensor records and walking corrections into one heading, computed as headingAnchor - yaw.
 * Device-motion or gyroscope samples move the yaw, while a compass reading is only stored until
 * the next yaw update, which uses it if there is no anchor yet. Walking corrections work in two
 * phases: a coarse one that counts agreeing and disagreeing steps to choose between the walked
 * bearing and the edge, and a fine one that shifts the anchor by an averaged gap. A run of misfits
 * leads back to the coarse phase. The corrections read the cached cookedHeading, so
 * getCookedHeading has to run between a yaw update and a correction.
 */
#include "wren/heading/HeadingMaster.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::heading {

namespace {

using helpers::angleDifference;

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 180.0 / kPi;

// Walking correction limits: degrees, metres and counts.
constexpr double kAlignedAngle = 5;
constexpr double kAgreeingAngle = 10;
constexpr double kStraightEdgeChange = 25;
constexpr double kNearAngle = 25;
constexpr double kMisfitAngle = 80;
constexpr double kFineTuneEdgeChange = 5;
constexpr double kFineTuneMaxRotation = 15;
constexpr double kShortDistance = 3;
constexpr double kLongDistance = 6;
constexpr int kStraightCountToFollow = 10;
constexpr int kFirstUnsettleCount = 11;
constexpr int kLastUnsettleCount = 14;
constexpr int kOffCountToDecide = 11;
constexpr int kMisfitsToRestart = 12;
constexpr std::size_t kFineTuneFullHistory = 20;
constexpr std::size_t kFineTuneShortHistory = 11;

// -999 is exact in both float and double, so the marker survives conversion between them and an
// exact comparison finds it.
bool isKnown(double heading) { return heading != HeadingMaster::kUnknown; }

// |b - a| wrapped; an unknown heading lies infinitely far from every direction, so it never agrees.
double separation(double a, double b) {
  if (!isKnown(a) || !isKnown(b)) {
    return std::numeric_limits<double>::infinity();
  }
  return std::fabs(angleDifference(a, b));
}

// The fast inverse square root with one Newton step.
float invSqrt(float x) {
  const float half = 0.5f * x;
  // Shifting the bits right halves the exponent and the subtraction negates it, which gives a
  // first guess of 1/sqrt(x). For x = 0 the result is large but finite, not infinite; the filter
  // below relies on that.
  float y = std::bit_cast<float>(0x5f375a86 - (std::bit_cast<std::uint32_t>(x) >> 1));
  y = y * (1.5f - half * y * y);
  return y;
}

} // namespace

HeadingMaster::HeadingMaster(settings::Settings *settings) : SensorBase(settings) {
  provider = settings::Heading;
  // Cooked steps, accelerometer and gyroscope records are handled by feedData but not asked for
  // here, so device motion is the requested source of the yaw.
  wantedFeeds = settings::FeedWithEnvironment | settings::FeedWithCompassSensorData |
                settings::FeedWithRouteCooked | settings::FeedWithDeviceMotionData;
  clear();
}

// A record that doesn't match its feed type gives a null payload and leaves the state as it was.
void HeadingMaster::feedData(settings::DataFeedType type, const FeedPayload &data) {
  using namespace settings;
  switch (type) {
  case FeedWithEnvironment:
    if (const Environment *record = payloadAs<Environment>(data)) {
      environment = *record;
    }
    break;
  case FeedWithCompassSensorData:
    if (const compass::CompassSensorData *sample = payloadAs<compass::CompassSensorData>(data)) {
      // A reading with negative accuracy is skipped and the previous value stays. Only a true
      // heading above 0 is taken: -3 with a magnetic 270 stores 270.
      if (sample->headingAccuracy >= 0) {
        rawCompassHeading =
            static_cast<float>(sample->trueHeading > 0 ? sample->trueHeading : sample->magneticHeading);
      }
    }
    break;
  case FeedWithDeviceMotionData:
    if (const DeviceMotionSensorData *sample = payloadAs<DeviceMotionSensorData>(data)) {
      computeYawSensorFusion(*sample);
    }
    break;
  case FeedWithRouteCooked:
    if (const Step *step = payloadAs<Step>(data)) {
      routeSteps.pushNewValue(*step);
    }
    break;
  case FeedWithStepCooked:
    if (const Step *step = payloadAs<Step>(data)) {
      steps.pushNewValue(*step);
      // The queue can be empty right after a push, because a step already past the age limit is
      // dropped on entry.
      if (steps.empty() && helpers::diagnosticEnabled()) {
        helpers::diagnosticLine("after " + std::to_string(steps.size()));
      }
    }
    break;
  case FeedWithAccelerometerSensorData:
    if (const auto *sample = payloadAs<accelerometer::AccelerometerSensorData>(data)) {
      setRawAccelerometerData(*sample);
    }
    break;
  case FeedWithGyroSensorData:
    if (const auto *sample = payloadAs<gyroscope::GyroSensorData>(data)) {
      // Samples closer than 0.1 s to the last yaw update are skipped. Device-motion updates move
      // lastFusionTime too, so they also hold back gyroscope samples. The first sample after clear
      // passes because the time is then -1.
      if (lastFusionTime <= 0 || helpers::doubletime() - lastFusionTime > kMinFilterStep) {
        computeYawSensorFusion(*sample, lastAcceleration);
      }
    }
    break;
  default:
    break;
  }
}

void HeadingMaster::reset(settings::ResetType type) {
  if (type == settings::RT_FULL || type == settings::RT_COMPASS_CALIBRATE) {
    clear();
  }
}

// Drops the link between yaw and north and the progress of the coarse phase. The yaw, quaternion,
// step queues, heading history and misfitCount stay, and the next yaw update can anchor again once
// a compass reading has come in.
void HeadingMaster::clear() {
  rawCompassHeading = kUnknown;
  headingAnchor = kUnknown;
  lastEdgeHeading = kUnknown;
  lastFusionTime = -1.0;
  aligned = false;
  adjustmentsCompleted = false;
  followEdge = false;
  edgeSettled = false;
  straightCount = 0;
  offCount = 0;
}

void HeadingMaster::heartbeat(const gyroscope::GyroNotification &) {
  steps.applyLimitsByAge();
  routeSteps.applyLimitsByAge();
}

// Refreshes cookedHeading as a side effect, even when the raw compass is what it returns. With
// anchor 220 and yaw -10 the cached heading is 230.
float HeadingMaster::getCookedHeading() {
  // Without an anchor there is no heading to turn by the yaw.
  cookedHeading =
      isKnown(headingAnchor) ? static_cast<float>(helpers::normalizeHeading(headingAnchor - yaw)) : kUnknown;
  return aligned ? cookedHeading : rawCompassHeading;
}

void HeadingMaster::setRawAccelerometerData(const accelerometer::AccelerometerSensorData &sample) {
  lastAcceleration = {sample.x, sample.y, sample.z};
}

void HeadingMaster::overrideCompassHeading(double heading) {
  if (!isKnown(heading)) {
    return;
  }
  // With yaw 30 and heading 120 the anchor is 150; when the yaw falls to 20 the heading reads 130.
  headingAnchor = static_cast<float>(yaw + heading);
  aligned = true;
}

double HeadingMaster::answer(double heading) const { return isKnown(heading) ? heading : rawCompassHeading; }

// The heading must be known, since -999 is not filtered here. cookedHeading keeps its old value
// until getCookedHeading runs again.
void HeadingMaster::reanchorTo(double heading) {
  headingAnchor = static_cast<float>(yaw + heading);
  aligned = true;
}

double HeadingMaster::blend(double edgeHeading, double heading) {
  double middle;
  if (!isKnown(heading)) {
    middle = edgeHeading;
  } else if (!isKnown(edgeHeading)) {
    middle = heading;
  } else {
    // Half the signed way from heading to edge. For edge 20 and heading 350, 210 - 180 = 30 is
    // halved to 15, and 350 + 15 wraps to 5; a plain mean would give 185.
    const double half = (helpers::normalizeHeading(edgeHeading - heading + 540) - 180) * 0.5;
    middle = helpers::normalizeHeading(half + heading + 360);
  }
  reanchorTo(middle);
  return middle;
}

double HeadingMaster::correctCompassHeadingBaseOnOrangeDot(double distance, double walkedBearing,
                                                           double edgeHeading, double) {
  // A snapshot: re-anchoring further down doesn't change it, so a call that takes the walked
  // bearing still answers the earlier heading.
  const double heading = cookedHeading;
  // Outdoors neither the counters nor the remembered edge are touched, and nothing is re-anchored.
  if (environment.navigationType == settings::ENT_OUTDOOR) {
    return adjustmentsCompleted ? answer(heading) : rawCompassHeading;
  }
  // The first call can only remember the edge, as an edge change needs two of them.
  if (!isKnown(lastEdgeHeading)) {
    lastEdgeHeading = static_cast<float>(edgeHeading);
    return answer(heading);
  }
  const double edgeChange = std::fabs(angleDifference(lastEdgeHeading, edgeHeading));
  const double walkedOffEdge = std::fabs(angleDifference(walkedBearing, edgeHeading));
  const double headingOffEdge = separation(edgeHeading, heading);

  if (adjustmentsCompleted) {
    fineTuneHeadingAfterAdjustmentsCompleted(distance, walkedBearing, edgeHeading);
    // Answers the heading from before any nudge; a shifted anchor shows at the next
    // getCookedHeading.
    return answer(heading);
  }
  // Requiring alignment keeps an anchor that came from the compass alone from ending the coarse
  // phase by a chance agreement.
  if (headingOffEdge < kAlignedAngle && walkedOffEdge < kAgreeingAngle && aligned) {
    adjustmentsCompleted = true;
    return answer(heading);
  }
  if (edgeChange < kStraightEdgeChange && walkedOffEdge < kAgreeingAngle && headingOffEdge < kAgreeingAngle) {
    // The count before this step is what is tested, so following starts at the eleventh agreeing
    // step in a row at the earliest, and only beyond 6 m. An unknown heading is infinitely far
    // from the edge and therefore lands in the else branch.
    const int before = straightCount++;
    offCount = 0;
    if (distance > kLongDistance && before >= kStraightCountToFollow) {
      followEdge = true;
      edgeSettled = true;
      return answer(heading);
    }
  } else {
    straightCount = 0;
    ++offCount;
  }
  // A count of 11 or more beyond 6 m has already returned above, so this acts between 3 and 6 m.
  // Clearing edgeSettled sends the call into the blend branch below.
  if (straightCount >= kFirstUnsettleCount && straightCount <= kLastUnsettleCount &&
      distance > kShortDistance && followEdge) {
    edgeSettled = false;
  }

  double result = answer(heading);
  if (distance > kLongDistance && offCount >= kOffCountToDecide) {
    // After enough disagreeing steps the gap between walk and heading decides. Above 80 degrees
    // the walk wins; below 25 the heading is kept and the edge followed; in between, an edge
    // within 25 of the heading is blended in, and otherwise the walk wins. An unknown heading
    // gives an infinite gap and so takes the first branch. offCount isn't reset here, so the
    // choice is made again on each such call until a step agrees.
    const double walkedOffHeading = separation(walkedBearing, heading);
    if (walkedOffHeading > kMisfitAngle) {
      edgeSettled = true;
      followEdge = false;
      reanchorTo(walkedBearing);
    } else if (walkedOffHeading < kNearAngle) {
      edgeSettled = true;
      followEdge = true;
    } else if (headingOffEdge < kNearAngle) {
      edgeSettled = false;
      followEdge = true;
      result = blend(edgeHeading, heading);
    } else {
      edgeSettled = true;
      followEdge = false;
      reanchorTo(walkedBearing);
    }
  } else if (followEdge && !edgeSettled) {
    // edgeSettled stays false, so later calls blend again and halve what is left of the gap: 30
    // degrees, then 15, then 7.5.
    result = blend(edgeHeading, heading);
  } else if (!followEdge && distance > kLongDistance) {
    reanchorTo(walkedBearing);
  }
  lastEdgeHeading = static_cast<float>(edgeHeading);
  return result;
}

void HeadingMaster::fineTuneHeadingAfterAdjustmentsCompleted(double distance, double walkedBearing,
                                                             double edgeHeading) {
  const double heading = cookedHeading;
  const double edgeChange = std::fabs(angleDifference(lastEdgeHeading, edgeHeading));
  const std::size_t n = headingHistory.size();
  // Samples are gathered only while the edge direction holds within 5 degrees, up to 20 of them.
  if (edgeChange < kFineTuneEdgeChange && n < kFineTuneFullHistory) {
    if (isKnown(heading)) {
      headingHistory.pushNewValue({yaw, heading, edgeHeading, helpers::doubletime()});
    }
  } else if (edgeChange < kFineTuneEdgeChange || n >= kFineTuneShortHistory) {
    // Reached with a full history on a steady edge, or at an edge change with at least 11 entries.
    // If the yaw turned 15 degrees or more, the averages mix different directions, so the history
    // is dropped unused.
    if (std::fabs(headingHistory.maxAngleRotation()) < kFineTuneMaxRotation) {
      // Means of 94 cooked and 90 green give a gap of -4, which lowers the anchor and with it the
      // heading by 4.
      headingAnchor = static_cast<float>(headingAnchor + headingHistory.greenCookedHeadingDiff());
    }
    headingHistory.clear();
  } else {
    headingHistory.clear();
  }
  if (distance > kLongDistance && separation(walkedBearing, heading) > kMisfitAngle) {
    // The old count is compared, so starting from 0 it is the thirteenth misfit in a row that
    // returns to the coarse phase.
    if (misfitCount++ >= kMisfitsToRestart) {
      adjustmentsCompleted = false;
    }
  } else {
    misfitCount = 0;
  }
  lastEdgeHeading = static_cast<float>(edgeHeading);
}

double HeadingMaster::getWeightedCompassHeading(double weight, double h1, double h2) {
  if (!isKnown(h1)) {
    return h2;
  }
  // Mixing the -999 marker in as an angle would give nonsense: the known heading is the answer.
  if (!isKnown(h2)) {
    return h1;
  }
  // The weight is the share of h1: 0.25 with h1 = 100 and h2 = 20 gives 20 + 0.25 x 80 = 40. Going
  // through the wrapped difference takes the short way round.
  return helpers::normalizeHeading(h2 + 360 + weight * angleDifference(h2, h1));
}

float HeadingMaster::getKarmanFilterValue(float estimate, float measurement, float *covariance) {
  float fresh = 0.0f; // a filter without history when no covariance is given
  float &p = covariance != nullptr ? *covariance : fresh;
  // The covariance grows by a fixed amount before each measurement and shrinks again by the gain,
  // so the caller has to keep it between calls. From 0 the gain is 0.022 / 0.639, about 0.034,
  // which moves an estimate of 10 with a measurement of 20 to about 10.34.
  p = p + 0.022f;
  const float gain = p / (p + 0.617f);
  p = (1 - gain) * p;
  return estimate + gain * (measurement - estimate);
}

void HeadingMaster::measureSampleFrequency() {
  const double now = helpers::doubletime();
  // Without an earlier update there is no interval to measure, so the previous rate stays, 11 Hz
  // at the start. The gyroscope filter uses this rate as its time step, so the measurement has to
  // come first.
  if (lastFusionTime > 0) {
    sampleFrequency = static_cast<float>(1.0 / (now - lastFusionTime));
  }
  lastFusionTime = now;
}

void HeadingMaster::anchorToFirstCompass() {
  // Sets the anchor once; later compass readings don't move it. The yaw must already be updated,
  // because the sum ties this reading to the current yaw.
  if (!isKnown(headingAnchor) && isKnown(rawCompassHeading)) {
    headingAnchor = yaw + rawCompassHeading;
  }
}

void HeadingMaster::computeYawSensorFusion(const DeviceMotionSensorData &motion) {
  measureSampleFrequency();
  const double roll = static_cast<float>(motion.values[DeviceMotionSensorData::kRoll]);
  const double attitudeYaw = static_cast<float>(motion.values[DeviceMotionSensorData::kYaw]);
  // The sum may exceed a full turn. That doesn't matter to the heading, which is wrapped after the
  // yaw is subtracted.
  yaw = static_cast<float>(roll * 180 / kPi + attitudeYaw * 180 / kPi);
  anchorToFirstCompass();
}

void HeadingMaster::computeYawSensorFusion(const gyroscope::GyroSensorData &rates,
                                           const std::array<double, 3> &acceleration) {
  measureSampleFrequency();
  // The acceleration goes in with its signs reversed: a stored (0, 0, -1) becomes (0, 0, 1), which
  // the identity quaternion takes as level.
  updateWithMadgickSensorFusion(static_cast<float>(rates.x), static_cast<float>(rates.y),
                                static_cast<float>(rates.z), static_cast<float>(-acceleration[0]),
                                static_cast<float>(-acceleration[1]), static_cast<float>(-acceleration[2]));
  double first = 0;
  double second = 0;
  double third = 0;
  CalculateEulerAnglesFromQuaternion(quaternion[0], quaternion[1], quaternion[2], quaternion[3], first,
                                     second, third);
  const double firstDegrees = first * kDegreesPerRadian;
  const double thirdDegrees = third * kDegreesPerRadian;
  double turned = thirdDegrees + firstDegrees;
  if (thirdDegrees < 0 && firstDegrees < 0) {
    turned += 360;
  }
  yaw = static_cast<float>(turned);
  anchorToFirstCompass();
}

// One filter step: the gyroscope rates give the quaternion's rate of change, the measured gravity
// pulls it back with weight beta, and the result is integrated over one sample interval. Rates are
// in radians per second; the unit of the acceleration doesn't matter, since it is normalized.
void HeadingMaster::updateWithMadgickSensorFusion(float gx, float gy, float gz, float ax, float ay,
                                                  float az) {
  float q0 = quaternion[0];
  float q1 = quaternion[1];
  float q2 = quaternion[2];
  float q3 = quaternion[3];

  // Rate of change of the quaternion from the gyroscope.
  float qDot1 = 0.5f * (-q1 * gx - q2 * gy - q3 * gz);
  float qDot2 = 0.5f * (q0 * gx + q2 * gz - q3 * gy);
  float qDot3 = 0.5f * (q0 * gy - q1 * gz + q3 * gx);
  float qDot4 = 0.5f * (q0 * gz + q1 * gy - q2 * gx);

  // Gradient-descent correction toward gravity, unless there is no acceleration to go by.
  if (!(ax == 0.0f && ay == 0.0f && az == 0.0f)) {
    float recipNorm = invSqrt(ax * ax + ay * ay + az * az);
    ax *= recipNorm;
    ay *= recipNorm;
    az *= recipNorm;

    const float _2q0 = 2.0f * q0;
    const float _2q1 = 2.0f * q1;
    const float _2q2 = 2.0f * q2;
    const float _2q3 = 2.0f * q3;
    const float _4q0 = 4.0f * q0;
    const float _4q1 = 4.0f * q1;
    const float _4q2 = 4.0f * q2;
    const float _8q1 = 8.0f * q1;
    const float _8q2 = 8.0f * q2;
    const float q0q0 = q0 * q0;
    const float q1q1 = q1 * q1;
    const float q2q2 = q2 * q2;
    const float q3q3 = q3 * q3;

    // The gradient of the mismatch between measured gravity and the gravity direction the
    // quaternion implies. Only its direction is used, as it is normalized next.
    float s0 = _4q0 * q2q2 + _2q2 * ax + _4q0 * q1q1 - _2q1 * ay;
    float s1 =
        _4q1 * q3q3 - _2q3 * ax + 4.0f * q0q0 * q1 - _2q0 * ay - _4q1 + _8q1 * q1q1 + _8q1 * q2q2 + _4q1 * az;
    float s2 =
        4.0f * q0q0 * q2 + _2q0 * ax + _4q2 * q3q3 - _2q3 * ay - _4q2 + _8q2 * q1q1 + _8q2 * q2q2 + _4q2 * az;
    float s3 = 4.0f * q1q1 * q3 - _2q1 * ax + 4.0f * q2q2 * q3 - _2q2 * ay;
    // A level device gives four zeros here. invSqrt(0) is finite, so the products stay 0, where a
    // true 1/sqrt(0) would turn them into NaN.
    recipNorm = invSqrt(s0 * s0 + s1 * s1 + s2 * s2 + s3 * s3);
    s0 *= recipNorm;
    s1 *= recipNorm;
    s2 *= recipNorm;
    s3 *= recipNorm;

    qDot1 -= beta * s0;
    qDot2 -= beta * s1;
    qDot3 -= beta * s2;
    qDot4 -= beta * s3;
  }

  const float step = 1.0f / sampleFrequency;
  q0 += qDot1 * step;
  q1 += qDot2 * step;
  q2 += qDot3 * step;
  q3 += qDot4 * step;

  // Integration changes the quaternion's length a little, so it is scaled back to 1 before it is
  // stored.
  const float recipNorm = invSqrt(q0 * q0 + q1 * q1 + q2 * q2 + q3 * q3);
  quaternion = {q0 * recipNorm, q1 * recipNorm, q2 * recipNorm, q3 * recipNorm};
}

void HeadingMaster::CalculateEulerAnglesFromQuaternion(float q0, float q1, float q2, float q3, double &first,
                                                       double &second, double &third) {
  const double unit = q0 * q0 + q1 * q1 + q2 * q2 + q3 * q3;
  const double test = q0 * q1 + q2 * q3;
  // Near these two limits the first and third angles describe the same turn and can't be told
  // apart, so the first is set to 0 and the third carries all of it.
  if (test > 0.4999999 * unit) {
    first = 0;
    second = kPi;
    third = 2 * std::atan2(q2, q0);
  } else if (test < -0.4999999 * unit) {
    first = 0;
    second = -kPi;
    third = -2 * std::atan2(q2, q0);
  } else {
    first = std::atan2(2 * (q0 * q2 - q1 * q3), 1 - 2 * (q2 * q2 + q1 * q1));
    // The branches above keep this argument within 0.9999998 of zero, inside the domain of asin.
    second = std::asin(2 * test / unit);
    third = std::atan2(2 * (q0 * q3 - q1 * q2), 1 - 2 * (q3 * q3 + q1 * q1));
  }
}

} // namespace algorithm::heading
