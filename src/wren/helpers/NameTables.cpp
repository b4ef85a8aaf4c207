/*
 * Turns enumeration values and bit masks into text, and names back into values, by way of three
 * table-driven functions. The thin converters below only pick a table and a bracket setting, so a
 * change to decodeIndexTable, decodeBitmapTable or lookupTable reaches every converter that calls
 * it. Compile-time checks on the shape of the tables come first, and the decoding relies on that
 * shape. There is no mutable shared state, and no call has to come before another.
 */
#include "wren/helpers/NameTables.h"

#include <cstddef>
#include <string>

#include "wren/helpers/TextHelpers.h"

namespace algorithm::helpers {

using namespace settings;

namespace {

// The tables must line up with their enumerations: one entry per value plus the closing entry.
template <std::size_t N> constexpr bool closedIndexTable(const std::string_view (&table)[N], int lastValue) {
  // A last value of 4 needs 6 entries: names at 0 to 4 and the closing text at 5. Only the count
  // and the empty texts are checked, so two swapped names would still compile.
  if (N != static_cast<std::size_t>(lastValue) + 2 || !table[N - 1].empty()) {
    return false;
  }
  // An empty text before the end would make lookupTable stop early and leave the names behind it
  // unreachable.
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (table[i].empty()) {
      return false;
    }
  }
  return true;
}

// Single bits in ascending order, then the closing record of value 0.
template <std::size_t N> constexpr bool closedBitTable(const BitmapDecodeData (&table)[N]) {
  // decodeBitmapTable takes the name of the empty mask from this record, so it has to be present
  // and last.
  if (table[N - 1].value != 0) {
    return false;
  }
  // Starting from 0 lets the first record hold any single bit.
  unsigned previous = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const auto bit = static_cast<unsigned>(table[i].value);
    // A single bit has nothing in common with itself minus one: 0x4 & 0x3 is 0, while 0x6 & 0x5
    // leaves 0x4 and is refused. Requiring each bit to exceed the previous one also rules out
    // duplicates. Gaps between bits are allowed.
    if (bit == 0 || (bit & (bit - 1)) != 0 || bit <= previous) {
      return false;
    }
    previous = bit;
  }
  return true;
}

// Each check names the last enumerator. After adding a value at the end of an enumeration, extend
// its table and name the new enumerator here, or the check goes on measuring against the old end.
static_assert(closedIndexTable(errorSeverityTypeMap, EST_FATAL));
static_assert(closedIndexTable(errorCodeTypeMap, EC_NOT_SINGLE_THREADED));
static_assert(closedIndexTable(beaconCoverageAreaStateTypeMap, BCA_ENTERED));
static_assert(closedIndexTable(resetTypeMap, RT_USER_REQUEST));
static_assert(closedIndexTable(stationaryBehaviorTypeMap, SBT_AVG_WITHIN_N_OF_STOP));
static_assert(closedIndexTable(environmentMotionType, EMT_STATIONARY));
static_assert(closedIndexTable(environmentNavigationType, ENT_OUTSIDE_COVER_AREA));
// The short table is held to the same last value as the long one, which keeps the two equal in
// length.
static_assert(closedIndexTable(environmentNavigationTypeShort, ENT_OUTSIDE_COVER_AREA));
static_assert(closedIndexTable(rawEstimateReturnTypeMap, RER_AUDIT_DATA));
static_assert(closedIndexTable(deviceOrientationTypeMap, DOT_FaceDown));
static_assert(closedIndexTable(telemetryDataTypeMap, ATD_AUDIT_GOOD_BEACONS));
static_assert(closedIndexTable(berylChirpTransformationTypeMap, BCT_Weighted));
static_assert(closedIndexTable(elmProviderSelectionTypeMap, EST_MostConfident));
static_assert(closedIndexTable(ageLimitTypeMap, ALT_INDIVIDUAL));
static_assert(closedIndexTable(statusTypeMap, STA_getCookedEstimatedLocation));
static_assert(closedIndexTable(beaconProximityTypeMap, BPT_Far));

