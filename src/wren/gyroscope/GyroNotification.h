#pragma once

#include <string>
#include <string_view>

namespace algorithm::gyroscope {

enum NOTIFICATION_TYPE : int {
  STANDING = 0,
  TURN_STARTING = 1,
  TURN_COMPLETE = 2,
};

// Names of NOTIFICATION_TYPE by value, closed by an empty text.
inline constexpr std::string_view NOTIFICATION_TYPEString[] = {"STANDING", "TURN_STARTING", "TURN_COMPLETE",
                                                               ""};

// A turn event of the turn detection.
struct GyroNotification {
  NOTIFICATION_TYPE type = STANDING;
  double timestamp;
  double startHeading = 0;        // degrees
  double elapsedTime = 0;         // seconds
  double turnAngleMeasured = 0;   // degrees
  double turnAngleNormalized = 0; // degrees
  double turnRate = 0;            // degrees per second
  float confidenceFactor = 0;

  // Standing, every angle, time and rate 0, time stamp now.
  GyroNotification();

  // Sets these six fields; the elapsed time and the turn rate stay.
  void fill(NOTIFICATION_TYPE newType, double newTimestamp, double newTurnAngleMeasured,
            double newTurnAngleNormalized, double newStartHeading, float newConfidenceFactor);
  void copyValuesFrom(const GyroNotification &other);
  // A null other leaves this one as it is.
  void copyValuesFrom(const GyroNotification *other);

  bool isClear() const;
  // A normalized turn of more than one degree either way.
  bool isSignificantGyroEvent() const;

  std::string toString() const;
  // Writes "GyroNotification: " and the text as one diagnostic line.
  void log() const;
  // "[type,time,startHeading,elapsed,turnAngleNormalized,turnRate,confidenceFactor]"; the measured
  // angle is not written.
  std::string toStringLog() const;

  // Reads a toStringLog text (at most its first 5000 characters); the measured angle reads as 0.
  static GyroNotification parseFromLogString(const std::string &text);
  // The same from a cursor, which is left past what was read.
  static GyroNotification parseFromLogString(std::string_view &cursor);
};

} // namespace algorithm::gyroscope
