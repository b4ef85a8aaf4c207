/*
 * Turns a line of a recording into a typed record and back, and replays records into the engine.
 * LogRecordFactory picks the class by the tag and passes on the rest of the line; parseHeader then
 * takes time and index, and the class reads its own fields from the same cursor, so the order of
 * the reads is the file format. toStringLog writes in that order too, so both must change
 * together. Injection hands the engine copies, which leaves a record fit for another replay. Short
 * lines are not refused here: missing fields end up as zeros or defaults.
 */
#include "wren/diagnostic/LogRecord.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "wren/engine/Algorithm.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/LogFieldText.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::diagnostic {

namespace {

// Indexed by the numeric value of LogRecordType, so the order here must follow the enum. The colon
// belongs to the tag: it is written to the file and compared on reading.
constexpr const char *LogRecordTypeString[] = {
    "Algo:", "Beac:", "Comp:", "Acce:", "Gyro:", "CMX_:", "Rout:", "Mist:",
    "Bery:", "GPS_:", "Zir_:", "Top_:", "WiFi:", "Note:", "DeMo:"};

constexpr std::string_view kTab = "\t";

// Takes one field off the front of the cursor. An empty optional tells that the line has no more
// fields, which the readers below treat as missing data, not as an error.
std::optional<std::string_view> nextToken(std::string_view &cursor) {
  return helpers::takeField(cursor, kTab);
}

// A missing field gives 0.0, the same as a field that holds no number, so the caller cannot tell
// the two apart.
double nextDouble(std::string_view &cursor) {
  const auto token = nextToken(cursor);
  return token ? detail::readSaturatedDouble(*token) : 0.0;
}

// Readings are written with six significant digits; one that has more does not come back from the
// text exactly.
std::string number(double value) { return helpers::formatSignificant(value, 6); }

// Where a number starts: white space and a plus sign are skipped, as atoi and atof do.
std::string_view numberStart(std::string_view text) {
  // Needed because std::from_chars accepts neither leading white space nor a plus sign: without
  // this step " +11" would read as 0 instead of 11.
  std::size_t start = 0;
  // The cast matters: std::isspace is undefined for negative values, which a plain char can have
  // for bytes above 127.
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
    ++start;
  }
  if (start < text.size() && text[start] == '+') {
    ++start;
  }
  return text.substr(start);
}

graph::IndoorLocation readLocation(std::string_view token) {
  return graph::IndoorLocation::parseFromLogString(token);
}

// Reads the next field of a line as a value record; a line without more fields leaves it as it is.
template <class Record> void readField(std::string_view &cursor, Record &record) {
  if (auto token = nextToken(cursor)) {
    record = Record::parseFromLogString(*token);
  }
}

// Feeds the engine a copy of the record: the engine may change what it is fed, the record stays as read.
template <class Record> void feedCopy(Algorithm *engine, settings::DataFeedType feed, const Record &record) {
  if (engine != nullptr) {
    // The copy lives until the end of this block, so the engine may use the pointer during
    // feedData but must not keep it.
    Record copy = record;
    engine->feedData(feed, &copy);
  }
}

} // namespace

namespace detail {

// Reads the number at the start of the text and ignores what follows; text without a number gives
// 0. Values outside the range of double are held at its limits: 1e400 gives the largest double,
// -1e400 its negative, and 1e-400 gives 0.
double readSaturatedDouble(std::string_view text) {
  text = numberStart(text);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports overflow and underflow with the same error and leaves value unchanged, so
    // the matched text has to tell which it was. A minus sign right after the exponent letter, as
    // in 1e-400, marks the underflow.
    const std::string_view digits(text.data(), static_cast<std::size_t>(end - text.data()));
    const std::size_t exponent = digits.find_first_of("eE");
    const bool underflow =
        exponent != std::string_view::npos && exponent + 1 < digits.size() && digits[exponent + 1] == '-';
    if (underflow) {
      return 0.0;
    }
    const double largest = std::numeric_limits<double>::max();
    return !digits.empty() && digits.front() == '-' ? -largest : largest;
  }
  return ec == std::errc() ? value : 0.0;
}