// Bit tables are checked for shape only; no enumerator is compared with its record.
static_assert(closedBitTable(MotionTypeMap));
static_assert(closedBitTable(MagneticEnvironmentTypeMap));
static_assert(closedBitTable(AccelerometerQueueFindingsTypeMap));
static_assert(closedBitTable(beaconAuditStateTypeMap));
static_assert(closedBitTable(operatingRegionTypeMap));
static_assert(closedBitTable(DataResponseMap));
static_assert(closedBitTable(EstimatedLocationProviderMap));
static_assert(closedBitTable(EstimatedLocationProviderShortMap));
static_assert(closedBitTable(DataFeedMap));

constexpr std::string_view kUnknownPrefix = "UNKNOWN_";

} // namespace

// Brackets go around the fallback text as well, so the form of the result does not depend on
// whether the value has a name.
std::string decodeIndexTable(int value, std::span<const std::string_view> table, bool brackets) {
  std::string text;
  if (brackets) {
    text += '[';
  }
  // The last entry is the closing empty text, never a name.
  if (value >= 0 && static_cast<std::size_t>(value) + 1 < table.size()) {
    // The cast is sound because the condition has already ruled out negative values. With the 6
    // entries of resetTypeMap, value 4 passes as 5 < 6 and gives a name, while value 5 fails as 6
    // < 6 is false.
    text += table[static_cast<std::size_t>(value)];
  } else {
    text += kUnknownPrefix;
    text += std::to_string(value);
  }
  if (brackets) {
    text += ']';
  }
  return text;
}

