/*
 * These tests check the text form of the log records: what each kind writes, what the factory
 * makes of whole, short or odd lines, and what a record feeds into an engine. Most of them start
 * from a line of text, pass it to LogRecordFactory, and compare the fields or the text written
 * again with what went in. A written line ends in a newline, while the factory is given lines
 * without one, so the tests cut it off before reading back. The injection tests put a spy among
 * the engine's masters, or read the engine's own state after a record has been injected.
 */
#include "wren/diagnostic/LogRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "wren/engine/Algorithm.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/rawestimates/CMXRawEstimateMaster.h"
#include "wrentest/EngineFixture.h"
#include "wrentest/ScopedTimeZone.h"

namespace {

using namespace algorithm::diagnostic;
using namespace algorithm::settings;
namespace beacons = algorithm::beacons;
namespace graph = algorithm::graph;
namespace helpers = algorithm::helpers;

// In UTC this is 1591006502.25 seconds since the epoch, the number the other tests use for the
// same instant.
constexpr const char *kTime = "2020-06-01 10:15:02.250";

// Joins the columns shared by the record kinds: tag, time, index, then the payload. No newline is
// added, so a test that compares with written text puts "\n" at the end of its payload.
std::string line(const std::string &tag, const std::string &index, const std::string &payload) {
  return tag + "\t" + kTime + "\t" + index + "\t" + payload;
}

// Callers place these texts directly after one another, so the separator after a reading has to
// come from toLogString itself.
std::string readingText(int minor, float rssi) {
  return beacons::BeaconReading("B9407F30-F5F8-466E-AFF9-25556B57FE6D", "0x0001", helpers::toHexString(minor),
                                rssi, -1)
      .toLogString();
}

// The coordinates have six significant digits, which is what the log keeps, and the fractions
// 0.75, 4.5 and .25 are exact in binary. The location therefore comes back from its text
// unchanged, and the text can be compared exactly.
graph::IndoorLocation sampleLocation(EstimatedLocationProviderType provider) {
  graph::IndoorLocation location(52.5201, 13.4051, 101, 1, provider);
  location.confidenceFactor = 0.75f;
  location.confidenceRadius = 4.5f;
  location.timestamp = 1591006502.25;
  return location;
}

class LogRecordTest : public ::testing::Test {
protected:
  // Time stamps are written as local time. With the zone fixed, kTime names the same instant on
  // every machine.
  wrentest::ScopedTimeZone zone{"UTC"};
  // Stands still unless a test moves it, so a record stamped with the current time has a known
  // stamp.
  helpers::VirtualClock clock{1700000000.0};
};

// Every kind's line reads into a record of its kind that writes the same line again.
TEST_F(LogRecordTest, EveryKindsLineRoundTrips) {
  const std::string location = sampleLocation(CMX).toStringLog();
  algorithm::GPSSensorData gps;
  gps.location = sampleLocation(GPS);
  gps.horizontalAccuracy = 12;
  algorithm::WiFiSensorData wifi;
  wifi.firstText = "ap-1";
  wifi.secondText = "ssid";
  wifi.location = sampleLocation(WiFi);
  wifi.doubleValue = 2.5;
  wifi.timestamp = 1591006502;
  wifi.floatValue = 0.5f;
  const algorithm::compass::CompassData compass(182.5);
  algorithm::accelerometer::AccelerometerData accel;
  accel.clear(MT_WALKING);
  const algorithm::gyroscope::GyroNotification gyro;

  struct Case {
    std::string text;
    LogRecordType type;
  };
  // The order is compass, accelerometer, gyroscope, then five locations. All five locations are
  // the same text here; the tests that give the orange and the blue dot different values are the
  // ones that check which is which.
  const std::string algo = compass.toStringLog() + "\t" + accel.toStringLog() + "\t" + gyro.toStringLog() +
                           "\t" + location + "\t" + location + "\t" + location + "\t" + location + "\t" +
                           location + "\t\n";
  // The numbers are already in the form the writer gives them, such as 1e-07 or -12.3457 with six
  // digits, since the result is compared as text. The route ids 4294967296 (2 to the 32nd) and
  // -9000000000 need more than 32 bits. An empty beacon batch and an empty note are valid records
  // too.
  const Case cases[] = {
      {line("Algo:", "7", algo), LRT_Algorithm},
      {line("Beac:", "3", "2\t" + readingText(2, -71) + readingText(3, -80.5f) + "\n"), LRT_Beacons},
      {line("Beac:", "4", "0\t\n"), LRT_Beacons},
      {line("Comp:", "17", "182.5\t184.1\t-1\t12.3\t-4.5\t30.25\t\n"), LRT_Compass},
      {line("Acce:", "1", "0.01\t-0.64\t-0.77\t\n"), LRT_Accelerometer},
      {line("Gyro:", "2", "1e-07\t-12.3457\t0.5\t\n"), LRT_Gyroscope},
      {line("CMX_:", "5", location + "\t\n"), LRT_CMXRawEstimate},
      {line("Rout:", "6", "11\t4294967296\t-9000000000\t\n"), LRT_HighlightedRoute},
      {line("Mist:", "8", location + "\t\n"), LRT_MistRawEstimate},
      {line("Bery:", "9", location + "\t\n"), LRT_BerylRawEstimate},
      {line("GPS_:", "10", gps.toStringLog() + "\t\n"), LRT_GPSRawEstimate},
      {line("Zir_:", "11", location + "\t\n"), LRT_ZirRawEstimate},
      {line("Top_:", "12", "2\t" + location + "\t" + location + "\t\n"), LRT_TopPositions},
      {line("WiFi:", "13", wifi.toStringLog() + "\t\n"), LRT_WiFiRawEstimate},
      {line("Note:", "14", "door code changed\n"), LRT_Note},
      {line("Note:", "15", "\n"), LRT_Note},
      {line("DeMo:", "16", "0.1\t-0.2\t3.14159\t\n"), LRT_DeviceMotion},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string input = c.text;
    input.pop_back(); // lines reach the factory without their newline
    const auto record = LogRecord::LogRecordFactory(input);
    // Asserted rather than expected, because the next lines dereference the record.
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getRecordType(), c.type);
    // Compared with c.text and not with input: the writer puts back the newline that was cut off
    // above.
    EXPECT_EQ(record->toStringLog(), c.text);
    EXPECT_EQ(record->clone()->toStringLog(), c.text);
  }
}