// Integer counterpart for 64 bits: 12x gives 12, none gives 0, and a number too large for the type
// stops at the limit on its side of zero.
std::int64_t readSaturatedInteger(std::string_view text) {
  text = numberStart(text);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // As value is left unchanged on this error, the sign has to come from the text itself.
  if (ec == std::errc::result_out_of_range) {
    return !text.empty() && text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                                : std::numeric_limits<std::int64_t>::max();
  }
  return ec == std::errc() ? value : 0;
}

// Goes through 64 bits so that a number beyond int is clamped, not wrapped: 99999999999 becomes
// 2147483647.
int readSaturatedInt(std::string_view text) {
  const std::int64_t value = readSaturatedInteger(text);
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace detail

// Checks the range before the lookup, so a value outside the table yields an empty tag instead of
// a read past its end.
const char *logRecordTag(LogRecordType type) {
  const int index = static_cast<int>(type);
  return index >= 0 && index <= LRT_DeviceMotion ? LogRecordTypeString[index] : "";
}

// ---- LogRecord ---------------------------------------------------------------------------------

LogRecord::LogRecord(LogRecordType type) : LogRecord(0, type) {}

// A record is stamped with the current time when it is made. Reading a line replaces the stamp; a
// line without a time field keeps it.
LogRecord::LogRecord(int lineIndex, LogRecordType type)
    : timestamp(helpers::doubletime()), lineIndex(lineIndex), recordType(type) {}

// The default for records with nothing to feed: a replay can call this on any record without
// asking for its type.
void LogRecord::injectDataIntoAlgo(Algorithm *) const {}

std::string LogRecord::getTimeStampStrMilli() const { return helpers::toString_TimeStampMilli(timestamp); }

// Values above the int range are capped, so 3000000000 becomes 2147483647 and not a negative
// index.
void LogRecord::setLineIndex(unsigned int value) {
  lineIndex = static_cast<int>(std::min<unsigned int>(value, std::numeric_limits<int>::max()));
}

// Must run before a class reads its own fields: it moves the shared cursor past time and index. A
// field that is missing leaves the constructor's value in place.
void LogRecord::parseHeader(std::string_view &cursor) {
  if (const auto time = nextToken(cursor)) {
    timestamp = helpers::parseTimeStampFromText(*time);
  }
  if (const auto index = nextToken(cursor)) {
    // The + stands for "next number", which a single line cannot know. It is kept as -1 until
    // setLineIndex supplies the number.
    lineIndex = *index == "+" ? -1 : detail::readSaturatedInt(*index);
  }
}

// Writes the part shared by all records, with a tab behind the index so that the payload can
// follow directly. The index is a parameter because a snapshot writes its iteration here where the
// others write lineIndex.
std::string LogRecord::headerText(int index) const {
  std::string text = logRecordTag(recordType);
  text += '\t';
  text += getTimeStampStrMilli();
  text += '\t';
  text += std::to_string(index);
  text += '\t';
  return text;
}

// Returns null for an empty line, a line starting with a single quote and an unknown tag;
// otherwise the caller owns the new record. Whether the line is complete is not checked, so
// "Acce:" with just a time still gives a record, with zeros for x, y and z.
std::unique_ptr<LogRecord> LogRecord::LogRecordFactory(const std::string &line) {
  if (line.empty() || line.front() == '\'') {
    return nullptr;
  }
  std::string_view cursor = line;
  const auto tagToken = nextToken(cursor);
  if (!tagToken) {
    return nullptr;
  }
  const std::string tag(*tagToken);
  // The cursor now stands behind the tag, so the constructors receive the line from the time field
  // on.
  const std::string remainder(cursor);
  // Tags match regardless of case, so acce: is read like Acce:, while writing uses the spelling of
  // the table.
  const auto is = [&tag](LogRecordType type) {
    return helpers::stringCompareIgnoreCase(tag, logRecordTag(type)) == 0;
  };
  if (is(LRT_Accelerometer))
    return std::make_unique<LogRecord4Accelerometer>(remainder);
  if (is(LRT_Algorithm))
    return std::make_unique<LogRecord4Algorithm>(remainder);
  if (is(LRT_Beacons))
    return std::make_unique<LogRecord4Beacons>(remainder);
  if (is(LRT_CMXRawEstimate))
    return std::make_unique<LogRecord4CMXRawEstimate>(remainder);
  if (is(LRT_Compass))
    return std::make_unique<LogRecord4Compass>(remainder);
  if (is(LRT_GPSRawEstimate))
    return std::make_unique<LogRecord4GPSRawEstimate>(remainder);
  if (is(LRT_Gyroscope))
    return std::make_unique<LogRecord4Gyroscope>(remainder);
  if (is(LRT_DeviceMotion))
    return std::make_unique<LogRecord4DeviceMotion>(remainder);
  if (is(LRT_HighlightedRoute))
    return std::make_unique<LogRecord4HighlightedRoute>(remainder);
  if (is(LRT_MistRawEstimate))
    return std::make_unique<LogRecord4MistRawEstimate>(remainder);
  if (is(LRT_Note))
    return std::make_unique<LogRecord4Note>(remainder);
  if (is(LRT_BerylRawEstimate))
    return std::make_unique<LogRecord4BerylRawEstimate>(remainder);
  if (is(LRT_ZirRawEstimate))
    return std::make_unique<LogRecord4ZirRawEstimate>(remainder);
  if (is(LRT_TopPositions))
    return std::make_unique<LogRecord4TopPositions>(remainder);
  if (is(LRT_WiFiRawEstimate))
    return std::make_unique<LogRecord4WiFiRawEstimate>(remainder);
  return nullptr;
}

// ---- Algo --------------------------------------------------------------------------------------

LogRecord4Algorithm::LogRecord4Algorithm() : LogRecord(LRT_Algorithm) {
  // Puts the two readings into their cleared state, which is what a line that ends early leaves
  // behind.
  compassData.clear();
  accelerometerData.clear(settings::MT_UNINITIALIZED);
}

// Delegates to the default constructor first, because parsing touches only the compass,
// accelerometer and gyroscope fields that the line really has.
LogRecord4Algorithm::LogRecord4Algorithm(const std::string &remainder) : LogRecord4Algorithm() {
  parseFromLogString(remainder);
}

// Takes a snapshot of the engine's present state under the given iteration, which also serves as
// the line index. Without an engine the result has the same cleared readings as a default record.
LogRecord4Algorithm::LogRecord4Algorithm(int iteration, Algorithm *engine)
    : LogRecord(iteration, LRT_Algorithm), iteration(iteration), algorithm(engine) {
  if (engine == nullptr) {
    compassData.clear();
    accelerometerData.clear(settings::MT_UNINITIALIZED);
    return;
  }
  // Assigned into the record's own members, so the snapshot can be written later without asking
  // the engine again.
  compassData = engine->getCookedCompassData();
  accelerometerData = engine->getCookedAccelerometerData();
  gyroNotification = engine->getCookedGyroscopeData();
  blueDot = engine->getCookedBlueDot();
  orangeDot = engine->getCookedOrangeDot();
  droppedPin = engine->getDroppedPin();
  lastRawEstimatedPositionAtTurn = engine->getLastRawEstimatedPositionAtTurn();
  guideDot = engine->getGuideDot();
}

// Can also be called on a filled record, with mixed results for a short line: readings and the
// orange and blue dots keep their old values where a field is missing, but the last three
// locations are cleared.
void LogRecord4Algorithm::parseFromLogString(const std::string &remainder) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  // Taken after parseHeader, since toStringLog writes iteration and not lineIndex in the index
  // field.
  iteration = lineIndex;
  readField(cursor, compassData);
  readField(cursor, accelerometerData);
  readField(cursor, gyroNotification);
  // Orange comes before blue on the line. Swapping these two blocks would exchange the positions
  // without any error.
  if (auto token = nextToken(cursor)) {
    orangeDot = readLocation(*token);
  }
  if (auto token = nextToken(cursor)) {
    blueDot = readLocation(*token);
  }
  // Older lines end after the blue dot: the rest reads as empty engine locations.
  for (graph::IndoorLocation *dot : {&droppedPin, &lastRawEstimatedPositionAtTurn, &guideDot}) {
    if (auto token = nextToken(cursor)) {
      *dot = readLocation(*token);
    } else {
      dot->clear(settings::Algo);
    }
  }
}

