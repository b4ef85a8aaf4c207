// Texts of outside origin written into an engine log through the logging helper, and the whole log
// read back: each text stays in its field, blanked where it would end a line, a field or a part of
// one, and never starts a record of its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "wren/diagnostic/LogFile.h"
#include "wren/diagnostic/LoggingHelper.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/ScopedTimeZone.h"

namespace algorithm::diagnostic {
namespace {

// The texts are upper-case, as a beacon UUID is kept upper-cased. The forged record is a whole
// accelerometer line, whose tag matches in any letter case.
struct HostileText {
  const char *name;
  std::string text;
  std::string asNote;   // CR, LF and TAB blanked
  std::string asWiFi;   // and "'"
  std::string asBeacon; // and ",", "(", ")" and "|"
  std::string asHeader; // CR, LF and TAB blanked, then read up to a colon and trimmed
};

const std::string kForged = "ACCE:\t2020-06-01 10:15:02.300\t1\t0\t0\t9.8\t";
const std::string kForgedBlanked = "ACCE: 2020-06-01 10:15:02.300 1 0 0 9.8 ";

const HostileText kHostileTexts[] = {
    {"line feed", "A\nB", "A B", "A B", "A B", "A B"},
    {"carriage return and line feed", "A\r\nB", "A  B", "A  B", "A  B", "A  B"},
    {"tab", "A\tB", "A B", "A B", "A B", "A B"},
    {"quote", "IT'S", "IT'S", "IT S", "IT'S", "IT'S"},
    {"beacon delimiters", "A,B(C)D|E", "A,B(C)D|E", "A,B(C)D|E", "A B C D E", "A,B(C)D|E"},
    {"forged record line", "X\n" + kForged, "X " + kForgedBlanked, "X " + kForgedBlanked,
     "X " + kForgedBlanked, "X ACCE"},
    {"forged record line alone", "\n" + kForged + "\n", " " + kForgedBlanked + " ",
     " " + kForgedBlanked + " ", " " + kForgedBlanked + " ", "ACCE"},
};

class LogTextRoundTripTest : public ::testing::Test {
protected:
  // Records through the helper, as a host does, and reads the whole text back.
  template <class Write> std::unique_ptr<LogFile> recordAndReadBack(Write write) {
    helper.createFile("Venue", 1, 101, "test", "dev", "type", "os", "notes");
    helper.setLoggingMode(LM_RECORDING);
    write(helper);
    return std::make_unique<LogFile>("x.txt", helper.logFileToString());
  }

