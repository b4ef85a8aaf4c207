/*
 * Turns a building file, a hardware file, a points file and a bundle directory into one Venue.
 * unpackVenue reads both JSON files first, hands each positioning section of the building file to
 * its own helper, then lays platform tuning values over each other from general to specific. The
 * helpers write into the same Venue and share some fields, so call order decides the result. The
 * VBLE path goes further: floors are paired with identifiers, given corner points, corrected by
 * markers from the points file, and their fourth corner is derived. A missing section just marks
 * its provider inactive; a Beryl section without fingerprint files ends the unpacking with an
 * exception.
 */
#include "lxlocation/managed/venue/Venue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/foundation/LXException.h"
#include "lxlocation/managed/venue/VenueJson.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/public/LXLocationService.h"
#include "lxlocation/utility/DeviceType.h"
#include "lxlocation/utility/LXLocationUtils.h"

namespace lxlocation {
namespace {

using venue_json::isScalar;
using venue_json::member;
using venue_json::optionalDouble;
using venue_json::optionalInteger;
using venue_json::optionalString;

constexpr char kFileNotFound[] = "FileNotFoundException";
constexpr char kInvalidDataFormat[] = "InvalidDataFormatException";

// The text is made only when somebody reads the log, so a quiet logger costs nothing.
template <class MakeText>
void logVenue(int type, MakeText &&makeText, const Value *dictionary = nullptr,
              const LXLogCaller caller = LXLogCaller::current()) {
  if (LXLogger::isEnabled(type)) {
    LXLogger::logForService(LXLocationService::serviceName(), makeText(), type, caller, dictionary);
  }
}

// A JSON file's top-level object: the file reader's exceptions, and "InvalidDataFormatException" as
// well when the file holds JSON that is not an object.
Value readJsonObjectFile(const std::string &path) {
  Value parsed = LXLocationUtils::JSONDictionaryWithFile(path, std::nullopt);
  if (!parsed.is_object()) {
    throw LXException(kInvalidDataFormat, "Invalid JSON file: " + path + ".");
  }
  return parsed;
}

// Gives nothing for a path that is missing, is a directory or cannot be opened, so the caller can
// treat the file as optional. An empty file is different: it gives an empty text.
std::optional<std::string> readTextFile(const std::string &path) {
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Compares as doubles, so 3 and 3.0 match whichever way the two files write a floor number. An
// absent or non-scalar side makes the answer false, so two absent identifiers do not count as the
// same floor.
bool numericallyEqual(const Value *a, const Value *b) {
  return a != nullptr && b != nullptr && isScalar(*a) && isScalar(*b) && doubleValue(*a) == doubleValue(*b);
}

// A Beryl floor's identifier names its fingerprint file, so only an integer may do: a JSON integer (or a
// number with no fraction) or a text of decimal digits with an optional minus sign.
std::optional<std::int64_t> fingerprintFloorKey(const Value &corvoId) {
  // The unsigned test must come first: the JSON library also answers true to is_number_integer for
  // unsigned numbers, and a value above the signed maximum would then turn into a different,
  // negative key.
  if (corvoId.is_number_unsigned()) {
    const auto number = corvoId.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  if (corvoId.is_number_integer()) {
    return corvoId.get<std::int64_t>();
  }
  if (corvoId.is_number_float()) {
    const double number = corvoId.get<double>();
    // The bounds are -2^63 and 2^63, and a cast outside them is undefined. The lower one is itself
    // a valid std::int64_t, hence >=, while the upper one is one too large, hence <. So 12.0 gives
    // 12, and 12.5, NaN and infinity give nothing.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -9.2233720368547758e18 &&
        number < 9.2233720368547758e18) {
      return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
  }
  if (!corvoId.is_string()) {
    return std::nullopt;
  }
  // from_chars takes an optional minus and decimal digits only: no blanks, plus sign or prefix.
  const auto &text = corvoId.get_ref<const std::string &>();
  std::int64_t key = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), key);
  // Parsing must reach the end of the text, because from_chars stops quietly at the first
  // character it cannot use: "12a" would otherwise pass as 12. An empty text or a number too large
  // for 64 bits sets ec. "007" gives 7, so the file name is built from the number and not from the
  // text.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return key;
}

// Every present Senion, CMX, virtual-beacon and Beryl section writes both windows, a missing key as
// absent, so the last section present decides them.
void copyWindows(const Value &section, Venue &venue) {
  venue.elmMovingMaxWindow = optionalDouble(member(&section, "elmMovingMaxWindow"));
  venue.elmStationaryMaxWindow = optionalDouble(member(&section, "elmStationaryMaxWindow"));
}

// The active flag records whether the section is there at all. Without it the other Senion fields,
// and the shared windows, stay as they were.
void unpackSenion(const Value *section, Venue &venue) {
  venue.configSenion_active = section != nullptr;
  if (section == nullptr) {
    return;
  }
  venue.configSenion_confidenceFactor = optionalDouble(member(section, "confidenceFactor"));
  venue.configSenion_acceptanceRadius = optionalDouble(member(section, "acceptanceRadius"));
  copyWindows(*section, venue);
  venue.configSenion_floorIDMapping = Venue::unpackConfigFloorIDMapping(member(section, "floorIDMapping"));
  venue.configSenion_SLCustomerId = optionalString(member(section, "customerId"));
  venue.configSenion_SLMapKey = optionalString(member(section, "mapKey"));
}

void unpackCMX(const Value *section, Venue &venue) {
  venue.configCMX_active = section != nullptr;
  if (section == nullptr) {
    return;
  }
  venue.configCMX_confidenceFactor = optionalDouble(member(section, "confidenceFactor"));
  venue.configCMX_minimalStationaryTime = optionalDouble(member(section, "minimalStationaryTime"));
  venue.configCMX_maximumLingeringTime = optionalDouble(member(section, "maximumLingeringTime"));
  copyWindows(*section, venue);
  venue.configCMX_venueGuid = optionalString(member(section, "venueGuid"));
  venue.configCMX_floorIDMapping = Venue::unpackConfigFloorIDMapping(member(section, "floorIDMapping"));
}

// Works in three steps that depend on each other: the section's own values first, since they hold
// the floor pairs, then one reference per pair, then the markers of the points file, which edit
// those references.
void unpackVBLE(const Value *section, const Value &building, const std::string &pointsPath, Venue &venue) {
  venue.configVBLE_active = section != nullptr;
  if (section == nullptr) {
    return;
  }
  venue.setVBLEConfiguration(*section);
  const Value *floors = member(&building, "floors");
  // Without building floors the references hold just their two identifiers. Without floor pairs
  // the list is empty, and the markers below have nothing to change.
  venue.configVBLE_floorReferencesAndMapping =
      Venue::floorReferencesAndMappingForFloors(floors == nullptr ? Value::array() : *floors,
                                                venue.configVBLE_floorIDMapping.value_or(VenueValuePairs{}));
  const std::optional<std::string> points = readTextFile(pointsPath);
  // A missing or empty points file leaves the corners as the building file gave them, including
  // any bottom-left corner it holds.
  if (points && !points->empty()) {
    Venue::overrideVBLEReferencePointsIfMarked(*points, venue);
  }
}

// Tells whether the file has at least one beacon under "data". An LXException from reading it is
// logged and counts as no beacons, so a bad beacon map does not stop the venue from loading,
// whereas a lack of fingerprint files does.
bool beaconFloorMapHasBeacons(const std::string &path) {
  try {
    const std::optional<Value> data = LXLocationUtils::JSONArrayWithFile(path, "data");
    return data && !data->empty();
  } catch (const LXException &) {
    logVenue(1, [] { return std::string("Beacon floor map could not be read."); });
    return false;
  }
}

void unpackBeryl(const Value *section, const std::filesystem::path &bundleDirectory, Venue &venue) {
  venue.configBeryl_active = section != nullptr;
  if (section == nullptr) {
    return;
  }
  // Stays -1 unless exactly one floor turns out to have a fingerprint file; with several, the
  // files alone do not tell where to start.
  venue.configBeryl_initialFloorId = -1;
  venue.configBeryl_confidenceFactor = optionalDouble(member(section, "confidenceFactor"));
  venue.configBeryl_acceptanceRadius = optionalDouble(member(section, "acceptanceRadius"));
  copyWindows(*section, venue);
  venue.configBeryl_movingMaxWindow = optionalDouble(member(section, "movingMaxWindow"));
  venue.configBeryl_stationaryMaxWindow = optionalDouble(member(section, "stationaryMaxWindow"));
  // The interval falls back to 5 seconds, unlike the neighbouring values, which stay absent when
  // the section does not give them.
  venue.configBeryl_lastHeardUpdateInterval =
      optionalDouble(member(section, "lastHeardUpdatesIntervalSec")).value_or(5.0);
  venue.majorIdentifierMask =
      Venue::makeMajorIdentifierMaskWithNumberOfBits(member(section, "majorBitsLength"));

  const std::string beaconsFile = (bundleDirectory / "beaconFloorMap.json").string();
  if (beaconFloorMapHasBeacons(beaconsFile)) {
    venue.configBeryl_beaconsFile = beaconsFile;
  }

  // Keyed by floor, so two entries with the same corvoId name the same file and count as one floor
  // in the size check at the end.
  std::map<std::int64_t, std::string> fingerprints;
  const Value *floors = member(section, "floors");
  if (floors != nullptr && floors->is_array()) {
    for (std::size_t index = 0; index < floors->size(); ++index) {
      const Value &floor = (*floors)[index];
      const Value *corvoId = member(&floor, "corvoId");
      const std::optional<std::int64_t> key =
          corvoId == nullptr ? std::nullopt : fingerprintFloorKey(*corvoId);
      if (!key) {
        // The identifier becomes part of a file name: anything but an integer could leave the bundle.
        // Only this floor is refused; the others still position.
        logVenue(
            0,
            [&] {
              return "Beryl floor " + std::to_string(index + 1) + " of " + std::to_string(floors->size()) +
                     (corvoId == nullptr ? " skipped: it has no corvoId."
                                         : " skipped: its corvoId is not an integer.");
            },
            &floor);
        continue;
      }
      const std::filesystem::path path = bundleDirectory / ("fingerprint_" + std::to_string(*key) + ".json");
      std::error_code error;
      // A valid floor whose file is not in the bundle is left out without a log entry.
      if (std::filesystem::is_regular_file(path, error)) {
        fingerprints[*key] = path.string();
      }
    }
  }
  // Also reached when "floors" is missing, is not an array or has no usable entry. The exception
  // leaves unpackVenue too, so the caller gets no partly filled venue.
  if (fingerprints.empty()) {
    throw LXException(kFileNotFound, "No fingerprint data file found in the bundle");
  }
  venue.configBeryl_floorIDMapping = Value::object();
  venue.configBeryl_euclideanMaxScoreMapping = Value::object();
  venue.configBeryl_fingerprintJSONMapping = std::move(fingerprints);
  // Must ask the venue's map: the local one has been moved from by now and its size can no longer
  // be relied on.
  if (venue.configBeryl_fingerprintJSONMapping.size() == 1) {
    venue.configBeryl_initialFloorId = venue.configBeryl_fingerprintJSONMapping.begin()->first;
  }
}

// Does not copy the windows, so a GPS section leaves those of the earlier sections in force.
void unpackGPS(const Value *section, Venue &venue) {
  venue.configGPS_active = section != nullptr;
  if (section == nullptr) {
    return;
  }
  venue.configGPS_acceptanceRadius = optionalDouble(member(section, "acceptanceRadius"));
  venue.configGPS_confidenceFactor = optionalDouble(member(section, "confidenceFactor"));
  venue.configGPS_defaultFloorId = optionalInteger(member(section, "defaultFloorId"));
}

// The models a hardware file gives values for: the engine's device types up to the iPhone 7 Plus, so
// later phones fall back to their family name.
constexpr std::size_t kHardwareModelCount = 42;

} // namespace

// No bit count means 16 bits, so a venue starts with the mask 65535 and keeps it unless a Beryl
// section sets another.
Venue::Venue() : majorIdentifierMask(makeMajorIdentifierMaskWithNumberOfBits(nullptr)) {}

// Uses the model of the device it runs on; the other overload takes the model name from the
// caller, which also allows unpacking for a different model.
Venue Venue::unpackVenue(const std::string &buildingPath, const std::string &hardwarePath,
                         const std::string &pointsPath, const std::string &bundleDirectory) {
  return unpackVenue(buildingPath, hardwarePath, pointsPath, bundleDirectory, deviceName());
}

Venue Venue::unpackVenue(const std::string &buildingPath, const std::string &hardwarePath,
                         const std::string &pointsPath, const std::string &bundleDirectory,
                         std::string_view deviceModelName) {
  Venue venue;
  // Both files are read before any field is set, so an unusable hardware file fails the whole call
  // even if the building file is good. The pointers used below refer into these two values, which
  // therefore have to live until the function returns.
  const Value building = readJsonObjectFile(buildingPath);
  const Value hardwareFile = readJsonObjectFile(hardwarePath);

  venue.venueID = optionalInteger(member(&building, "id"));
  venue.buildingID = venue.venueID;
  venue.name = optionalString(member(&building, "name")).value_or("");
  venue.organization = optionalString(member(&building, "organization"));
  // These three are kept as raw JSON, and a missing key leaves its target untouched.
  for (auto [key, target] : {std::pair{"edges", &venue.edgesJSON}, std::pair{"nodes", &venue.nodesJSON},
                             std::pair{"beacons", &venue.beaconsJSON}}) {
    if (const Value *value = member(&building, key)) {
      *target = *value;
    }
  }
  venue.venueGUID = optionalString(member(&building, "venueGuid"));
  venue.address = optionalString(member(&building, "address"));

  // This order ranks the shared windows: Beryl over VBLE over CMX over Senion. If Senion gives
  // elmMovingMaxWindow and a Beryl section is present without that key, the venue ends up with
  // none. Moving a call changes which section wins.
  unpackSenion(member(&building, "senionConfig"), venue);
  unpackCMX(member(&building, "cmxConfig"), venue);
  unpackVBLE(member(&building, "vbleConfig"), building, pointsPath, venue);
  unpackBeryl(member(&building, "berylConfig"), bundleDirectory, venue);
  unpackGPS(member(&building, "gpsConfig"), venue);

  // Each source overwrites only what it holds: building, then hardware, then this device's model.
  const Value *buildingPlatform = member(&building, "ios");
  unpackPlatformSpecific(buildingPlatform, venue);
  const Value *hardware = member(&hardwareFile, "hardware");
  const Value *hardwarePlatform = member(hardware, "ios");
  // When the hardware file has no "ios" entry, the building's values are applied a second time,
  // which writes the same values again and changes nothing.
  unpackPlatformSpecific(hardwarePlatform != nullptr ? hardwarePlatform : buildingPlatform, venue);
  // A model's values sit directly under its name, not under a further "ios" key. With
  // beaconMinToEnterFloor 3 in the building, 4 in the hardware's "ios" and 5 here, the venue gets
  // 5; a key found just in the building keeps the building's value.
  if (const Value *model = member(hardware, deviceModelName)) {
    logVenue(
        3, [&] { return "Device name: " + std::string(deviceModelName) + " gave model specifics:"; }, model);
    unpackPlatformSpecific(model, venue);
  }
  return venue;
}

// Gives a mask with the lowest bits set: 5 gives 31, 16 gives 65535, and 0 or less gives 0. An
// absent or null count means 16.
std::int64_t Venue::makeMajorIdentifierMaskWithNumberOfBits(const Value *numberOfBits) {
  std::int64_t bits = numberOfBits == nullptr || numberOfBits->is_null() ? 16 : integerValue(*numberOfBits);
  // Identifiers have 16 bits, so a larger count adds nothing, and without this limit a count of 64
  // or more would make the shift below undefined.
  if (bits > 16) {
    bits = 16;
  }
  return bits <= 0 ? 0 : (std::int64_t{1} << bits) - 1;
}

// Lays one source over the venue. It can be called repeatedly, and for a key present in several
// sources the last call wins. A null or non-object source is logged and changes nothing.
void Venue::unpackPlatformSpecific(const Value *platformValues, Venue &venue) {
  logVenue(
      3, [] { return std::string("Platform specific values:"); }, platformValues);
  if (platformValues == nullptr || !platformValues->is_object()) {
    return;
  }
  // Each row ties a JSON key to the field it fills, through a pointer to member. A new setting
  // needs a row in the table of its type; the loops below then handle it.
  static constexpr std::pair<const char *, std::optional<std::int64_t> Venue::*> kIntegers[] = {
      {"beaconMinToEnterFloor", &Venue::beaconMinToEnterFloor},
      {"beaconMinToStayOnFloor", &Venue::beaconMinToStayOnFloor},
      {"beaconMinSamplesToCalculateWalking", &Venue::beaconMinSamplesToCalculateWalking},
      {"beaconMinSamplesToCalculateStationary", &Venue::beaconMinSamplesToCalculateStationary},
      {"markovNumReadings", &Venue::markovNumReadings},
      {"markovMaxQueueSize", &Venue::markovMaxQueueSize},
      {"gyroMaxQueueSize", &Venue::gyroMaxQueueSize},
  };
  static constexpr std::pair<const char *, std::optional<double> Venue::*> kDoubles[] = {
      {"beaconMaxSampleAgeWalking", &Venue::beaconMaxSampleAgeWalking},
      {"beaconMaxSampleAgeStationary", &Venue::beaconMaxSampleAgeStationary},
      {"beaconBlackoutDurationWhenLostTop", &Venue::beaconBlackoutDurationWhenLostTop},
      {"beaconReceiverSensitivity", &Venue::beaconReceiverSensitivity},
      {"markovReadingInterval", &Venue::markovReadingInterval},
      {"markovWalkThresholdMin", &Venue::markovWalkThresholdMin},
      {"markovWalkThresholdMax", &Venue::markovWalkThresholdMax},
      {"markovComputedSpeedLinearValue1", &Venue::markovComputedSpeedLinearValue1},
      {"markovComputedSpeedLinearValue2", &Venue::markovComputedSpeedLinearValue2},
      {"gyroInterval", &Venue::gyroInterval},
      {"gyroSignificantEventWindowDuration", &Venue::gyroSignificantEventWindowDuration},
      {"cameraHeight", &Venue::cameraHeight},
  };
  static constexpr std::pair<const char *, std::optional<double> Venue::*> kBle[] = {
      {"valHigh", &Venue::bleValHigh},   {"valMidHigh", &Venue::bleValMidHigh},
      {"valLow", &Venue::bleValLow},     {"valMidLow", &Venue::bleValMidLow},
      {"valBoost", &Venue::bleValBoost},
  };
  // A key the source holds with a value that is no number leaves the venue's value as it was.
  for (const auto &[key, field] : kIntegers) {
    if (auto value = optionalInteger(member(platformValues, key))) {
      venue.*field = value;
    }
  }
  for (const auto &[key, field] : kDoubles) {
    if (auto value = optionalDouble(member(platformValues, key))) {
      venue.*field = value;
    }
  }
  // The list is replaced as a whole and not merged, so even an empty array from a later source
  // clears the families of an earlier one.
  if (const Value *families = member(platformValues, "beaconFamilies");
      families != nullptr && families->is_array()) {
    venue.beaconFamiliesArray = *families;
  }
  // The signal values lie one level deeper, in a "ble" object, but follow the same rule: a source
  // that gives just valHigh leaves the other four alone.
  const Value *ble = member(platformValues, "ble");
  for (const auto &[key, field] : kBle) {
    if (auto value = optionalDouble(member(ble, key))) {
      venue.*field = value;
    }
  }
}

// Without device information the lookup runs with an empty machine code.
std::string Venue::deviceName() {
  const std::shared_ptr<DeviceInfo> device = Platform::shared()->device;
  return std::string(deviceNameForMachineCode(device ? device->machine() : std::string()));
}

std::string_view Venue::deviceNameForMachineCode(std::string_view machineCode) {
  // The search covers the first 42 rows alone, so the table must have at least that many. Rows
  // added at its end do not affect this lookup, but a row inserted among the first 42 pushes the
  // last of them out.
  return modelNameForMachineCode(deviceTypeTable().first(kHardwareModelCount), machineCode);
}

// Separates a mapping that is absent or no object, which gives nothing, from an empty object,
// which gives an empty mapping.
std::optional<VenueFloorIDMapping> Venue::unpackConfigFloorIDMapping(const Value *mapping) {
  if (mapping == nullptr || !mapping->is_object()) {
    return std::nullopt;
  }
  VenueFloorIDMapping converted;
  for (const auto &[key, value] : mapping->items()) {
    // JSON object keys are texts, so the key is wrapped in a Value to be read by the same integer
    // conversion as the numbers. A target that is an object or array becomes 0, and keys that read
    // as the same integer share one entry.
    converted[integerValue(Value(key))] = isScalar(value) ? integerValue(value) : 0;
  }
  return converted;
}

void Venue::setVBLEConfiguration(const Value &section) {
  const Value *type = member(&section, "type");
  // A missing or non-scalar type counts as 0.
  configVBLE_type = static_cast<std::uint64_t>(type == nullptr || !isScalar(*type) ? 0 : integerValue(*type));
  configVBLE_confidenceFactor = optionalDouble(member(&section, "confidenceFactor"));
  configVBLE_secret = optionalString(member(&section, "mobileSdkKey"));
  copyWindows(section, *this);
  const Value *floors = member(&section, "floors");
  // With no floors, or an empty list, the floor pairs stay as they were instead of becoming an
  // empty list.
  if (floors != nullptr && floors->is_array() && !floors->empty()) {
    configVBLE_floorIDMapping = floorIDMappingFromWaypostFloors(*floors);
  }
}

// Builds a list of pairs from "id" to "corvoId" in file order, skipping floors without an id. A
// repeated id keeps its first place but takes the later corvoId: (1, 10), (2, none), (1, 12)
// become (1, 12), (2, null).
VenueValuePairs Venue::floorIDMappingFromWaypostFloors(const Value &floors) {
  VenueValuePairs mapping;
  if (!floors.is_array()) {
    return mapping;
  }
  for (const Value &floor : floors) {
    const Value *id = member(&floor, "id");
    if (id == nullptr) {
      continue;
    }
    const Value *corvoId = member(&floor, "corvoId");
    const Value target = corvoId == nullptr ? Value() : *corvoId;
    // Identifiers are kept as JSON values and compared as such, so the number 1 and the text "1"
    // are two different floors here.
    auto it =
        std::find_if(mapping.begin(), mapping.end(), [&](const auto &pair) { return pair.first == *id; });
    if (it != mapping.end()) {
      it->second = target;
    } else {
      mapping.emplace_back(*id, target);
    }
  }
  return mapping;
}

// Makes one reference per pair and adds the corners of the matching building floor. The pair (7,
// 2) with a building floor 2 that has a topLeft gives {"id": 7, "corvoId": 2, "topLeft": ...}.
Value Venue::floorReferencesAndMappingForFloors(const Value &floors, const VenueValuePairs &floorIdMapping) {
  Value references = Value::array();
  for (const auto &[id, corvoId] : floorIdMapping) {
    // Each inner list is a text followed by a value, which makes the JSON library build an object
    // here and not an array of arrays.
    Value reference = {{"id", id}, {"corvoId", corvoId}};
    if (floors.is_array()) {
      for (const Value &floor : floors) {
        // The building floor's "id" is matched against the pair's second value, the corvoId, and
        // not against the pair's own id.
        if (numericallyEqual(member(&floor, "id"), &corvoId)) {
          if (const Value *points = member(&floor, "referencePoints");
              points != nullptr && points->is_object()) {
            for (const auto &[corner, location] : points->items()) {
              reference[corner] = location;
            }
          }
          // The first floor with the right id settles the search, even if it has no reference
          // points.
          break;
        }
      }
    }
    references.push_back(std::move(reference));
  }
  return references;
}

// Applies the markers in file order, so of two markers for the same floor and corner the later one
// stays. Points without a text name are passed over, and error is written when the text is not
// JSON, if the caller gave a place for it.
bool Venue::overrideVBLEReferencePointsIfMarked(std::string_view pointsText, Venue &venue,
                                                std::string *error) {
  const std::optional<Value> points = parseJson(pointsText);
  if (!points) {
    if (error != nullptr) {
      *error = "The points file is not valid JSON.";
    }
    return true;
  }
  const Value *data = member(&*points, "data");
  if (data == nullptr || !data->is_array()) {
    return true;
  }
  for (const Value &point : *data) {
    const Value *name = member(&point, "name");
    // The type test has to come before get_ref, which throws when the value is not a string.
    if (name != nullptr && name->is_string() &&
        name->get_ref<const std::string &>().find("XY_MARKER") != std::string::npos) {
      updateXYMarker(point, venue);
    }
  }
  return true;
}

// Sets one corner on each reference whose corvoId equals the marker's floorId, by building a new
// list and swapping it in.
void Venue::updateXYMarker(const Value &point, Venue &venue) {
  static constexpr std::pair<const char *, const char *> kCorners[] = {
      {"XY_MARKER_1", "topLeft"}, {"XY_MARKER_2", "topRight"}, {"XY_MARKER_3", "bottomRight"}};
  const Value *name = member(&point, "name");
  const char *corner = nullptr;
  for (const auto &[marker, key] : kCorners) {
    // The name must match exactly here, while the caller accepts any name containing XY_MARKER.
    // "XY_MARKER_4" therefore gets this far, finds no corner and leaves the three measured corners
    // as they are.
    if (name != nullptr && name->is_string() && *name == marker) {
      corner = key;
      break;
    }
  }
  Value updated = Value::array();
  if (venue.configVBLE_floorReferencesAndMapping.is_array()) {
    // Takes a copy of each reference, so it can be edited and then moved into the new list while
    // the venue's list stays unchanged until the end.
    for (Value reference : venue.configVBLE_floorReferencesAndMapping) {
      if (corner != nullptr && numericallyEqual(member(&point, "floorId"), member(&reference, "corvoId"))) {
        // A marker without a location removes the corner, as assigning nothing to a dictionary key does.
        if (const auto location = point.find("location"); location != point.end()) {
          // Replaces the whole corner, so nothing of the old latitude or longitude remains.
          reference[corner] = *location;
        } else if (reference.is_object()) {
          reference.erase(corner);
        }
      }
      updated.push_back(std::move(reference));
    }
  }
  logVenue(
      3, [] { return std::string("Updating VBLE floor mapping:"); }, &updated);
  venue.configVBLE_floorReferencesAndMapping = std::move(updated);
  // The bottom-left corner depends on the other three and would be out of date after a change. It
  // is worked out again after each marker, so the last marker leaves a result based on all of
  // them.
  recalculateBottomLeftsForVenue(venue);
}

// Treats each floor as a parallelogram, where bottomLeft = topLeft + bottomRight - topRight on
// each axis. With latitudes 10, 8 and 11 for those three corners, the result is 10 + 8 - 11 = 7.
// This covers all references, not just the marked floor, and replaces a bottomLeft taken from the
// building file.
void Venue::recalculateBottomLeftsForVenue(Venue &venue) {
  if (!venue.configVBLE_floorReferencesAndMapping.is_array()) {
    return;
  }
  const auto coordinate = [](const Value &reference, const char *corner, const char *axis) {
    const Value *value = member(member(&reference, corner), axis);
    // A missing corner or axis enters the sum as 0, so the result is a real corner of the floor
    // just when all three others are known.
    return value != nullptr && isScalar(*value) ? doubleValue(*value) : 0.0;
  };
  for (Value &reference : venue.configVBLE_floorReferencesAndMapping) {
    // Entries that are not objects are left alone, since assigning to a text key on a number or
    // array would throw.
    if (!reference.is_object()) {
      continue;
    }
    Value bottomLeft = Value::object();
    for (const char *axis : {"latitude", "longitude"}) {
      bottomLeft[axis] = coordinate(reference, "topLeft", axis) + coordinate(reference, "bottomRight", axis) -
                         coordinate(reference, "topRight", axis);
    }
    reference["bottomLeft"] = std::move(bottomLeft);
  }
}

} // namespace lxlocation