// The copy constructor carries over time stamp and index as well, so the clone writes the same
// line.
std::unique_ptr<LogRecord> LogRecord4Algorithm::clone() const {
  return std::make_unique<LogRecord4Algorithm>(*this);
}

// Writes eight fields in the order parseFromLogString reads them, with a tab after each. All of
// them are written even if the line read was shorter, so a short line grows on its first rewrite
// and then stays the same.
std::string LogRecord4Algorithm::toStringLog() const {
  std::string text = headerText(iteration);
  for (const std::string &field :
       {compassData.toStringLog(), accelerometerData.toStringLog(), gyroNotification.toStringLog(),
        orangeDot.toStringLog(), blueDot.toStringLog(), droppedPin.toStringLog(),
        lastRawEstimatedPositionAtTurn.toStringLog(), guideDot.toStringLog()}) {
    text += field;
    text += '\t';
  }
  text += '\n';
  return text;
}

// ---- Beac --------------------------------------------------------------------------------------

LogRecord4Beacons::LogRecord4Beacons() : LogRecord(LRT_Beacons) {}

LogRecord4Beacons::LogRecord4Beacons(const std::string &remainder) : LogRecord4Beacons() {
  parseFromLogString(remainder);
}

// Clones the readings, so the record does not depend on the caller's list afterwards. A null list
// gives a record without readings.
LogRecord4Beacons::LogRecord4Beacons(int lineIndex, const beacons::BeaconReadingPtrList *readings)
    : LogRecord(lineIndex, LRT_Beacons) {
  if (readings != nullptr) {
    for (const beacons::BeaconReading *reading : *readings) {
      beaconReadingList.push_back(reading->clone());
    }
  }
}