  wrentest::ScopedTimeZone zone{"UTC"};
  helpers::VirtualClock clock{1591006502.25};
  helpers::DiagnosticCapture diagnostics;
  LoggingHelper helper{nullptr, nullptr};
};

// The one record a file read back holds, of the given kind; null when it holds anything else.
template <class Record> const Record *onlyRecord(const LogFile &file) {
  const LogRecordPtrQueue &records = *file.getLogRecords();
  return records.size() == 1 ? dynamic_cast<const Record *>(records.front().get()) : nullptr;
}

TEST_F(LogTextRoundTripTest, WiFiTextsStayInTheirFields) {
  for (const HostileText &hostile : kHostileTexts) {
    WiFiSensorData fix;
    fix.firstText = hostile.text;
    fix.secondText = "second " + hostile.text;
    fix.location = graph::IndoorLocation(52.5201, 13.4051, 101, 1, settings::WiFi);
    fix.doubleValue = 3.5;
    fix.floatValue = 1.25f;
    const auto file = recordAndReadBack([&](LoggingHelper &h) { h.writeLogRecord4WiFiRawEstimate(fix); });
    const auto *record = onlyRecord<LogRecord4WiFiRawEstimate>(*file);
    ASSERT_NE(record, nullptr) << hostile.name;
    const WiFiSensorData read = record->getPayload();
    EXPECT_EQ(read.firstText, hostile.asWiFi) << hostile.name;
    EXPECT_EQ(read.secondText, "second " + hostile.asWiFi) << hostile.name;
    EXPECT_DOUBLE_EQ(read.location.latitude, 52.5201) << hostile.name;
    EXPECT_DOUBLE_EQ(read.location.longitude, 13.4051) << hostile.name;
    EXPECT_EQ(read.location.floorId, 101) << hostile.name;
    EXPECT_EQ(read.doubleValue, 3.5) << hostile.name;
    EXPECT_EQ(read.floatValue, 1.25f) << hostile.name;
  }
}

TEST_F(LogTextRoundTripTest, BeaconIdentifiersStayInTheirFields) {
  for (const HostileText &hostile : kHostileTexts) {
    beacons::BeaconReadingPtrList batch(beacons::BeaconReadingPtrList::Owning);
    batch.push_back(std::make_unique<beacons::BeaconReading>(
        hostile.text, "1" + hostile.text, "2" + hostile.text, -71.5f, 1.0f, 2.5f, settings::BPT_Near));
    batch.push_back(std::make_unique<beacons::BeaconReading>("PLAIN", "0x0001", "0x0002", -60.0f, 1.0f));
    const auto file = recordAndReadBack([&](LoggingHelper &h) { h.writeLogRecord4Beacons(&batch); });
    const auto *record = onlyRecord<LogRecord4Beacons>(*file);
    ASSERT_NE(record, nullptr) << hostile.name;
    const beacons::BeaconReadingPtrList &readings = record->getBeaconReadingList();
    ASSERT_EQ(readings.size(), 2u) << hostile.name;
    const beacons::BeaconIdentification &read = readings[0]->identification;
    EXPECT_EQ(read.getUuid(), hostile.asBeacon) << hostile.name;
    EXPECT_EQ(read.getId2(), "1" + hostile.asBeacon) << hostile.name;
    EXPECT_EQ(read.getId3(), "2" + hostile.asBeacon) << hostile.name;
    EXPECT_EQ(readings[0]->rssi, -71.5f) << hostile.name;
    EXPECT_EQ(readings[0]->chirpsPerSecond, 2.5f) << hostile.name;
    EXPECT_EQ(readings[1]->identification.getUuid(), "PLAIN") << hostile.name;
    EXPECT_EQ(readings[1]->rssi, -60.0f) << hostile.name;
  }
}

TEST_F(LogTextRoundTripTest, NoteTextStaysInItsField) {
  for (const HostileText &hostile : kHostileTexts) {
    const auto file = recordAndReadBack([&](LoggingHelper &h) { h.writeLogRecord4Note(hostile.text); });
    const auto *record = onlyRecord<LogRecord4Note>(*file);
    ASSERT_NE(record, nullptr) << hostile.name;
    EXPECT_EQ(record->getContent(), hostile.asNote) << hostile.name;
  }
}

TEST_F(LogTextRoundTripTest, HeaderValuesStayOnTheirLines) {
  for (const HostileText &hostile : kHostileTexts) {
    helper.createFile(hostile.text, 7, 3, hostile.text, hostile.text, hostile.text, hostile.text,
                      hostile.text);
    const LogFile read("x.txt", helper.logFileToString());
    EXPECT_TRUE(read.getLogRecords()->empty()) << hostile.name;
    EXPECT_EQ(read.getVenueName(), hostile.asHeader) << hostile.name;
    EXPECT_EQ(read.getBuildingId(), 7) << hostile.name;
    EXPECT_EQ(read.getStartingFloorId(), 3) << hostile.name;
    EXPECT_EQ(read.getPlatform(), hostile.asHeader) << hostile.name;
    EXPECT_EQ(read.getDeviceName(), hostile.asHeader) << hostile.name;
    EXPECT_EQ(read.getDeviceType(), hostile.asHeader) << hostile.name;
    EXPECT_EQ(read.getDeviceOS(), hostile.asHeader) << hostile.name;
    EXPECT_EQ(read.getNotes(), hostile.asHeader) << hostile.name;
  }
}

// Lines stored before keep their reading: the line syntax is the same.
TEST_F(LogTextRoundTripTest, StoredLinesReadAsBefore) {
  const std::string header = "Version: 11\nVenue Name: V\nBuilding ID: 1\nStarting FloorID: 2\nPlatform: p\n"
                             "Device Name: d\nDevice Type: t\nDevice OS: o\nNotes: n\n\n";
  const LogFile read("x.txt",
                     header + "WiFi:\t2020-06-01 10:15:02.250\t1\t['ap 1','home net',[52.5201,13.4051,101,1,"
                              "0.75,4.5,0,empty],3.5,empty,1.25]\t\n"
                              "Beac:\t2020-06-01 10:15:02.300\t2\t1\t(B9407F30,0x0001,0x0002,-71.5|2.5)\t\n");
  const LogRecordPtrQueue &records = *read.getLogRecords();
  ASSERT_EQ(records.size(), 2u);
  const auto &wifi = dynamic_cast<const LogRecord4WiFiRawEstimate &>(*records[0]).getPayload();
  EXPECT_EQ(wifi.firstText, "ap 1");
  EXPECT_EQ(wifi.secondText, "home net");
  EXPECT_DOUBLE_EQ(wifi.location.latitude, 52.5201);
  EXPECT_EQ(wifi.floatValue, 1.25f);
  const auto &readings = dynamic_cast<const LogRecord4Beacons &>(*records[1]).getBeaconReadingList();
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings[0]->identification.getUuid(), "B9407F30");
  EXPECT_EQ(readings[0]->identification.getId3(), "0x0002");
  EXPECT_EQ(readings[0]->rssi, -71.5f);
  // Written again, each line is as it was stored.
  EXPECT_EQ(read.toString().substr(read.toString().find("WiFi:")),
            "WiFi:\t2020-06-01 10:15:02.250\t1\t['ap 1','home net',[52.5201,13.4051,101,1,"
            "0.75,4.5,0,empty],3.5,empty,1.25]\t\n"
            "Beac:\t2020-06-01 10:15:02.300\t2\t1\t(B9407F30,0x0001,0x0002,-71.5|2.5)\t\n");
}

} // namespace
} // namespace algorithm::diagnostic
