#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/compass/CompassData.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/graph/LongList.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/heading/DeviceMotionSensorData.h"
#include "wren/rawestimates/GPSSensorData.h"
#include "wren/rawestimates/WiFiSensorData.h"

namespace algorithm {
class Algorithm;
}

namespace algorithm::diagnostic {

enum LogRecordType : int {
  LRT_Algorithm = 0,
  LRT_Beacons = 1,
  LRT_Compass = 2,
  LRT_Accelerometer = 3,
  LRT_Gyroscope = 4,
  LRT_CMXRawEstimate = 5,
  LRT_HighlightedRoute = 6,
  LRT_MistRawEstimate = 7,
  LRT_BerylRawEstimate = 8,
  LRT_GPSRawEstimate = 9,
  LRT_ZirRawEstimate = 10,
  LRT_TopPositions = 11,
  LRT_WiFiRawEstimate = 12,
  LRT_Note = 13,
  LRT_DeviceMotion = 14,
};

// The line tag of each kind ("Algo:", "Beac:", ...), four characters and a colon.
const char *logRecordTag(LogRecordType type);

inline const std::string LOGGING_FILE_NAME_PATTERN = "%s-yyyy-mm-dd-hh-mm-ss-ssss.txt";
inline const std::string LOGGING_RECORD_TIMESTAMP_PATTERN = "%Y-%m-%d-%H:%M:%S:%L";

// One replayable engine input or one snapshot of the engine, with its line in the engine log:
// "<tag>\t<time>\t<index>\t<payload fields, each followed by a TAB>\n". Lines are read whole,
// however long; numbers read from a line saturate at their type's range.
class LogRecord {
public:
  explicit LogRecord(LogRecordType type);
  LogRecord(int lineIndex, LogRecordType type);
  virtual ~LogRecord() = default;

  virtual std::unique_ptr<LogRecord> clone() const = 0;
  virtual std::string toStringLog() const = 0;
  // Feeds the payload to the engine with the feed bit of the live input; nothing for the kinds that
  // are not inputs.
  virtual void injectDataIntoAlgo(Algorithm *engine) const;

  double getTimestamp() const { return timestamp; }
  void setTimeStamp(double value) { timestamp = value; }
  std::string getTimeStampStrMilli() const;
  int getLineIndex() const { return lineIndex; }
  void setLineIndex(unsigned int value);
  LogRecordType getRecordType() const { return recordType; }
  // The line of the file it was read from, from 1 as an editor counts; 0 for a record not read from
  // a file.
  unsigned int getSourceLine() const { return sourceLine; }
  void setSourceLine(unsigned int line) { sourceLine = line; }

  // The record of one line, or null for an empty line, a comment line (starting with "'") or an
  // unknown tag. Tags match whole and in any letter case.
  static std::unique_ptr<LogRecord> LogRecordFactory(const std::string &line);

protected:
  // Reads the time and index tokens of a line remainder and leaves `cursor` at the payload.
  void parseHeader(std::string_view &cursor);
  // Tag, time and index with their TABs.
  std::string headerText(int index) const;

  double timestamp;
  int lineIndex; // -1: one more than the previous record's ("+" on a line)
  LogRecordType recordType;
  unsigned int sourceLine = 0;
};

class LogRecord4Algorithm : public LogRecord {
public:
  LogRecord4Algorithm();
  explicit LogRecord4Algorithm(const std::string &remainder);
  // The snapshot of the engine; only its read operations are called.
  LogRecord4Algorithm(int iteration, Algorithm *engine);

  std::unique_ptr<LogRecord> clone() const override;
  std::string toStringLog() const override;

  int getIteration() const { return iteration; }
  compass::CompassData getCompassData() const { return compassData; }
  accelerometer::AccelerometerData getAccelerometerData() const { return accelerometerData; }
  gyroscope::GyroNotification getGyroNotification() const { return gyroNotification; }
  graph::IndoorLocation getBlueDot() const { return blueDot; }
  graph::IndoorLocation getOrangeDot() const { return orangeDot; }
  graph::IndoorLocation getDroppedPin() const { return droppedPin; }
  graph::IndoorLocation getLastRawEstimatedPositionAtTurn() const { return lastRawEstimatedPositionAtTurn; }
  graph::IndoorLocation getGuideDot() const { return guideDot; }

private:
  void parseFromLogString(const std::string &remainder);

  int iteration = 0;
  Algorithm *algorithm = nullptr; // not owned; null for a record read from a line
  compass::CompassData compassData;
  accelerometer::AccelerometerData accelerometerData;
  gyroscope::GyroNotification gyroNotification;
  graph::IndoorLocation blueDot;
  graph::IndoorLocation orangeDot;
  graph::IndoorLocation droppedPin;
  graph::IndoorLocation lastRawEstimatedPositionAtTurn;
  graph::IndoorLocation guideDot;
};

class LogRecord4Beacons : public LogRecord {
public:
  LogRecord4Beacons();
  explicit LogRecord4Beacons(const std::string &remainder);
  // Clones of the list's readings, in order; a null list gives an empty record.
  LogRecord4Beacons(int lineIndex, const beacons::BeaconReadingPtrList *readings);