// Adds to the list without emptying it first; the constructor calls it on a new record.
void LogRecord4Beacons::parseFromLogString(const std::string &remainder) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  const auto countToken = nextToken(cursor);
  // The count only bounds the readings taken: a line that holds fewer yields those it holds.
  std::int64_t count = countToken ? detail::readSaturatedInteger(*countToken) : 0;
  // With a count of 3 and two readings on the line, the loop stops at the missing third. A huge
  // count therefore costs nothing extra, and a zero or negative one reads nothing.
  for (; count > 0; --count) {
    auto token = nextToken(cursor);
    if (!token) {
      break;
    }
    std::string_view reading = *token;
    beaconReadingList.push_back(beacons::BeaconReading::parseFromLogString(reading));
  }
}

// Built through the list constructor so that the copy gets its own clones of the readings.
std::unique_ptr<LogRecord> LogRecord4Beacons::clone() const {
  auto copy = std::make_unique<LogRecord4Beacons>(lineIndex, &beaconReadingList);
  // The constructor has just stamped the copy with the current time; without this line a clone
  // would lose the time of the recording.
  copy->setTimeStamp(timestamp);
  return copy;
}

// The count is that of the readings held, not the one read: a line that claimed 3 but held 2 is
// written with 2.
std::string LogRecord4Beacons::toStringLog() const {
  std::string text = headerText(lineIndex);
  text += std::to_string(beaconReadingList.size());
  text += '\t';
  for (const beacons::BeaconReading *reading : beaconReadingList) {
    // No tab is added here, unlike in the other records, so the text of a reading has to bring its
    // own separator.
    text += reading->toLogString();
  }
  text += '\n';
  return text;
}

