#pragma once

#include <cstddef>

#include "wren/gyroscope/GyroNotificationQueue.h"
#include "wren/gyroscope/GyroQueue.h"
#include "wren/rawestimates/SensorBase.h"

namespace algorithm::gyroscope {

struct GyroSensorData;

// Turn detection: integrates the rotation rate about the device's z axis into a cumulative angle,
// samples it into a short queue once per interval and reports turns of more than 30 degrees as they
// start and as they end.
class GyroMaster : public SensorBase {
public:
  // Degrees per second outside which a rotation is noise.
  static constexpr double kMinUsableRate = 1.4;
  static constexpr double kMaxUsableRate = 300.0;
  static constexpr double kTurnStartAngle = 30.0; // degrees
  static constexpr double kTurnEndRate = 3.0;     // degrees per second
  static constexpr double kTurnReversalRate = 15.0;
  static constexpr double kNormalizationFactor = 1.275;
  // Negative, so that a clockwise turn seen from above the screen counts positive.
  static constexpr double kRadiansToDegrees = -57.29577951308232;
  static constexpr double kMinTimeStep = 0.00001; // s
  // A step integrates in full when it is at most this many times the feed's recent step and at most
  // kMaxTimeStep long. A longer one is a gap (the app was paused, the sensor stalled): the rate of its
  // closing sample says nothing about the gap, so the integration starts again from that sample.
  static constexpr double kGapFactor = 2.0;
  static constexpr double kMaxTimeStep = 0.5; // s
  // How far each step moves the feed's recent step towards itself: a change of rate is learnt within
  // a few samples, and a stall is forgotten as quickly.
  static constexpr double kStepSmoothing = 0.25;

  explicit GyroMaster(settings::Settings *settings);

  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  void reset(settings::ResetType type) override;

  void clear();
  void clearTurnTracker();
  void setRawGyroscopeData(const GyroSensorData &sample);

  // Whether an angle over dt seconds turns at a plausible rate.
  static bool usableGyro(double angle, double dt);
  static double normalizeMeasuredAngle(double angle) { return kNormalizationFactor * angle; }
  void continueTurn(double angle) { turnAngle += angle; }
  // Pops the n newest values and pushes the newest one back.
  void removeContributingSamples(std::size_t n);

  double cumulativeAngle = 0; // degrees, unbounded
  double lastSampleTime = 0;
  // The feed's recent step in seconds; 0 until two samples have arrived since the last clear.
  double feedStep = 0;
  bool sampledSinceClear = false;
  double intervalTime = 0;  // s since the last queue value
  double intervalAngle = 0; // usable degrees since the last queue value
  GyroQueue angleQueue;
  bool turning = false;
  double turnStartAngle = 0; // degrees
  double turnAngle = 0;      // degrees, signed
  double turnStartTime = 0;
  GyroNotificationQueue notifications;

private:
  // True when a new queue value was produced.
  bool processGyroData(double rate, double dt);
  // Whether a step of dt seconds integrates, learning the feed's step from it.
  bool integratesStep(double dt);
  void lookForTurnStart();
  void lookForTurnEnd();
  void startTurn(double startAngle, double delta, std::size_t count);
  void endTurn();
  void enqueueTurn(NOTIFICATION_TYPE type);
  double interval() const;
  int maxQueueSize() const;
};

} // namespace algorithm::gyroscope