  std::unique_ptr<LogRecord> clone() const override;
  std::string toStringLog() const override;
  // Feeds a copy of the readings: the engine normalises a batch in place.
  void injectDataIntoAlgo(Algorithm *engine) const override;

  const beacons::BeaconReadingPtrList &getBeaconReadingList() const { return beaconReadingList; }
  void addBeaconReading(std::unique_ptr<beacons::BeaconReading> reading);

private:
  void parseFromLogString(const std::string &remainder);

  beacons::BeaconReadingPtrList beaconReadingList{beacons::BeaconReadingPtrList::Owning};
};

class LogRecord4Compass : public LogRecord {
public:
  LogRecord4Compass();
  explicit LogRecord4Compass(const std::string &remainder);
  LogRecord4Compass(int lineIndex, const compass::CompassSensorData &data);

  std::unique_ptr<LogRecord> clone() const override;
  std::string toStringLog() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
  compass::CompassSensorData getCompassData() const { return compassData; }

private:
  compass::CompassSensorData compassData;
};

class LogRecord4Accelerometer : public LogRecord {
public:
  LogRecord4Accelerometer();
  explicit LogRecord4Accelerometer(const std::string &remainder);
  LogRecord4Accelerometer(int lineIndex, const accelerometer::AccelerometerSensorData &data);

  std::unique_ptr<LogRecord> clone() const override;
  std::string toStringLog() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
  accelerometer::AccelerometerSensorData getAccelerometerData() const { return accelerometerData; }

private:
  accelerometer::AccelerometerSensorData accelerometerData;
};

class LogRecord4Gyroscope : public LogRecord {
public:
  LogRecord4Gyroscope();
  explicit LogRecord4Gyroscope(const std::string &remainder);
  LogRecord4Gyroscope(int lineIndex, const gyroscope::GyroSensorData &data);

  std::unique_ptr<LogRecord> clone() const override;
  std::string toStringLog() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
  gyroscope::GyroSensorData getGyroscopeData() const { return gyroscopeData; }

private:
  gyroscope::GyroSensorData gyroscopeData;
};

// The four kinds that carry one provider's fix: CMX_, Mist, Bery and Zir_.
class LogRecordWithLocation : public LogRecord {
public:
  std::string toStringLog() const override;
  graph::IndoorLocation getLocation() const { return location; }

protected:
  LogRecordWithLocation(LogRecordType type);
  LogRecordWithLocation(LogRecordType type, const std::string &remainder);
  LogRecordWithLocation(LogRecordType type, int lineIndex, const graph::IndoorLocation &location);

  graph::IndoorLocation location;
};

class LogRecord4CMXRawEstimate : public LogRecordWithLocation {
public:
  LogRecord4CMXRawEstimate() : LogRecordWithLocation(LRT_CMXRawEstimate) {}
  explicit LogRecord4CMXRawEstimate(const std::string &remainder)
      : LogRecordWithLocation(LRT_CMXRawEstimate, remainder) {}
  LogRecord4CMXRawEstimate(int lineIndex, const graph::IndoorLocation &fix)
      : LogRecordWithLocation(LRT_CMXRawEstimate, lineIndex, fix) {}
  std::unique_ptr<LogRecord> clone() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
};

class LogRecord4MistRawEstimate : public LogRecordWithLocation {
public:
  LogRecord4MistRawEstimate() : LogRecordWithLocation(LRT_MistRawEstimate) {}
  explicit LogRecord4MistRawEstimate(const std::string &remainder)
      : LogRecordWithLocation(LRT_MistRawEstimate, remainder) {}
  LogRecord4MistRawEstimate(int lineIndex, const graph::IndoorLocation &fix)
      : LogRecordWithLocation(LRT_MistRawEstimate, lineIndex, fix) {}
  std::unique_ptr<LogRecord> clone() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
};

class LogRecord4BerylRawEstimate : public LogRecordWithLocation {
public:
  LogRecord4BerylRawEstimate() : LogRecordWithLocation(LRT_BerylRawEstimate) {}
  explicit LogRecord4BerylRawEstimate(const std::string &remainder)
      : LogRecordWithLocation(LRT_BerylRawEstimate, remainder) {}
  LogRecord4BerylRawEstimate(int lineIndex, const graph::IndoorLocation &fix)
      : LogRecordWithLocation(LRT_BerylRawEstimate, lineIndex, fix) {}
  std::unique_ptr<LogRecord> clone() const override;
};

class LogRecord4ZirRawEstimate : public LogRecordWithLocation {
public:
  LogRecord4ZirRawEstimate() : LogRecordWithLocation(LRT_ZirRawEstimate) {}
  explicit LogRecord4ZirRawEstimate(const std::string &remainder)
      : LogRecordWithLocation(LRT_ZirRawEstimate, remainder) {}
  LogRecord4ZirRawEstimate(int lineIndex, const graph::IndoorLocation &fix)
      : LogRecordWithLocation(LRT_ZirRawEstimate, lineIndex, fix) {}
  std::unique_ptr<LogRecord> clone() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
};

class LogRecord4HighlightedRoute : public LogRecord {
public:
  LogRecord4HighlightedRoute();
  explicit LogRecord4HighlightedRoute(const std::string &remainder);
  // The list's values in order; a null list gives an empty record.
  LogRecord4HighlightedRoute(int lineIndex, const graph::LongList *ids);