// Feeds a batch of clones, so whatever the engine does to the list or its readings does not reach
// the record. The batch owns the clones and releases those it still holds when the call is over.
void LogRecord4Beacons::injectDataIntoAlgo(Algorithm *engine) const {
  if (engine == nullptr) {
    return;
  }
  beacons::BeaconReadingPtrList batch(beacons::BeaconReadingPtrList::Owning);
  for (const beacons::BeaconReading *reading : beaconReadingList) {
    batch.push_back(reading->clone());
  }
  engine->feedData(settings::FeedWithBeaconChirps, &batch);
}

// Takes over the reading; a null pointer is dropped, so the list never receives one here.
void LogRecord4Beacons::addBeaconReading(std::unique_ptr<beacons::BeaconReading> reading) {
  if (reading) {
    beaconReadingList.push_back(std::move(reading));
  }
}

// ---- Comp, Acce, Gyro, DeMo --------------------------------------------------------------------

LogRecord4Compass::LogRecord4Compass() : LogRecord(LRT_Compass) { compassData.headingAccuracy = -1; }

// Reads all six values in line order: 17, 20, 15, 0, 0, 0 means magnetic 17, true 20, accuracy 15.
// A missing accuracy becomes 0, not the -1 that a default record carries.
LogRecord4Compass::LogRecord4Compass(const std::string &remainder) : LogRecord(LRT_Compass) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  compassData.magneticHeading = nextDouble(cursor);
  // Converting a double beyond the range of float is undefined, so the value is clamped first:
  // 1e300 ends as the largest float.
  compassData.trueHeading = static_cast<float>(
      std::clamp(nextDouble(cursor), -static_cast<double>(std::numeric_limits<float>::max()),
                 static_cast<double>(std::numeric_limits<float>::max())));
  compassData.headingAccuracy = nextDouble(cursor);
  compassData.x = nextDouble(cursor);
  compassData.y = nextDouble(cursor);
  compassData.z = nextDouble(cursor);
}

LogRecord4Compass::LogRecord4Compass(int lineIndex, const compass::CompassSensorData &data)
    : LogRecord(lineIndex, LRT_Compass), compassData(data) {}

std::unique_ptr<LogRecord> LogRecord4Compass::clone() const {
  return std::make_unique<LogRecord4Compass>(*this);
}

// Keeps the order of the text constructor; the line has no labels, so a swapped pair would be read
// back into the wrong members.
std::string LogRecord4Compass::toStringLog() const {
  std::string text = headerText(lineIndex);
  for (double value : {compassData.magneticHeading, compassData.trueHeading, compassData.headingAccuracy,
                       compassData.x, compassData.y, compassData.z}) {
    text += number(value);
    text += '\t';
  }
  text += '\n';
  return text;
}

void LogRecord4Compass::injectDataIntoAlgo(Algorithm *engine) const {
  feedCopy(engine, settings::FeedWithCompassSensorData, compassData);
}

namespace {

// Shared by accelerometer and gyroscope, whose lines differ in the tag alone. The reads are
// separate statements because they have to happen in the order x, y, z.
template <class Xyz> void readXyz(std::string_view &cursor, Xyz &data) {
  data.x = nextDouble(cursor);
  data.y = nextDouble(cursor);
  data.z = nextDouble(cursor);
}

// Takes the header text by value and appends to it, so the caller's temporary becomes the result.
// For 0, -0.5 and -1 it adds these three with a tab after each, then the line break.
template <class Xyz> std::string xyzText(std::string text, const Xyz &data) {
  for (double value : {data.x, data.y, data.z}) {
    text += number(value);
    text += '\t';
  }
  text += '\n';
  return text;
}

} // namespace

LogRecord4Accelerometer::LogRecord4Accelerometer() : LogRecord(LRT_Accelerometer) {}

LogRecord4Accelerometer::LogRecord4Accelerometer(const std::string &remainder)
    : LogRecord(LRT_Accelerometer) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  readXyz(cursor, accelerometerData);
}