// Scans linearly and returns the first match, so a duplicate name yields the lower index.
int lookupTable(std::string_view text, std::span<const std::string_view> table) {
  // The size test must stay in front of the empty test, as it guards the access to table[i]. Empty
  // input gives -1, because the loop ends at the closing text before comparing it.
  for (std::size_t i = 0; i < table.size() && !table[i].empty(); ++i) {
    if (table[i] == text) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Names the known bits in table order, removing each from the remainder, then reports what is left
// as one hexadecimal number. With the provider table, 0x1800 writes Audit for 0x1000 and leaves
// 0x800, giving "Audit,UNKNOWN_0x0800".
std::string decodeBitmapTable(int mask, std::span<const BitmapDecodeData> table, bool brackets) {
  std::string text;
  if (brackets) {
    text += '[';
  }
  bool written = false;
  // Working on unsigned keeps the bit operations well defined when the top bit of the mask is set,
  // as in INT_MIN.
  auto rest = static_cast<unsigned>(mask);
  std::string_view emptyName;
  for (const BitmapDecodeData &record : table) {
    // The closing record matches no bit, so its name is only remembered here and used if nothing
    // else gets written.
    if (record.value == 0) {
      emptyName = record.name;
      break;
    }
    const auto bits = static_cast<unsigned>(record.value);
    if ((rest & bits) != 0) {
      if (written) {
        text += ',';
      }
      text += record.name;
      written = true;
      // Clearing the bit is what leaves only unnamed bits for the step after the loop.
      rest &= ~bits;
    }
  }
  if (rest != 0) {
    if (written) {
      text += ',';
    }
    text += kUnknownPrefix;
    text += toHexString(static_cast<int>(rest));
    // Without this, a mask made up only of unnamed bits would get the empty-mask name appended
    // after its number.
    written = true;
  }
  if (!written) {
    // Reached only for mask 0, since any set bit has produced either a name or the hexadecimal
    // part.
    text += emptyName;
  }
  if (brackets) {
    text += ']';
  }
  return text;
}

std::string errorSeverityTypeToString(ErrorSeverityType value) {
  return decodeIndexTable(value, errorSeverityTypeMap, true);
}
// The entries are whole sentences, and they are returned without brackets.
std::string errorCodeTypeToString(ErrorCodeType value) {
  return decodeIndexTable(value, errorCodeTypeMap, false);
}
std::string beaconCoverageAreaStateTypeToString(BeaconCoverageAreaStateType value) {
  return decodeIndexTable(value, beaconCoverageAreaStateTypeMap, false);
}
std::string resetTypeToString(ResetType value) { return decodeIndexTable(value, resetTypeMap, true); }
std::string stationaryBehaviorTypeToString(StationaryBehaviorType value) {
  return decodeIndexTable(value, stationaryBehaviorTypeMap, true);
}
std::string environmentMotionTypeToString(EnvironmentMotionType value) {
  return decodeIndexTable(value, environmentMotionType, true);
}
std::string environmentNavigationTypeToString(EnvironmentNavigationType value) {
  return decodeIndexTable(value, environmentNavigationType, true);
}
// Same values as the long form but a different table; this text cannot be read back by
// stringToEnvironmentNavigationType.
std::string environmentNavigationTypeToStringShort(EnvironmentNavigationType value, bool brackets) {
  return decodeIndexTable(value, environmentNavigationTypeShort, brackets);
}
std::string rawEstimateReturnTypeToString(RawEstimateReturnType value) {
  return decodeIndexTable(value, rawEstimateReturnTypeMap, true);
}
std::string deviceOrientationTypeToString(DeviceOrientationType value, bool brackets) {
  return decodeIndexTable(value, deviceOrientationTypeMap, brackets);
}
std::string telemetryDataTypeToString(TelemetryDataType value, bool brackets) {
  return decodeIndexTable(value, telemetryDataTypeMap, brackets);
}
std::string berylChirpTransformationTypeToString(BerylChirpTransformationType value) {
  return decodeIndexTable(value, berylChirpTransformationTypeMap, true);
}
std::string elmProviderSelectionTypeToString(ElmProviderSelectionType value) {
  return decodeIndexTable(value, elmProviderSelectionTypeMap, true);
}
std::string ageLimitTypeToString(AgeLimitType value) {
  return decodeIndexTable(value, ageLimitTypeMap, true);
}
std::string statusTypeToString(StatusType value) { return decodeIndexTable(value, statusTypeMap, true); }
std::string beaconProximityTypeToString(BeaconProximityType value) {
  return decodeIndexTable(value, beaconProximityTypeMap, true);
}

std::string motionTypeToString(MotionType mask, bool brackets) {
  return decodeBitmapTable(mask, MotionTypeMap, brackets);
}
std::string environmentMagneticTypeToString(MagneticEnvironmentType mask, bool brackets) {
  return decodeBitmapTable(mask, MagneticEnvironmentTypeMap, brackets);
}
std::string accelerometerQueueFindingsTypeToString(AccelerometerQueueFindingsType mask, bool brackets) {
  return decodeBitmapTable(mask, AccelerometerQueueFindingsTypeMap, brackets);
}
// Shares its mask type with providerToString, so both must go on naming the same bits.
std::string providerToStringShort(EstimatedLocationProviderType mask, bool brackets) {
  return decodeBitmapTable(mask, EstimatedLocationProviderShortMap, brackets);
}
std::string beaconAuditStateTypeToString(BeaconAuditStateType mask) {
  return decodeBitmapTable(mask, beaconAuditStateTypeMap, true);
}
std::string providerToString(EstimatedLocationProviderType mask) {
  return decodeBitmapTable(mask, EstimatedLocationProviderMap, true);
}
std::string operatingRegionToString(OperatingRegionType mask) {
  return decodeBitmapTable(mask, operatingRegionTypeMap, true);
}
std::string dataFeedToString(DataFeedType mask) { return decodeBitmapTable(mask, DataFeedMap, true); }
std::string dataResponseToString(DataResponseType mask) {
  return decodeBitmapTable(mask, DataResponseMap, true);
}

// The readers return int rather than the enumeration so that -1 can report an unknown name.
int stringToResetType(std::string_view text) { return lookupTable(text, resetTypeMap); }
int stringToStationaryBehaviorType(std::string_view text) {
  return lookupTable(text, stationaryBehaviorTypeMap);
}
int stringToEnvironmentMotionType(std::string_view text) { return lookupTable(text, environmentMotionType); }
int stringToEnvironmentNavigationType(std::string_view text) {
  return lookupTable(text, environmentNavigationType);
}
int stringToDeviceOrientationType(std::string_view text) {
  return lookupTable(text, deviceOrientationTypeMap);
}
int stringToTelemetryDataType(std::string_view text) { return lookupTable(text, telemetryDataTypeMap); }
int stringToBerylChirpTransformationType(std::string_view text) {
  return lookupTable(text, berylChirpTransformationTypeMap);
}
// Severity names also begin with EST_, but this searches only the provider selection table, so
// "EST_OK" gives -1.
int stringToProviderElmSelectionType(std::string_view text) {
  return lookupTable(text, elmProviderSelectionTypeMap);
}

} // namespace algorithm::helpers