// Tabs before the tag are skipped and its case is ignored, but the tag must otherwise match as a
// whole, colon included. So "ACCE:" alone gives a record, while "Acce", "Acce:x" and a tag with a
// quote in front give null, as do an unknown tag and an empty line.
TEST_F(LogRecordTest, FactoryPicksTheKindByWholeTagInAnyCase) {
  struct Case {
    std::string line;
    bool built;
  };
  const Case cases[] = {
      {"Acce:\t" + std::string(kTime) + "\t1\t1\t2\t3\t", true},
      {"acce:\t" + std::string(kTime) + "\t1\t1\t2\t3\t", true},
      {"\t\tACCE:\t" + std::string(kTime) + "\t1\t1\t2\t3\t", true},
      {"ACCE:", true},
      {"Acce\t" + std::string(kTime) + "\t1\t1\t2\t3\t", false},
      {"Acce:x\t1", false},
      {"'Acce:\t" + std::string(kTime) + "\t1\t1\t2\t3\t", false},
      {"Foo_:\t" + std::string(kTime) + "\t1\t", false},
      {"", false},
      {"\t\t\t", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const auto record = LogRecord::LogRecordFactory(c.line);
    EXPECT_EQ(record != nullptr, c.built);
    // Null is the right answer for half of the cases, so the kind is checked just for the lines
    // that gave a record.
    if (record) {
      EXPECT_EQ(record->getRecordType(), LRT_Accelerometer);
    }
  }
}

// The time and index columns never make a line fail. The word "empty" as time gives 0, which is
// different from a line with no time column at all: that one gets the current time. A lone "+" as
// index gives -1, text without leading digits gives 0, "12abc" gives 12, and numbers too large for
// an int stop at INT_MAX or INT_MIN.
TEST_F(LogRecordTest, HeaderFieldsAndShortLines) {
  struct Case {
    std::string line;
    double time;
    int index;
  };
  // The clock does not advance by itself, so the value is still right when the bare "Note:" line
  // is read further down.
  const double now = clock.now();
  const Case cases[] = {
      {"Note:\t2020-06-01 10:15:02.250\t+\thello", 1591006502.25, -1},
      {"Note:\tempty\t12abc\thello", 0, 12},
      {"Note:\tempty\t-3\thello", 0, -3},
      {"Note:\tempty\tnope\thello", 0, 0},
      {"Note:\tempty\t99999999999\thello", 0, INT_MAX},
      {"Note:\tempty\t-99999999999999999999999\thello", 0, INT_MIN},
      {"Note:", now, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const auto record = LogRecord::LogRecordFactory(c.line);
    ASSERT_NE(record, nullptr);
    EXPECT_DOUBLE_EQ(record->getTimestamp(), c.time);
    EXPECT_EQ(record->getLineIndex(), c.index);
  }
  // A short line of any kind reads without failing; what it lacks keeps the default.
  const auto algo = LogRecord::LogRecordFactory("Algo:\tempty\t3");
  ASSERT_NE(algo, nullptr);
  // The iteration of an algorithm record is taken from the index column, here 3; there is no
  // separate field for it.
  EXPECT_EQ(static_cast<LogRecord4Algorithm &>(*algo).getIteration(), 3);
  const auto comp = LogRecord::LogRecordFactory("Comp:\tempty\t1\t90");
  ASSERT_NE(comp, nullptr);
  const auto data = static_cast<LogRecord4Compass &>(*comp).getCompassData();
  EXPECT_EQ(data.magneticHeading, 90);
  EXPECT_EQ(data.trueHeading, 0);
}

// Seven values go in and six come back: the last one, 77, is not written, so it reads as 0. The
// true heading 184.123456789 is written as 184.123 and passes through a float when read, which is
// why the expected value is the float 184.123f widened to double and not the double 184.123.
TEST_F(LogRecordTest, CompassKeepsSixValuesAndNarrowsTheTrueHeading) {
  algorithm::compass::CompassSensorData data{10, 184.123456789, -1, 1, 2, 3, 77};
  const LogRecord4Compass record(4, data);
  const auto back = LogRecord::LogRecordFactory(record.toStringLog());
  ASSERT_NE(back, nullptr);
  const auto read = static_cast<LogRecord4Compass &>(*back).getCompassData();
  EXPECT_EQ(read.trueHeading, static_cast<double>(184.123f));
  EXPECT_EQ(read.reserved, 0);
  EXPECT_EQ(read.z, 3);
  // A record built without data has an accuracy of -1, not 0.
  EXPECT_EQ(LogRecord4Compass().getCompassData().headingAccuracy, -1);
}

// The line holds two of the five dots. The three that are missing must come back in the cleared
// state, with provider Algo and the description "cleared", and must not repeat a dot that was
// read.
TEST_F(LogRecordTest, AlgoLineEndingAfterTheBlueDotLeavesTheOtherDotsEmpty) {
  graph::IndoorLocation orange = sampleLocation(Beryl);
  graph::IndoorLocation blue = sampleLocation(Algo);
  // Differs from the orange dot's 52.5201, so the two checks below would fail if the dots were
  // read in the wrong order.
  blue.latitude = 52.53;
  const std::string text = line("Algo:", "9",
                                algorithm::compass::CompassData(10).toStringLog() + "\t" +
                                    algorithm::accelerometer::AccelerometerData().toStringLog() + "\t" +
                                    algorithm::gyroscope::GyroNotification().toStringLog() + "\t" +
                                    orange.toStringLog() + "\t" + blue.toStringLog() + "\t");
  const auto record = LogRecord::LogRecordFactory(text);
  ASSERT_NE(record, nullptr);
  const auto &algo = static_cast<LogRecord4Algorithm &>(*record);
  EXPECT_EQ(algo.getIteration(), 9);
  EXPECT_EQ(algo.getLineIndex(), 9);
  EXPECT_DOUBLE_EQ(algo.getOrangeDot().latitude, 52.5201);
  EXPECT_DOUBLE_EQ(algo.getBlueDot().latitude, 52.53);
  // The braces make a list of copies that lives as long as the loop, so the reference stays valid
  // whatever the getters return.
  for (const graph::IndoorLocation &dot :
       {algo.getDroppedPin(), algo.getLastRawEstimatedPositionAtTurn(), algo.getGuideDot()}) {
    EXPECT_EQ(dot.provider, Algo);
    EXPECT_EQ(dot.description, "cleared");
  }
}

// Lines are read whole: a batch of 200 readings is far beyond the 5000 characters a line once kept.
TEST_F(LogRecordTest, LongBeaconBatchReadsWhole) {
  // The list is made as Owning because the readings are handed to it as unique pointers and nobody
  // else would delete them.
  beacons::BeaconReadingPtrList readings(beacons::BeaconReadingPtrList::Owning);
  for (int minor = 0; minor < 200; ++minor) {
    // Each reading has its own minor, and the RSSI runs from -60 down to -89 and starts again, so
    // a lost or repeated reading changes the text.
    readings.push_back(std::make_unique<beacons::BeaconReading>("B9407F30-F5F8-466E-AFF9-25556B57FE6D",
                                                                "0x0001", helpers::toHexString(minor),
                                                                -60.0f - minor % 30, -1.0f));
  }
  const LogRecord4Beacons record(1, &readings);
  const std::string text = record.toStringLog();
  // Makes sure the line really is long enough to say something about the old limit.
  ASSERT_GT(text.size(), 10000u);
  const auto back = LogRecord::LogRecordFactory(text.substr(0, text.size() - 1));
  ASSERT_NE(back, nullptr);
  const auto &batch = static_cast<LogRecord4Beacons &>(*back).getBeaconReadingList();
  ASSERT_EQ(batch.size(), 200u);
  // The last reading is the one that would be missing or cut if the end of the line were lost.
  EXPECT_EQ(batch[199]->toLogString(), readings[199]->toLogString());
  EXPECT_EQ(back->toStringLog(), text);
}

// A count is a bound, never a size: a line claiming more than it holds yields what it holds.
TEST_F(LogRecordTest, CountsAboveTheTokensPresentReadWhatIsThere) {
  const std::string location = sampleLocation(CMX).toStringLog();
  // The three counts are one slightly too large, the largest 64-bit value, and one that does not
  // fit in 64 bits. In each case the single reading or location present is returned, and nothing
  // may be reserved from the count itself.
  for (const std::string count : {"3", "9223372036854775807", "99999999999999999999999999"}) {
    SCOPED_TRACE(count);
    const auto beac = LogRecord::LogRecordFactory(line("Beac:", "1", count + "\t" + readingText(1, -70)));
    ASSERT_NE(beac, nullptr);
    EXPECT_EQ(static_cast<LogRecord4Beacons &>(*beac).getBeaconReadingList().size(), 1u);
    const auto top = LogRecord::LogRecordFactory(line("Top_:", "1", count + "\t" + location + "\t"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(static_cast<LogRecord4TopPositions &>(*top).getIndoorLocation().size(), 1u);
  }
  // A count of zero, below zero or without a number reads no readings, even though one follows it
  // on the line.
  for (const std::string count : {"0", "-5", "x"}) {
    const auto beac = LogRecord::LogRecordFactory(line("Beac:", "1", count + "\t" + readingText(1, -70)));
    ASSERT_NE(beac, nullptr);
    EXPECT_TRUE(static_cast<LogRecord4Beacons &>(*beac).getBeaconReadingList().empty());
  }
}

// A number out of range becomes the nearest finite value: 1e999 gives DBL_MAX and not infinity,
// and 1e-999 gives 0. Leading blanks and a plus sign are accepted, reading stops at the first
// character that does not fit, so " 7x" gives 7, and text with no number gives 0.
TEST_F(LogRecordTest, NumbersSaturate) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"1e999", DBL_MAX}, {"-1e999", -DBL_MAX}, {"1e-999", 0}, {"+2.5", 2.5}, {" 7x", 7}, {"abc", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const auto record = LogRecord::LogRecordFactory(line("Acce:", "1", c.text + "\t" + c.text + "\t0\t"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<LogRecord4Accelerometer &>(*record).getAccelerometerData().x, c.value);
  }
  // Route ids are held as 64-bit integers and stop at the ends of that range instead of wrapping
  // round.
  const auto route =
      LogRecord::LogRecordFactory(line("Rout:", "1", "99999999999999999999\t-99999999999999999999\t"));
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(static_cast<LogRecord4HighlightedRoute &>(*route).getHighlightAnnotationIDs(),
            (std::vector<std::int64_t>{INT64_MAX, INT64_MIN}));
}

// A note is written on one field, so its text cannot start a record of its own.
TEST_F(LogRecordTest, NoteWithLineBreaksAndTabsStaysOneField) {
  LogRecord4Note note(2, "first\r\nAcce:\t" + std::string(kTime) + "\t1\t1\t2\t3\tend");
  // Sets the instant of kTime, so that the written line can be compared with one made by line().
  note.setTimeStamp(1591006502.25);
  const std::string text = note.toStringLog();
  // Each carriage return, newline and tab becomes one space. That is why there are two spaces
  // after "first", where "\r\n" stood, and one in place of each tab.
  EXPECT_EQ(text, line("Note:", "2", "first  Acce: " + std::string(kTime) + " 1 1 2 3 end\n"));
  const auto back = LogRecord::LogRecordFactory(text.substr(0, text.size() - 1));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(static_cast<LogRecord4Note &>(*back).getContent(),
            "first  Acce: " + std::string(kTime) + " 1 1 2 3 end");
  // A line already stored with a TAB in its note reads as before: the text up to that TAB.
  const auto stored = LogRecord::LogRecordFactory(line("Note:", "3", "before\tafter"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(static_cast<LogRecord4Note &>(*stored).getContent(), "before");
}

// The copy must own readings of its own: equal text at different addresses. The original keeps its
// three, so cloning takes nothing away from it.
TEST_F(LogRecordTest, CloningABeaconRecordCopiesItsReadings) {
  LogRecord4Beacons record;
  for (int minor = 1; minor <= 3; ++minor) {
    record.addBeaconReading(
        std::make_unique<beacons::BeaconReading>("U", "0x0001", helpers::toHexString(minor), -70.0f, -1.0f));
  }
  record.setTimeStamp(123.5);
  const auto copy = record.clone();
  const auto &copied = static_cast<LogRecord4Beacons &>(*copy).getBeaconReadingList();
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(record.getBeaconReadingList().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(copied[i], record.getBeaconReadingList()[i]);
    EXPECT_EQ(copied[i]->toLogString(), record.getBeaconReadingList()[i]->toLogString());
  }
  // The stamp is copied with the rest; a clone does not get a new time.
  EXPECT_EQ(copy->getTimestamp(), 123.5);
  EXPECT_EQ(copy->toStringLog(), record.toStringLog());
}

// ---- Injection into an engine ------------------------------------------------------------------

// Records every feed and, as the engine's normalisation does, changes a batch's readings in place.
class NormalisingMaster : public wrentest::ScriptedMaster {
public:
  using ScriptedMaster::ScriptedMaster;
  // The base class runs first so that the feed is noted in fed. Payloads of other types give a
  // null batch and are left alone. The RSSI is saved before 5 is added, so if one batch were fed
  // twice, the second entry would show the change made by the first feed.
  void feedData(DataFeedType type, const algorithm::FeedPayload &data) override {
    ScriptedMaster::feedData(type, data);
    if (auto *batch = algorithm::payloadAs<beacons::BeaconReadingPtrList>(data)) {
      batches.push_back(batch);
      for (beacons::BeaconReading *reading : *batch) {
        rssiSeen.push_back(reading->rssi);
        reading->rssi += 5;
      }
    }
  }
  // Kept to compare addresses, not to read through: holding a pointer here does not keep the list
  // alive after the feed.
  std::vector<const beacons::BeaconReadingPtrList *> batches;
  std::vector<float> rssiSeen;
};

class LogRecordInjectionTest : public wrentest::EngineTest {
protected:
  // build() has to run before the spy is added, since it is the built engine that the spy listens
  // to. The returned reference is for reading what was fed.
  NormalisingMaster &addSpy() {
    build();
    return wrentest::addScriptedMaster<NormalisingMaster>(elm(), Guide, 0xFFFFFF, &settings);
  }
  wrentest::ScopedTimeZone zone{"UTC"};
};

TEST_F(LogRecordInjectionTest, EachInputKindFeedsItsBitAndTheOthersNothing) {
  NormalisingMaster &spy = addSpy();
  const std::string location = sampleLocation(CMX).toStringLog();
  struct Case {
    std::string line;
    DataFeedType fed; // FeedWithNone: not injected
  };
  // The algorithm, route, Beryl, top positions and note lines can be read but must feed nothing. A
  // beacon line with zero readings is still fed, because an empty batch is an input as well.
  const Case cases[] = {
      {line("Algo:", "1", ""), FeedWithNone},
      {line("Beac:", "1", "1\t" + readingText(1, -70)), FeedWithBeaconChirps},
      {line("Beac:", "1", "0\t"), FeedWithBeaconChirps},
      {line("Comp:", "1", "1\t2\t3\t4\t5\t6\t"), FeedWithCompassSensorData},
      {line("Acce:", "1", "0\t-0.64\t-0.77\t"), FeedWithAccelerometerSensorData},
      {line("Gyro:", "1", "0\t0\t0.1\t"), FeedWithGyroSensorData},
      {line("CMX_:", "1", location), FeedWithCMX},
      {line("Rout:", "1", "5\t6\t"), FeedWithNone},
      {line("Mist:", "1", location), FeedWithMist},
      {line("Bery:", "1", location), FeedWithNone},
      {line("GPS_:", "1", algorithm::GPSSensorData().toStringLog()), FeedWithGPS},
      {line("Zir_:", "1", location), FeedWithZir},
      {line("Top_:", "1", "1\t" + location), FeedWithNone},
      {line("WiFi:", "1", algorithm::WiFiSensorData().toStringLog()), FeedWithWiFi},
      {line("Note:", "1", "hello"), FeedWithNone},
      {line("DeMo:", "1", "0.1\t0.2\t0.3\t"), FeedWithDeviceMotionData},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    const auto record = LogRecord::LogRecordFactory(c.line);
    ASSERT_NE(record, nullptr);
    // The spy goes on collecting from one case to the next, so it is emptied before each
    // injection.
    spy.fed.clear();
    record->injectDataIntoAlgo(engine.get());
    if (c.fed == FeedWithNone) {
      EXPECT_TRUE(spy.fed.empty());
    } else {
      // One injection makes exactly one feed, for the compass too. The doubled compass feed of a
      // replay comes from LoggingHelper::processSensorReading, not from the record.
      ASSERT_EQ(spy.fed.size(), 1u);
      EXPECT_EQ(spy.fed[0], c.fed);
    }
    record->injectDataIntoAlgo(nullptr); // no engine: nothing happens
  }
}

// Follows a location the whole way: record, text, record again, engine, and into the fix stored by
// the CMX master.
TEST_F(LogRecordInjectionTest, CmxFixReachesTheCmxMaster) {
  build();
  graph::IndoorLocation location = fix(25);
  const LogRecord4CMXRawEstimate record(1, location);
  const auto back = LogRecord::LogRecordFactory(record.toStringLog());
  ASSERT_NE(back, nullptr);
  back->injectDataIntoAlgo(engine.get());
  const auto *cmx = static_cast<const algorithm::CMXRawEstimateMaster *>(elm().getMaster(CMX));
  // Compared within a tolerance because the coordinates have been through text and lost digits
  // there.
  EXPECT_NEAR(cmx->storedFix.latitude, location.latitude, 1e-5);
  EXPECT_NEAR(cmx->storedFix.longitude, location.longitude, 1e-5);
}

// The engine corrects a batch's RSSI in place: each injection hands it a fresh copy, so the record and
// a second replay see the readings as they were logged.
TEST_F(LogRecordInjectionTest, BeaconInjectionHandsTheEngineACopy) {
  NormalisingMaster &spy = addSpy();
  const auto record = LogRecord::LogRecordFactory(line("Beac:", "1", "1\t" + readingText(1, -70)));
  ASSERT_NE(record, nullptr);
  const std::string before = record->toStringLog();
  record->injectDataIntoAlgo(engine.get());
  record->injectDataIntoAlgo(engine.get());
  // Two injections of a batch with one reading give two entries.
  ASSERT_EQ(spy.rssiSeen.size(), 2u);
  EXPECT_EQ(spy.rssiSeen[0], -70.0f);
  // With a shared batch this would be -65, the logged -70 plus the 5 added during the first feed.
  EXPECT_EQ(spy.rssiSeen[1], -70.0f);
  EXPECT_NE(spy.batches[0], &static_cast<LogRecord4Beacons &>(*record).getBeaconReadingList());
  // The spy changed what it was handed, and the record still writes the same line.
  EXPECT_EQ(record->toStringLog(), before);
}

// The snapshot is made from a running engine, written and read back. Each dot is then compared
// with the engine's own, so orange and blue written in one order and read in another would show up
// when they differ.
TEST_F(LogRecordInjectionTest, SnapshotTakesTheEnginesDotsAndWritesOrangeBeforeBlue) {
  build();
  feedCmx(fix(30));
  for (int i = 0; i < 6; ++i) {
    tick();
  }
  const LogRecord4Algorithm snapshot(12, engine.get());
  EXPECT_EQ(snapshot.getIteration(), 12);
  const auto back = LogRecord::LogRecordFactory(snapshot.toStringLog());
  ASSERT_NE(back, nullptr);
  const auto &read = static_cast<LogRecord4Algorithm &>(*back);
  // The texts are compared, not the numbers: the engine's dot has more digits than the log keeps,
  // and both sides are rounded alike when written.
  EXPECT_EQ(read.getBlueDot().toStringLog(), engine->getCookedBlueDot().toStringLog());
  EXPECT_EQ(read.getOrangeDot().toStringLog(), engine->getCookedOrangeDot().toStringLog());
  EXPECT_EQ(read.toStringLog(), snapshot.toStringLog());
}

} // namespace