// For a live reading: the time stamp is the moment of construction, not a time taken from the
// data.
LogRecord4Accelerometer::LogRecord4Accelerometer(int lineIndex,
                                                 const accelerometer::AccelerometerSensorData &data)
    : LogRecord(lineIndex, LRT_Accelerometer), accelerometerData(data) {}

std::unique_ptr<LogRecord> LogRecord4Accelerometer::clone() const {
  return std::make_unique<LogRecord4Accelerometer>(*this);
}

std::string LogRecord4Accelerometer::toStringLog() const {
  return xyzText(headerText(lineIndex), accelerometerData);
}

void LogRecord4Accelerometer::injectDataIntoAlgo(Algorithm *engine) const {
  feedCopy(engine, settings::FeedWithAccelerometerSensorData, accelerometerData);
}

LogRecord4Gyroscope::LogRecord4Gyroscope() : LogRecord(LRT_Gyroscope) {}

LogRecord4Gyroscope::LogRecord4Gyroscope(const std::string &remainder) : LogRecord(LRT_Gyroscope) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  readXyz(cursor, gyroscopeData);
}

LogRecord4Gyroscope::LogRecord4Gyroscope(int lineIndex, const gyroscope::GyroSensorData &data)
    : LogRecord(lineIndex, LRT_Gyroscope), gyroscopeData(data) {}

std::unique_ptr<LogRecord> LogRecord4Gyroscope::clone() const {
  return std::make_unique<LogRecord4Gyroscope>(*this);
}

std::string LogRecord4Gyroscope::toStringLog() const { return xyzText(headerText(lineIndex), gyroscopeData); }

void LogRecord4Gyroscope::injectDataIntoAlgo(Algorithm *engine) const {
  feedCopy(engine, settings::FeedWithGyroSensorData, gyroscopeData);
}

LogRecord4DeviceMotion::LogRecord4DeviceMotion() : LogRecord(LRT_DeviceMotion) {}

LogRecord4DeviceMotion::LogRecord4DeviceMotion(const std::string &remainder) : LogRecord(LRT_DeviceMotion) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  // The order on the line is roll, pitch, yaw and is spelled out here, so it stays the same
  // whatever slots the constants name. toStringLog repeats the list and has to match it.
  for (std::size_t slot : {heading::DeviceMotionSensorData::kRoll, heading::DeviceMotionSensorData::kPitch,
                           heading::DeviceMotionSensorData::kYaw}) {
    deviceMotionData.values[slot] = nextDouble(cursor);
  }
}

LogRecord4DeviceMotion::LogRecord4DeviceMotion(int lineIndex, const heading::DeviceMotionSensorData &data)
    : LogRecord(lineIndex, LRT_DeviceMotion), deviceMotionData(data) {}

std::unique_ptr<LogRecord> LogRecord4DeviceMotion::clone() const {
  return std::make_unique<LogRecord4DeviceMotion>(*this);
}

std::string LogRecord4DeviceMotion::toStringLog() const {
  std::string text = headerText(lineIndex);
  for (std::size_t slot : {heading::DeviceMotionSensorData::kRoll, heading::DeviceMotionSensorData::kPitch,
                           heading::DeviceMotionSensorData::kYaw}) {
    text += number(deviceMotionData.values[slot]);
    text += '\t';
  }
  text += '\n';
  return text;
}

void LogRecord4DeviceMotion::injectDataIntoAlgo(Algorithm *engine) const {
  feedCopy(engine, settings::FeedWithDeviceMotionData, deviceMotionData);
}

// ---- CMX_, Mist, Bery, Zir_ --------------------------------------------------------------------

LogRecordWithLocation::LogRecordWithLocation(LogRecordType type) : LogRecord(type) {}

// Shared by the records whose payload is a single location. If the field is missing, location
// stays as its default constructor made it.
LogRecordWithLocation::LogRecordWithLocation(LogRecordType type, const std::string &remainder)
    : LogRecord(type) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  if (auto token = nextToken(cursor)) {
    location = readLocation(*token);
  }
}

