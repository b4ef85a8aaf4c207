#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// A provider floor-identifier table read from a bundle: provider floor -> venue floor, 64 bits each.
using VenueFloorIDMapping = std::map<std::int64_t, std::int64_t>;

// Pairs kept as the bundle gives them (a key may be a number or a text), in the order first seen.
using VenueValuePairs = std::vector<std::pair<Value, Value>>;

// The configuration of one venue, unpacked from its bundle directory: identity, the section of each
// location provider, the platform and device-model tuning values, the registered-beacon and fingerprint
// paths and the virtual-beacon floor corners. Built once while a bundle is validated, then only read.
//
// A value the bundle does not give stays empty (nullopt), so readers can tell "absent" from 0 and keep
// their own defaults.
class Venue {
public:
  // An empty venue: every section inactive, every value absent, the major mask 0xFFFF.
  Venue();

  // Unpacks building.json, hardware.json and points.json of a bundle directory. The device-model
  // values of hardware.json are those of this device (deviceName()).
  // Throws LXException: "FileNotFoundException" when building.json or hardware.json is missing, or when
  // a Beryl section names no floor with a fingerprint file; "InvalidDataFormatException" when either
  // file is shorter than two bytes, is not JSON or is not a JSON object, or when a Beryl floor
  // identifier is not an integer.
  static Venue unpackVenue(const std::string &buildingPath, const std::string &hardwarePath,
                           const std::string &pointsPath, const std::string &bundleDirectory);
  // The same for a given device model name (the key looked up in hardware.json's "hardware").
  static Venue unpackVenue(const std::string &buildingPath, const std::string &hardwarePath,
                           const std::string &pointsPath, const std::string &bundleDirectory,
                           std::string_view deviceModelName);

  // 2^n - 1 for n bits (16 when absent, at most 16; 0 for n <= 0).
  static std::int64_t makeMajorIdentifierMaskWithNumberOfBits(const Value *numberOfBits);

  // Writes into the venue every platform value that the dictionary holds (null: nothing).
  static void unpackPlatformSpecific(const Value *platformValues, Venue &venue);

  // The device model name of this device, the key of its values in hardware.json.
  static std::string deviceName();
  // The model name of a machine code (the machine field of uname); a code not in the table names its
  // family ("iPod Touch", "iPad", "iPhone") or "Unknown".
  static std::string_view deviceNameForMachineCode(std::string_view machineCode);

  // A provider "floorIDMapping": each key and value read as a 64-bit integer. Null or not a dictionary:
  // nothing.
  static std::optional<VenueFloorIDMapping> unpackConfigFloorIDMapping(const Value *mapping);

  // The "vbleConfig" section: type, confidence factor, SDK token, window pair, floor mapping.
  void setVBLEConfiguration(const Value &section);

  // "id" -> "corvoId" of each element of a virtual-beacon "floors" array (a later element wins).
  static VenueValuePairs floorIDMappingFromWaypostFloors(const Value &floors);

  // One floor reference per mapping pair: {"id", "corvoId"} plus the corners of the building floor whose
  // "id" equals the "corvoId".
  static Value floorReferencesAndMappingForFloors(const Value &floors, const VenueValuePairs &floorIdMapping);

  // Applies the XY markers of a points file text to the venue's floor references. A text that is not
  // JSON changes nothing and is reported through `error` (when given). Always true.
  static bool overrideVBLEReferencePointsIfMarked(std::string_view pointsText, Venue &venue,
                                                  std::string *error = nullptr);
  // One marker point: replaces the matching floor's corner, then recomputes every bottom-left corner.
  static void updateXYMarker(const Value &point, Venue &venue);
  // Each floor reference's bottom-left := topLeft + bottomRight - topRight.
  static void recalculateBottomLeftsForVenue(Venue &venue);

  // Identity.
  std::optional<std::int64_t> venueID;
  std::optional<std::int64_t> buildingID;
  std::string name; // empty when the bundle gives none
  std::optional<std::string> address;
  std::optional<std::string> organization;
  std::optional<std::string> venueGUID;
  Value edgesJSON; // as building.json gives them; null when absent
  Value nodesJSON;
  Value beaconsJSON;

