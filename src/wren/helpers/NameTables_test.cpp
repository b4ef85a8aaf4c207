/*
 * Pins down the exact texts of the conversions in both directions. Expected strings for masks and
 * indexes are written out as literals and run through one comparing helper, so a changed name,
 * separator, bracket or digit count in a listed case shows up as a failing row. The readers are
 * tested with near misses and then with every name in their tables. The last test calls
 * lookupTable directly on small tables whose shapes the static checks on the real tables would
 * refuse.
 */
#include "wren/helpers/NameTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <string_view>

namespace algorithm::helpers {
namespace {

using namespace settings;

// The result is kept as an owned string because the converters return temporaries; the expected
// text is a view of a literal, which outlives the test.
struct TextCase {
  std::string actual;
  std::string_view expected;
};

// Compares all rows even after a mismatch, since EXPECT_EQ does not end the test.
void expectTexts(std::initializer_list<TextCase> cases) {
  int row = 0;
  for (const TextCase &c : cases) {
    // The comparison sits on this one line for every table, so the row number, counted from 0, is
    // what identifies the failing case.
    EXPECT_EQ(c.actual, c.expected) << "row " << row;
    ++row;
  }
}

// Covers single names, empty masks, combined bits and unnamed bits. Combinations are written with
// the higher bit first, as in Audit | Ruvo, to show that the output follows the table and not the
// expression. The casts build masks with unnamed bits: 0x1800 checks a name followed by a number,
// and INT_MIN checks the sign bit. The hexadecimal part has at least four digits and grows when
// needed, as in 0x0008 and 0x200000.
TEST(NameTables, MaskTexts) {
  expectTexts({
      {motionTypeToString(MT_WALKING, true), "[MT_WALKING]"},
      {motionTypeToString(MT_UNKNOWN, true), "[MT_UNKNOWN]"},
      {motionTypeToString(MT_UNKNOWN, false), "MT_UNKNOWN"},
      {motionTypeToString(MT_LOCKED_STATIONARY | MT_UNINITIALIZED, false),
       "MT_UNINITIALIZED,MT_LOCKED_STATIONARY"},
      {providerToString(Audit | Ruvo), "[Ruvo,Audit]"},
      {providerToString(static_cast<EstimatedLocationProviderType>(0x800)), "[UNKNOWN_0x0800]"},
      {providerToString(static_cast<EstimatedLocationProviderType>(0x1800)), "[Audit,UNKNOWN_0x0800]"},
      {providerToString(static_cast<EstimatedLocationProviderType>(0x200000)), "[UNKNOWN_0x200000]"},
      {providerToString(None), "[None]"},
      // Every unnamed bit goes into one hexadecimal text after the names.
      {providerToString(static_cast<EstimatedLocationProviderType>(0x600801)), "[Ruvo,UNKNOWN_0x600800]"},
      {providerToString(Default | Heading | Ruvo), "[Ruvo,Heading,Default]"},
      {providerToString(static_cast<EstimatedLocationProviderType>(INT_MIN)), "[UNKNOWN_0x80000000]"},
      {providerToStringShort(GPS | Beryl, false), "Bq,GP"},
      {providerToStringShort(GPS | Beryl, true), "[Bq,GP]"},
      {providerToStringShort(None, false), "No"},
      {providerToStringShort(Default | Ruvo, true), "[Tr,De]"},
      {dataFeedToString(FeedWithNone), "[FeedWithNone]"},
      {dataFeedToString(FeedWithCompassSensorData | FeedWithBeaconChirps),
       "[FeedWithBeaconChirps,FeedWithCompassSensorData]"},
      {dataFeedToString(static_cast<DataFeedType>(0xA000000)), "[UNKNOWN_0xA000000]"},
      {dataFeedToString(FeedWithDeviceMotionData), "[FeedWithDeviceMotionData]"},
      {dataResponseToString(RespondWhenOutdoor | RespondWithLatLon),
       "[RespondWithLatLon,RespondWhenOutdoor]"},
      {dataResponseToString(RespondWithNone), "[RespondWithNone]"},
      {operatingRegionToString(RegionOutdoor | RegionIndoorBle), "[RegionIndoorBle,RegionOutdoor]"},
      {operatingRegionToString(static_cast<OperatingRegionType>(0x8)), "[UNKNOWN_0x0008]"},
      {operatingRegionToString(RegionNone), "[RegionNone]"},
      {beaconAuditStateTypeToString(BAS_TRUST_BEACONS), "[BAS_TRUST_BEACONS]"},
      {beaconAuditStateTypeToString(BAS_UNKNOWN), "[BAS_UNKNOWN]"},
      {environmentMagneticTypeToString(MET_NEVER_TRUST_COMPASS, false), "MET_NEVER_TRUST_COMPASS"},
      {environmentMagneticTypeToString(MET_UNKNOWN, true), "[MET_UNKNOWN]"},
      {accelerometerQueueFindingsTypeToString(AQF_NONE, false), "AQF_NONE"},
      {accelerometerQueueFindingsTypeToString(static_cast<AccelerometerQueueFindingsType>(0x12), false),
       "AQF_STOPPING,UNKNOWN_0x0010"},
      {accelerometerQueueFindingsTypeToString(static_cast<AccelerometerQueueFindingsType>(0x10), false),
       "UNKNOWN_0x0010"},
  });
}

// Mostly takes the last value of a table, where an off-by-one error in the range test would turn
// the name into the fallback. Several first values cover the other end, and the rows with a
// bracket argument check both settings.
TEST(NameTables, IndexTexts) {
  expectTexts({
      {errorSeverityTypeToString(EST_ERROR), "[EST_ERROR]"},
      {errorSeverityTypeToString(EST_FATAL), "[EST_FATAL]"},
      {errorCodeTypeToString(EC_NOT_SINGLE_THREADED), "Wren must be single-threaded!"},
      {errorCodeTypeToString(EC_OK), "Everything is OK."},
      {beaconCoverageAreaStateTypeToString(BCA_ENTERED), "Entered beacon covered area."},
      {beaconCoverageAreaStateTypeToString(BCA_EXITED), "Exited beacon covered area."},
      {resetTypeToString(RT_FULL), "[RT_FULL]"},
      {resetTypeToString(RT_USER_REQUEST), "[RT_USER_REQUEST]"},
      {stationaryBehaviorTypeToString(SBT_AVG_WITHIN_N_OF_STOP), "[SBT_AVG_WITHIN_N_OF_STOP]"},
      {environmentMotionTypeToString(EMT_STATIONARY), "[EMT_STATIONARY]"},
      {environmentNavigationTypeToString(ENT_OUTSIDE_COVER_AREA), "[ENT_OUTSIDE_COVER_AREA]"},
      {environmentNavigationTypeToStringShort(ENT_BLE_COVERED, false), "+Ble"},
      {environmentNavigationTypeToStringShort(ENT_BLE_COVERED, true), "[+Ble]"},
      {environmentNavigationTypeToStringShort(ENT_OUTSIDE_COVER_AREA, false), "NoCov"},
      {rawEstimateReturnTypeToString(RER_AUDIT_DATA), "[RER_AUDIT_DATA]"},
      {deviceOrientationTypeToString(DOT_FaceDown, false), "DOT_FaceDown"},
      {deviceOrientationTypeToString(DOT_UNKNOWN, true), "[DOT_UNKNOWN]"},
      {telemetryDataTypeToString(ATD_AUDIT_GOOD_BEACONS, false), "ATD_AUDIT_GOOD_BEACONS"},
      {telemetryDataTypeToString(ATD_INIT_SETTINGS, true), "[ATD_INIT_SETTINGS]"},
      {berylChirpTransformationTypeToString(BCT_Weighted), "[BCT_Weighted]"},
      {elmProviderSelectionTypeToString(EST_MostConfident), "[EST_MostConfident]"},
      {ageLimitTypeToString(ALT_INDIVIDUAL), "[ALT_INDIVIDUAL]"},
      {statusTypeToString(STA_getCookedEstimatedLocation), "[STA_getCookedEstimatedLocation]"},
      {beaconProximityTypeToString(BPT_Far), "[BPT_Far]"},
  });
}

// A value past the last name (or negative) names itself instead of reading beyond the table.
TEST(NameTables, IndexValuesOutsideTheTableNameThemselves) {
  // The values 6, 2, 5, 7 and 8 are the indexes of the closing texts in their tables, so they show
  // that the empty text is not returned as a name. INT_MIN and -1 cover the negative side, and
  // 1000 lies far beyond the end.
  expectTexts({
      {errorCodeTypeToString(static_cast<ErrorCodeType>(6)), "UNKNOWN_6"},
      {beaconCoverageAreaStateTypeToString(static_cast<BeaconCoverageAreaStateType>(2)), "UNKNOWN_2"},
      {resetTypeToString(static_cast<ResetType>(5)), "[UNKNOWN_5]"},
      {resetTypeToString(static_cast<ResetType>(-1)), "[UNKNOWN_-1]"},
      {errorSeverityTypeToString(static_cast<ErrorSeverityType>(INT_MIN)), "[UNKNOWN_-2147483648]"},
      {environmentNavigationTypeToStringShort(static_cast<EnvironmentNavigationType>(7), false), "UNKNOWN_7"},
      {environmentNavigationTypeToStringShort(static_cast<EnvironmentNavigationType>(7), true),
       "[UNKNOWN_7]"},
      {deviceOrientationTypeToString(static_cast<DeviceOrientationType>(1000), false), "UNKNOWN_1000"},
      {statusTypeToString(static_cast<StatusType>(8)), "[UNKNOWN_8]"},
  });
}

using Reader = int (*)(std::string_view);

// `expected` is an int so that a row can hold either an enumerator or -1.
struct ReadCase {
  Reader reader;
  std::string_view text;
  int expected;
};

// The failing inputs each differ from a real name in one way: letter case, brackets, a missing
// last letter or a trailing space. "+Ble" and "EST_OK" are real texts that belong to other tables,
// which shows that a reader searches only its own.
TEST(NameTables, ReadersMatchExactNamesOnly) {
  const ReadCase cases[] = {
      {stringToResetType, "RT_FULL", RT_FULL},
      {stringToResetType, "RT_USER_REQUEST", RT_USER_REQUEST},
      {stringToResetType, "rt_full", -1},
      {stringToResetType, "", -1},
      {stringToResetType, "[RT_FULL]", -1},
      {stringToResetType, "RT_FUL", -1},
      {stringToResetType, "RT_FULL ", -1},
      {stringToEnvironmentNavigationType, "+Ble", -1},
      {stringToEnvironmentNavigationType, "ENT_BLE_COVERED", ENT_BLE_COVERED},
      {stringToProviderElmSelectionType, "EST_MostConfident", EST_MostConfident},
      {stringToProviderElmSelectionType, "EST_OK", -1},
      {stringToStationaryBehaviorType, "SBT_AVG_ALL", SBT_AVG_ALL},
      {stringToEnvironmentMotionType, "EMT_STATIONARY", EMT_STATIONARY},
      {stringToDeviceOrientationType, "DOT_FaceDown", DOT_FaceDown},
      {stringToTelemetryDataType, "ATD_AUDIT_GOOD_BEACONS", ATD_AUDIT_GOOD_BEACONS},
      {stringToBerylChirpTransformationType, "BCT_Weighted", BCT_Weighted},
      {stringToBerylChirpTransformationType, "BCT_weighted", -1},
  };
  for (const ReadCase &c : cases) {
    // The quotes make an empty text or a trailing space visible in the failure message.
    EXPECT_EQ(c.reader(c.text), c.expected) << "'" << c.text << "'";
  }
}

// Every name each reader's table holds reads back as its own index.
TEST(NameTables, EveryNameReadsBack) {
  // Pairs a reader with the table it is meant to search, so a reader wired to a different table
  // fails here.
  struct Readable {
    Reader reader;
    std::span<const std::string_view> table;
  };
  // A new reader has to be added to this list by hand to be covered.
  const Readable readables[] = {
      {stringToResetType, resetTypeMap},
      {stringToStationaryBehaviorType, stationaryBehaviorTypeMap},
      {stringToEnvironmentMotionType, environmentMotionType},
      {stringToEnvironmentNavigationType, environmentNavigationType},
      {stringToDeviceOrientationType, deviceOrientationTypeMap},
      {stringToTelemetryDataType, telemetryDataTypeMap},
      {stringToBerylChirpTransformationType, berylChirpTransformationTypeMap},
      {stringToProviderElmSelectionType, elmProviderSelectionTypeMap},
  };
  for (const Readable &r : readables) {
    // There is no test against the table size, so the loop depends on the closing empty text. The
    // static checks in NameTables.cpp guarantee it for these tables.
    for (std::size_t i = 0; !r.table[i].empty(); ++i) {
      // This also detects duplicate names, because the second copy would read back as the index of
      // the first.
      EXPECT_EQ(r.reader(r.table[i]), static_cast<int>(i)) << r.table[i];
    }
  }
}

// Covers both conditions that end the search, and the choice between equal names.
TEST(NameTables, LookupStopsAtTheClosingTextAndAtTheTableEnd) {
  // "C" stands behind the empty text, so it must not be found although the span includes it.
  constexpr std::string_view afterEnd[] = {"A", "B", "", "C"};
  EXPECT_EQ(lookupTable("B", afterEnd), 1);
  EXPECT_EQ(lookupTable("C", afterEnd), -1);

  // "X" is at 0 and 2, and the lower index wins.
  constexpr std::string_view duplicate[] = {"X", "Y", "X", ""};
  EXPECT_EQ(lookupTable("X", duplicate), 0);

  // A table that lacks its closing text is still read only up to its end.
  constexpr std::string_view unclosed[] = {"A", "B"};
  // The match is the very last element, so the size test must not stop one entry early.
  EXPECT_EQ(lookupTable("B", unclosed), 1);
  // No entry matches and no empty text ends the loop, so only the size test does.
  EXPECT_EQ(lookupTable("Z", unclosed), -1);
}

} // namespace
} // namespace algorithm::helpers