  std::unique_ptr<LogRecord> clone() const override;
  std::string toStringLog() const override;
  std::vector<std::int64_t> getHighlightAnnotationIDs() const { return highlightAnnotationIDs; }

private:
  std::vector<std::int64_t> highlightAnnotationIDs;
};

// The kinds that carry one sample written as its own log text in one field: GPS_ and WiFi.
template <class Sample> class LogRecordWithSample : public LogRecord {
public:
  std::string toStringLog() const override;

protected:
  explicit LogRecordWithSample(LogRecordType type) : LogRecord(type) {}
  LogRecordWithSample(LogRecordType type, const std::string &remainder);
  LogRecordWithSample(LogRecordType type, int lineIndex, const Sample &data)
      : LogRecord(lineIndex, type), sample(data) {}

  Sample sample;
};

class LogRecord4GPSRawEstimate : public LogRecordWithSample<GPSSensorData> {
public:
  LogRecord4GPSRawEstimate() : LogRecordWithSample(LRT_GPSRawEstimate) {}
  explicit LogRecord4GPSRawEstimate(const std::string &remainder)
      : LogRecordWithSample(LRT_GPSRawEstimate, remainder) {}
  LogRecord4GPSRawEstimate(int lineIndex, const GPSSensorData &data)
      : LogRecordWithSample(LRT_GPSRawEstimate, lineIndex, data) {}

  std::unique_ptr<LogRecord> clone() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
  GPSSensorData getGPSSensorData() const { return sample; }
};

class LogRecord4TopPositions : public LogRecord {
public:
  LogRecord4TopPositions();
  explicit LogRecord4TopPositions(const std::string &remainder);
  // Copies a list that holds a location, statistics and limits included; an empty one is not kept.
  LogRecord4TopPositions(int lineIndex, const graph::IndoorLocationList &positions);

  std::unique_ptr<LogRecord> clone() const override;
  std::string toStringLog() const override;
  graph::IndoorLocationList getIndoorLocation() const { return topPositions; }

private:
  graph::IndoorLocationList topPositions;
};

class LogRecord4WiFiRawEstimate : public LogRecordWithSample<WiFiSensorData> {
public:
  LogRecord4WiFiRawEstimate() : LogRecordWithSample(LRT_WiFiRawEstimate) {}
  explicit LogRecord4WiFiRawEstimate(const std::string &remainder)
      : LogRecordWithSample(LRT_WiFiRawEstimate, remainder) {}
  LogRecord4WiFiRawEstimate(int lineIndex, const WiFiSensorData &data)
      : LogRecordWithSample(LRT_WiFiRawEstimate, lineIndex, data) {}

  std::unique_ptr<LogRecord> clone() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
  WiFiSensorData getPayload() const { return sample; }
};

class LogRecord4Note : public LogRecord {
public:
  LogRecord4Note();
  explicit LogRecord4Note(const std::string &remainder);
  LogRecord4Note(int lineIndex, const std::string &content);

  std::unique_ptr<LogRecord> clone() const override;
  // The text on one field: each CR, LF and TAB in it is written as a blank.
  std::string toStringLog() const override;
  std::string getContent() const { return content; }

private:
  std::string content;
};

class LogRecord4DeviceMotion : public LogRecord {
public:
  LogRecord4DeviceMotion();
  explicit LogRecord4DeviceMotion(const std::string &remainder);
  LogRecord4DeviceMotion(int lineIndex, const heading::DeviceMotionSensorData &data);

  std::unique_ptr<LogRecord> clone() const override;
  // Only the attitude (roll, pitch, yaw) is written.
  std::string toStringLog() const override;
  void injectDataIntoAlgo(Algorithm *engine) const override;
  heading::DeviceMotionSensorData getDeviceMotionData() const { return deviceMotionData; }

private:
  heading::DeviceMotionSensorData deviceMotionData;
};

// Readers of a line's numbers: a value beyond the type's range saturates at its end.
namespace detail {
double readSaturatedDouble(std::string_view text);
std::int64_t readSaturatedInteger(std::string_view text);
int readSaturatedInt(std::string_view text);
} // namespace detail

} // namespace algorithm::diagnostic