  // Platform values (building "ios", then hardware "ios", then the device model's entry).
  std::optional<std::int64_t> beaconMinToEnterFloor;
  std::optional<std::int64_t> beaconMinToStayOnFloor;
  std::optional<double> beaconMaxSampleAgeWalking;
  std::optional<double> beaconMaxSampleAgeStationary;
  std::optional<std::int64_t> beaconMinSamplesToCalculateWalking;
  std::optional<std::int64_t> beaconMinSamplesToCalculateStationary;
  std::optional<double> beaconBlackoutDurationWhenLostTop;
  std::optional<double> beaconReceiverSensitivity;
  std::optional<double> markovReadingInterval;
  std::optional<std::int64_t> markovNumReadings;
  std::optional<std::int64_t> markovMaxQueueSize;
  std::optional<double> markovWalkThresholdMin;
  std::optional<double> markovWalkThresholdMax;
  std::optional<double> markovComputedSpeedLinearValue1;
  std::optional<double> markovComputedSpeedLinearValue2;
  std::optional<double> gyroInterval;
  std::optional<std::int64_t> gyroMaxQueueSize;
  std::optional<double> gyroSignificantEventWindowDuration;
  std::optional<double> cameraHeight;
  std::optional<Value> beaconFamiliesArray; // an array of family dictionaries
  std::optional<double> bleValHigh;
  std::optional<double> bleValMidHigh;
  std::optional<double> bleValLow;
  std::optional<double> bleValMidLow;
  std::optional<double> bleValBoost;

  // Estimated-location windows: written by every present Senion, CMX, virtual-beacon and Beryl
  // section, in that order.
  std::optional<double> elmMovingMaxWindow;
  std::optional<double> elmStationaryMaxWindow;

  // Virtual beacon.
  bool configVBLE_active = false;
  std::uint64_t configVBLE_type = 0; // 0 Way Post, 1 Mist
  std::optional<double> configVBLE_confidenceFactor;
  std::optional<std::string> configVBLE_secret; // the SDK token: never logged
  std::optional<VenueValuePairs> configVBLE_floorIDMapping;
  Value configVBLE_floorReferencesAndMapping; // array of floor references; null until a section is read

  // Senion.
  bool configSenion_active = false;
  std::optional<double> configSenion_confidenceFactor;
  std::optional<double> configSenion_acceptanceRadius;
  std::optional<std::string> configSenion_SLMapKey; // never logged
  std::optional<std::string> configSenion_SLCustomerId;
  std::optional<VenueFloorIDMapping> configSenion_floorIDMapping;

  // CMX.
  bool configCMX_active = false;
  std::optional<double> configCMX_confidenceFactor;
  std::optional<double> configCMX_minimalStationaryTime;
  std::optional<double> configCMX_maximumLingeringTime;
  std::optional<std::string> configCMX_venueGuid;
  std::optional<VenueFloorIDMapping> configCMX_floorIDMapping;

  // Beryl.
  bool configBeryl_active = false;
  std::optional<double> configBeryl_confidenceFactor;
  std::optional<double> configBeryl_acceptanceRadius;
  std::optional<double> configBeryl_movingMaxWindow;
  std::optional<double> configBeryl_stationaryMaxWindow;
  std::optional<std::int64_t> configBeryl_initialFloorId;                 // -1 once the section is present
  Value configBeryl_euclideanMaxScoreMapping;                             // {} once the section is present
  Value configBeryl_floorIDMapping;                                       // {} once the section is present
  std::map<std::int64_t, std::string> configBeryl_fingerprintJSONMapping; // floor -> fingerprint path
  std::optional<std::string> configBeryl_beaconsFile;
  std::optional<std::string> configBeryl_testFile; // never set by the unpacking
  std::optional<double> configBeryl_lastHeardUpdateInterval;

  std::int64_t majorIdentifierMask;

  // GPS.
  bool configGPS_active = false;
  std::optional<double> configGPS_confidenceFactor;
  std::optional<double> configGPS_acceptanceRadius;
  std::optional<std::int64_t> configGPS_defaultFloorId;
};

} // namespace lxlocation