LogRecordWithLocation::LogRecordWithLocation(LogRecordType type, int lineIndex,
                                             const graph::IndoorLocation &location)
    : LogRecord(lineIndex, type), location(location) {}

// The tab in front of the line break closes the location field, as in the sensor records.
std::string LogRecordWithLocation::toStringLog() const {
  return headerText(lineIndex) + location.toStringLog() + "\t\n";
}

namespace {

// The location records differ in the feed type they pass here, which tells the engine the source
// of the position. Without an engine nothing happens; otherwise it gets a copy that ends with the
// call.
void injectLocation(Algorithm *engine, settings::DataFeedType feed, const graph::IndoorLocation &location) {
  if (engine != nullptr) {
    graph::IndoorLocation copy = location;
    engine->feedData(feed, &copy);
  }
}

} // namespace

std::unique_ptr<LogRecord> LogRecord4CMXRawEstimate::clone() const {
  return std::make_unique<LogRecord4CMXRawEstimate>(*this);
}
void LogRecord4CMXRawEstimate::injectDataIntoAlgo(Algorithm *engine) const {
  injectLocation(engine, settings::FeedWithCMX, location);
}

std::unique_ptr<LogRecord> LogRecord4MistRawEstimate::clone() const {
  return std::make_unique<LogRecord4MistRawEstimate>(*this);
}
void LogRecord4MistRawEstimate::injectDataIntoAlgo(Algorithm *engine) const {
  injectLocation(engine, settings::FeedWithMist, location);
}

std::unique_ptr<LogRecord> LogRecord4BerylRawEstimate::clone() const {
  return std::make_unique<LogRecord4BerylRawEstimate>(*this);
}

std::unique_ptr<LogRecord> LogRecord4ZirRawEstimate::clone() const {
  return std::make_unique<LogRecord4ZirRawEstimate>(*this);
}
void LogRecord4ZirRawEstimate::injectDataIntoAlgo(Algorithm *engine) const {
  injectLocation(engine, settings::FeedWithZir, location);
}

// ---- Rout --------------------------------------------------------------------------------------

LogRecord4HighlightedRoute::LogRecord4HighlightedRoute() : LogRecord(LRT_HighlightedRoute) {}

// This line has no count: ids are read until the fields run out, so "3000000000\t-4\t" gives two.
// They are read as 64-bit values, and a field without a number becomes id 0.
LogRecord4HighlightedRoute::LogRecord4HighlightedRoute(const std::string &remainder)
    : LogRecord(LRT_HighlightedRoute) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  while (auto token = nextToken(cursor)) {
    highlightAnnotationIDs.push_back(detail::readSaturatedInteger(*token));
  }
}

// Copies the ids, so the caller keeps its list; a null list gives a record without ids.
LogRecord4HighlightedRoute::LogRecord4HighlightedRoute(int lineIndex, const graph::LongList *ids)
    : LogRecord(lineIndex, LRT_HighlightedRoute) {
  if (ids != nullptr) {
    highlightAnnotationIDs.assign(ids->begin(), ids->end());
  }
}

std::unique_ptr<LogRecord> LogRecord4HighlightedRoute::clone() const {
  return std::make_unique<LogRecord4HighlightedRoute>(*this);
}

// A record without ids is written as header and line break alone and reads back with an empty
// list.
std::string LogRecord4HighlightedRoute::toStringLog() const {
  std::string text = headerText(lineIndex);
  for (std::int64_t id : highlightAnnotationIDs) {
    text += std::to_string(id);
    text += '\t';
  }
  text += '\n';
  return text;
}

// ---- GPS_, WiFi --------------------------------------------------------------------------------

template <class Sample>
LogRecordWithSample<Sample>::LogRecordWithSample(LogRecordType type, const std::string &remainder)
    : LogRecord(type) {
  // Header first, then one field that the sample type parses itself. A line without that field
  // leaves the sample at its default.
  std::string_view cursor = remainder;
  parseHeader(cursor);
  readField(cursor, sample);
}

template <class Sample> std::string LogRecordWithSample<Sample>::toStringLog() const {
  return headerText(lineIndex) + sample.toStringLog() + "\t\n";
}

// The template members are defined in this source file, so code elsewhere can link against them
// only for the types instantiated here. A new sample type needs its own line.
template class LogRecordWithSample<GPSSensorData>;
template class LogRecordWithSample<WiFiSensorData>;

std::unique_ptr<LogRecord> LogRecord4GPSRawEstimate::clone() const {
  return std::make_unique<LogRecord4GPSRawEstimate>(*this);
}

void LogRecord4GPSRawEstimate::injectDataIntoAlgo(Algorithm *engine) const {
  feedCopy(engine, settings::FeedWithGPS, sample);
}

std::unique_ptr<LogRecord> LogRecord4WiFiRawEstimate::clone() const {
  return std::make_unique<LogRecord4WiFiRawEstimate>(*this);
}

void LogRecord4WiFiRawEstimate::injectDataIntoAlgo(Algorithm *engine) const {
  feedCopy(engine, settings::FeedWithWiFi, sample);
}

// ---- Top_ --------------------------------------------------------------------------------------

LogRecord4TopPositions::LogRecord4TopPositions() : LogRecord(LRT_TopPositions) {}

// Works like the beacon line: the count sets an upper limit, and the loop ends early when the
// fields run out, so a count of 2 with one position yields one.
LogRecord4TopPositions::LogRecord4TopPositions(const std::string &remainder) : LogRecord(LRT_TopPositions) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  const auto countToken = nextToken(cursor);
  std::int64_t count = countToken ? detail::readSaturatedInteger(*countToken) : 0;
  for (; count > 0; --count) {
    auto token = nextToken(cursor);
    if (!token) {
      break;
    }
    topPositions.push_back(readLocation(*token), false);
  }
}

LogRecord4TopPositions::LogRecord4TopPositions(int lineIndex, const graph::IndoorLocationList &positions)
    : LogRecord(lineIndex, LRT_TopPositions) {
  // An empty list is not assigned; topPositions then stays as it was constructed.
  if (positions.size() > 0) {
    topPositions = positions;
  }
}

std::unique_ptr<LogRecord> LogRecord4TopPositions::clone() const {
  return std::make_unique<LogRecord4TopPositions>(*this);
}

// Writes the number of positions actually held, which may be lower than the count on the line that
// was read.
std::string LogRecord4TopPositions::toStringLog() const {
  std::string text = headerText(lineIndex);
  text += std::to_string(topPositions.size());
  text += '\t';
  for (const graph::IndoorLocation &location : topPositions) {
    text += location.toStringLog();
    text += '\t';
  }
  text += '\n';
  return text;
}

// ---- Note --------------------------------------------------------------------------------------

LogRecord4Note::LogRecord4Note() : LogRecord(LRT_Note) {}

// Takes a single field, so a tab inside the text of a line would end the note there. A line
// without the field gives an empty note.
LogRecord4Note::LogRecord4Note(const std::string &remainder) : LogRecord(LRT_Note) {
  std::string_view cursor = remainder;
  parseHeader(cursor);
  if (auto token = nextToken(cursor)) {
    content = std::string(*token);
  }
}

LogRecord4Note::LogRecord4Note(int lineIndex, const std::string &content)
    : LogRecord(lineIndex, LRT_Note), content(content) {}

std::unique_ptr<LogRecord> LogRecord4Note::clone() const { return std::make_unique<LogRecord4Note>(*this); }

// The content passes through logFieldText because a raw tab or line break in it would end the
// field or the line on reading. No tab follows the content, so a note of door ends in "door" and
// the line break.
std::string LogRecord4Note::toStringLog() const {
  return headerText(lineIndex) + helpers::logFieldText(content) + "\n";
}

} // namespace algorithm::diagnostic
