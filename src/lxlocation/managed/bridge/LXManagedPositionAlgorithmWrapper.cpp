/*
 * Builds the positioning engine from a venue and its JSON files, then passes sensor samples and
 * provider fixes to it. Set-up runs in a fixed order, settings, graph, beacons, engine, because
 * each later part is built with pointers to earlier ones. Each part is made once and kept, so a
 * repeated set-up resumes after the part that failed. Every sample is turned into an engine record
 * and goes through one feed method, which drops it while there is no engine. Fingerprint
 * references come in separately, one floor at a time, at set-up or when the listener reports a new
 * floor.
 */
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/managed/bridge/EngineRecords.h"
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmListener.h"
#include "lxlocation/managed/venue/BeaconIdentifier.h"
#include "lxlocation/public/LXAcceleration.h"
#include "lxlocation/public/LXBeaconReading.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"
#include "lxlocation/utility/DeviceType.h"
#include "wren/accelerometer/AccelerometerSensorData.h"
#include "wren/beacons/BeaconFamily.h"
#include "wren/beacons/BeaconList.h"
#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/FingerprintFloorData.h"
#include "wren/beacons/FingerprintReferenceCache.h"
#include "wren/compass/CompassSensorData.h"
#include "wren/engine/Algorithm.h"
#include "wren/graph/Edge.h"
#include "wren/graph/FloorIDMap.h"
#include "wren/graph/Graph.h"
#include "wren/graph/Node.h"
#include "wren/gyroscope/GyroSensorData.h"
#include "wren/rawestimates/GPSSensorData.h"
#include "wren/settings/BridgeValues.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"

namespace lxlocation {
namespace {

using algorithm::settings::Settings;
namespace engine = algorithm::settings;

// The caller is a default argument because those are evaluated at the place of the call, so it is
// taken there and not inside this helper.
void log(int type, const std::string &message, const LXLogCaller caller = LXLogCaller::current()) {
  LXLogger::logForService(LXLocationService::serviceName(), message, type, caller);
}

// A file the set-up cannot read, as the platform's file readers report it.
LXError fileReadError(const std::string &path) {
  // With an error code the file queries return false instead of throwing, so a path that cannot
  // even be examined counts as missing. Code 260 goes with a missing file and 256 with one that
  // exists but cannot be read, such as a directory.
  std::error_code ignored;
  const bool missing = !std::filesystem::exists(path, ignored);
  const std::string name = std::filesystem::path(path).filename().string();
  return LXError("NSCocoaErrorDomain", missing ? 260 : 256,
                 {{NSLocalizedDescriptionKey, "The file \"" + name + "\" couldn't be opened" +
                                                  (missing ? " because there is no such file." : ".")},
                  {"NSFilePath", path}});
}

// Returns the bytes as they are, without checking the encoding. An empty file yields an empty
// string, not nullopt, so it is left to the JSON parsers to refuse it.
std::optional<std::string> readUtf8File(const std::string &path, LXError *error) {
  std::error_code ignored;
  std::ifstream file(path, std::ios::binary);
  // The check for a regular file is needed because some standard libraries open a directory as a
  // stream without complaint, which would then read as empty text.
  if (std::filesystem::is_regular_file(path, ignored) && file) {
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (error != nullptr) {
    *error = fileReadError(path);
  }
  return std::nullopt;
}

void setError(LXError *error, std::int64_t code, const std::string &description) {
  if (error != nullptr) {
    *error = LXError::withDescription(kLXErrorDomain, code, description);
  }
}

// Writes nothing for an absent value, but does write a given zero. The cast follows the field's
// type, so 2.9 given for an integer field becomes 2.
template <class Field, class Given> void writeIfGiven(Field &field, const std::optional<Given> &given) {
  if (given) {
    field = static_cast<Field>(*given);
  }
}

// The longitude key here is "long", while the locations sent to the delegate use "lon"; readers of
// the two must not be mixed up.
Value nodeDictionary(const algorithm::graph::Node &node) {
  const algorithm::graph::IndoorLocation &location = node.getLocation();
  return {{"lat", location.latitude}, {"long", location.longitude}, {"id", node.getId()}};
}

} // namespace

LXManagedPositionAlgorithmWrapper::LXManagedPositionAlgorithmWrapper() = default;

LXManagedPositionAlgorithmWrapper::~LXManagedPositionAlgorithmWrapper() {
  log(3, "Deallocating LXManagedPositionAlgorithmWrapper");
  // The members go in reverse order of declaration: the Algorithm first, the settings last.
}

// ---- Set-up

bool LXManagedPositionAlgorithmWrapper::setPoints(const std::string &pointsPath, const std::string &poisPath,
                                                  const std::string &segmentsPath, std::int64_t floorId,
                                                  const Venue &venue, LXError *error) {
  // Kept as a copy, because the fingerprint file of a floor is looked up in it long after set-up,
  // whenever a new floor is seen.
  venue_ = venue;
  pointsJSON_ = pointsPath;
  poisJSON_ = poisPath;
  segmentsJSON_ = segmentsPath;
  // Comes first because the graph is built with a pointer to the settings and the beacon parser
  // with a pointer to their beacon families.
  initializeAlgorithmSettings(venue_);
  // The second step runs only if the first succeeds, and either one has filled the error by the
  // time it returns false. No engine is made then, so feeds stay without effect until a later call
  // succeeds.
  if (!initializeGraphWithPoints(pointsPath, poisPath, segmentsPath, floorId, venue_, error) ||
      !initializeObservableBeacons(venue_, error)) {
    return false;
  }
  initializeAlgorithm();
  return true;
}

// Made once: graph and engine keep raw pointers to this object, so replacing it on a later call
// would leave them dangling. A second call with another venue therefore keeps the first venue's
// values.
void LXManagedPositionAlgorithmWrapper::initializeAlgorithmSettings(const Venue &venue) {
  if (algorithmSettings_) {
    return;
  }
  auto settings = std::make_unique<Settings>();
  settings->Name = venue.name;
  settings->deviceType = deviceType();

  // Only the values the venue gives: an absent one keeps the engine's default.
  writeIfGiven(settings->accelerometer.readingInterval, venue.markovReadingInterval);
  writeIfGiven(settings->accelerometer.numReadings, venue.markovNumReadings);
  writeIfGiven(settings->accelerometer.maxQueueSize, venue.markovMaxQueueSize);
  writeIfGiven(settings->accelerometer.walkThresholdMin, venue.markovWalkThresholdMin);
  writeIfGiven(settings->accelerometer.walkThresholdMax, venue.markovWalkThresholdMax);
  writeIfGiven(settings->accelerometer.computedSpeedLinearValue1, venue.markovComputedSpeedLinearValue1);
  writeIfGiven(settings->accelerometer.computedSpeedLinearValue2, venue.markovComputedSpeedLinearValue2);
  writeIfGiven(settings->gyro.interval, venue.gyroInterval);
  writeIfGiven(settings->gyro.maxQueueSize, venue.gyroMaxQueueSize);
  writeIfGiven(settings->gyro.significantEventWindowDuration, venue.gyroSignificantEventWindowDuration);

  // A bit set, starting from the Audit, which is in use for every venue. For example, active CMX
  // and Beryl give Audit, CMX and Beryl combined, and the blocks below test these bits.
  engine::EstimatedLocationProviderType providers = engine::Audit;
  if (venue.configCMX_active) {
    providers = providers | engine::CMX;
  }
  if (venue.configVBLE_active) {
    providers = providers | engine::Mist;
  }
  if (venue.configSenion_active) {
    providers = providers | engine::Zir;
  }
  if (venue.configBeryl_active) {
    providers = providers | engine::Beryl;
  }
  // GPS needs a default floor as well as its switch. The GPS block further down dereferences that
  // floor on the strength of this bit alone.
  if (venue.configGPS_active && venue.configGPS_defaultFloorId) {
    providers = providers | engine::GPS;
  }
  settings->elm.locationProviders = providers;

  engine::BridgeHostValues host;
  // Comes from the bridge itself, not from the venue, and is read here once, when the settings are
  // made.
  if (beaconsRequiredForFloor_) {
    host.beaconsRequiredForFloor = static_cast<int>(*beaconsRequiredForFloor_);
  }
  if (venue.elmMovingMaxWindow) {
    host.elmMovingMaxWindow = static_cast<float>(*venue.elmMovingMaxWindow);
  }
  if (venue.elmStationaryMaxWindow) {
    host.elmStationaryMaxWindow = static_cast<float>(*venue.elmStationaryMaxWindow);
  }
  // The provider and beacon values below are written after this call, so a value given by the
  // venue wins over whatever the call put in the same field.
  engine::applyBridgeValues(*settings, host);

  if (providers & engine::Mist) {
    writeIfGiven(settings->mist.configMist_confidenceFactor, venue.configVBLE_confidenceFactor);
    // A venue without a mapping stores a null pointer here, which is different from an empty map.
    settings->mist.configMist_floorIDMapping = repackFloorIDMapping(venue.configVBLE_floorIDMapping);
  }
  if (providers & engine::Zir) {
    writeIfGiven(settings->zir.configZir_confidenceFactor, venue.configSenion_confidenceFactor);
    writeIfGiven(settings->zir.configZir_acceptanceRadius, venue.configSenion_acceptanceRadius);
    settings->zir.configZir_floorIDMapping = repackFloorIDMapping(venue.configSenion_floorIDMapping);
  }
  if (providers & engine::CMX) {
    writeIfGiven(settings->cmx.configCMX_confidenceFactor, venue.configCMX_confidenceFactor);
    writeIfGiven(settings->cmx.configCMX_minimalStationaryTime, venue.configCMX_minimalStationaryTime);
    writeIfGiven(settings->cmx.configCMX_maximumLingeringTime, venue.configCMX_maximumLingeringTime);
    settings->cmx.floorIDMapping = repackFloorIDMapping(venue.configCMX_floorIDMapping);
  }
  if (providers & engine::Beryl) {
    // The confidence and the floor fall back to what the settings already hold, so a silent venue
    // changes neither. The two windows stay empty unless given, which leaves the choice to the
    // engine's function.
    engine::BridgeBerylValues beryl{
        .confidenceFactor =
            static_cast<float>(venue.configBeryl_confidenceFactor.value_or(settings->beryl.confidenceFactor)),
        .initialFloorId = venue.configBeryl_initialFloorId.value_or(settings->beryl.floorId),
        .movingMaxWindow = std::nullopt,
        .stationaryMaxWindow = std::nullopt};
    if (venue.configBeryl_movingMaxWindow) {
      beryl.movingMaxWindow = static_cast<float>(*venue.configBeryl_movingMaxWindow);
    }
    if (venue.configBeryl_stationaryMaxWindow) {
      beryl.stationaryMaxWindow = static_cast<float>(*venue.configBeryl_stationaryMaxWindow);
    }
    engine::applyBridgeBerylValues(*settings, beryl);
  }

  // Written whichever providers are active, unlike the provider blocks above.
  writeIfGiven(settings->ruvo.maxSampleAgeStationary, venue.beaconMaxSampleAgeStationary);
  writeIfGiven(settings->ruvo.maxSampleAgeWalking, venue.beaconMaxSampleAgeWalking);
  writeIfGiven(settings->ruvo.minSamplesToCalculateWalking, venue.beaconMinSamplesToCalculateWalking);
  writeIfGiven(settings->ruvo.minSamplesToCalculateStationary, venue.beaconMinSamplesToCalculateStationary);
  writeIfGiven(settings->ruvo.blackoutDurationWhenLostTop, venue.beaconBlackoutDurationWhenLostTop);
  writeIfGiven(settings->ruvo.receiverSensitivity, venue.beaconReceiverSensitivity);
  writeIfGiven(settings->ruvoFloorChange.minToEnterFloor, venue.beaconMinToEnterFloor);
  writeIfGiven(settings->ruvoFloorChange.minToStayOnFloor, venue.beaconMinToStayOnFloor);

  // Anything but an array is ignored. The families must be in place before the beacons are parsed,
  // since the parser is handed a pointer to them.
  if (venue.beaconFamiliesArray && venue.beaconFamiliesArray->is_array()) {
    for (const Value &family : *venue.beaconFamiliesArray) {
      settings->BeaconFamilies.addBeaconFamily(unpackBeaconFamily(family));
    }
  }

  if (providers & engine::GPS) {
    writeIfGiven(settings->gps.confidenceFactor, venue.configGPS_confidenceFactor);
    writeIfGiven(settings->gps.acceptanceRadius, venue.configGPS_acceptanceRadius);
    settings->elm.defaultFloorId = *venue.configGPS_defaultFloorId;
  }
  // Stored last, so an exception on the way leaves no half-filled settings and the next call
  // starts afresh.
  algorithmSettings_ = std::move(settings);
}

// Builds the graph in a local variable and keeps it only after both files have been parsed. A
// failure in the segments therefore also discards the points, and the next attempt reads both
// files again.
bool LXManagedPositionAlgorithmWrapper::initializeGraphWithPoints(const std::string &pointsPath,
                                                                  const std::string &,
                                                                  const std::string &segmentsPath,
                                                                  std::int64_t floorId, const Venue &,
                                                                  LXError *error) {
  if (!graph_) {
    auto graph = std::make_unique<algorithm::graph::Graph>(algorithmSettings_.get());
    const std::optional<std::string> points = readUtf8File(pointsPath, error);
    if (!points) {
      return false;
    }
    try {
      // The nodes must be in the graph before the segments are parsed, because each edge refers to
      // its two end nodes.
      algorithm::helpers::Parser::parseNodeJSON(*points, graph.get());
      graph->findSpecialMarkers();
    } catch (const std::exception &exception) {
      setError(error, -1, std::string("Unable to parse points json: ") + exception.what());
      return false;
    }
    const std::optional<std::string> segments = readUtf8File(segmentsPath, error);
    if (!segments) {
      return false;
    }
    try {
      algorithm::helpers::Parser::parseEdgeJSON(*segments, graph.get());
    } catch (const std::exception &exception) {
      setError(error, -1, std::string("Unable to parse segments json: ") + exception.what());
      return false;
    }
    graph_ = std::move(graph);
  }
  // Outside the block on purpose: a later call keeps the graph but still moves it to the floor it
  // names.
  graph_->setFloorId(floorId);
  return true;
}

// Succeeds at once when Beryl is off or the beacons are already parsed. Otherwise the text is
// checked before the engine's parser sees it, so a bad identifier gets a message of its own.
bool LXManagedPositionAlgorithmWrapper::initializeObservableBeacons(const Venue &venue, LXError *error) {
  if (!venue.configBeryl_active || observableBeacons_) {
    return true;
  }
  // The venue names no beacons file when its beacon floor map is missing, unreadable or empty: Beryl
  // could range nothing, so the set-up fails and the app hears why.
  if (!venue.configBeryl_beaconsFile) {
    setError(error, -1,
             "Unable to read beacons json: the bundle's beacon floor map is missing, unreadable or empty.");
    return false;
  }
  const std::optional<std::string> text = readUtf8File(*venue.configBeryl_beaconsFile, error);
  if (!text || !validateBeaconsJSON(*text, error)) {
    return false;
  }
  try {
    // The families' address is passed on, which is why the settings must exist by now and stay
    // where they are.
    observableBeacons_ = std::make_unique<algorithm::helpers::ParsedBeacons>(
        algorithm::helpers::Parser::parseBeaconJSON(*text, &algorithmSettings_->BeaconFamilies));
  } catch (const std::exception &exception) {
    setError(error, -1, std::string("Unable to parse beacons json: ") + exception.what());
    return false;
  }
  return true;
}

// Accepts text such as {"data": [{"major": 1, "minor": 2}]} and stops at the first beacon that
// fails. The major is checked first, so a beacon wrong in both is reported for its major. An empty
// array passes.
bool LXManagedPositionAlgorithmWrapper::validateBeaconsJSON(const std::string &text, LXError *error) {
  Value document;
  try {
    document = Value::parse(text);
  } catch (const Value::parse_error &exception) {
    // Broken JSON is reported with the parser's own error number, while faults in the content get
    // -1, so the two can be told apart by code.
    setError(error, exception.id, exception.what());
    return false;
  }
  const Value *data = document.is_object() ? valueForKeyPath(document, "data") : nullptr;
  if (data == nullptr || !data->is_array()) {
    setError(error, -1, "Unable to parse beacons json.");
    return false;
  }
  for (const Value &beacon : *data) {
    if (!beacon.is_object()) {
      setError(error, -1, "Unable to parse beacons json.");
      return false;
    }
    const auto major = beacon.find("major");
    if (major == beacon.end() || !validateIdentifier(*major)) {
      setError(error, -1, "One or more beacons contains an invalid major identifier.");
      return false;
    }
    const auto minor = beacon.find("minor");
    if (minor == beacon.end() || !validateIdentifier(*minor)) {
      setError(error, -1, "One or more beacons contains an invalid minor identifier.");
      return false;
    }
  }
  return true;
}

// Uses the same conversion that constructBeaconsById applies to major and minor, so both places
// share one idea of a valid 16-bit identifier.
bool LXManagedPositionAlgorithmWrapper::validateIdentifier(const Value &identifier) {
  return beaconIdentifierValue(identifier).has_value();
}

// Does nothing if an engine exists or its settings or graph are missing. An existing engine
// therefore implies existing settings, which feedFingerprintDataForFloor and feedProviderFix rely
// on without checking.
void LXManagedPositionAlgorithmWrapper::initializeAlgorithm() {
  if (algorithm_ || !algorithmSettings_ || !graph_) {
    return;
  }
  // The listener must exist before the engine, which is given its raw pointer and may answer as
  // early as the feeds below.
  algorithmListener_ = std::make_unique<LXManagedPositionAlgorithmListener>(this);
  algorithm_ = std::make_unique<algorithm::Algorithm>(graph_.get(), algorithmListener_.get(),
                                                      algorithmSettings_.get());
  // The Audit is always configured and reads this list: without registered beacons it gets an empty
  // one rather than none.
  algorithm::beacons::BeaconList noBeacons;
  feed(engine::FeedWithBeaconList, observableBeacons_ ? &observableBeacons_->list : &noBeacons);
  const auto &fingerprints = venue_.configBeryl_fingerprintJSONMapping;
  // With a single fingerprint floor there is nothing to choose, so its reference goes in at once:
  // a mapping with just floor 202 feeds 202. With several floors, such as 201 and 202, none is fed
  // here and the listener asks for one when a blue dot names the floor.
  if ((algorithmSettings_->elm.locationProviders & engine::Beryl) && fingerprints.size() == 1) {
    feedFingerprintDataForFloor(fingerprints.begin()->first);
  }
}

// Called at set-up and by the listener on each new floor. A floor without a file, or with an empty
// path, is logged and changes nothing, so the settings keep the floor fed last: after 202, a visit
// to 203 without a reference leaves 202 in place.
void LXManagedPositionAlgorithmWrapper::feedFingerprintDataForFloor(std::int64_t floorId) {
  const auto found = venue_.configBeryl_fingerprintJSONMapping.find(floorId);
  if (found == venue_.configBeryl_fingerprintJSONMapping.end() || found->second.empty()) {
    log(0, "No contents found for fingerprint reference with floor ID " + std::to_string(floorId));
    return;
  }
  if (!algorithm_) {
    return;
  }
  log(3,
      "Fingerprint reference for floor ID " + std::to_string(floorId) + " being fed to managed algorithm.");
  // Made on first need and kept, so coming back to a floor can reuse its parsed reference while
  // the file is unchanged.
  if (!fingerprintReferences_) {
    fingerprintReferences_ = std::make_unique<algorithm::beacons::FingerprintReferenceCache>();
  }
  algorithm::beacons::FingerprintFloorData reference(found->second, floorId, engine::FRF_JSON_FILE);
  // A file that cannot be read is left to the engine, which says why.
  reference.parsed = fingerprintReferences_->reference(floorId, found->second);
  // Set before the feed, so the engine finds the new floor in its settings while it handles the
  // reference.
  algorithmSettings_->beryl.floorId = floorId;
  feed(engine::FeedWithBeaconFloor, &reference);
}

// Stays 0 until the first reference is asked for, since the cache does not exist before that.
int LXManagedPositionAlgorithmWrapper::fingerprintFileReads() const {
  return fingerprintReferences_ ? fingerprintReferences_->reads() : 0;
}

// ---- Tables of the registered beacons

std::map<std::string, LXBeacon> LXManagedPositionAlgorithmWrapper::constructBeaconsById() {
  // Stays empty when no beacons were parsed. Beacons are keyed by their identifier string, and
  // those whose major or minor does not convert are left out.
  std::map<std::string, LXBeacon> beacons;
  if (!observableBeacons_) {
    return beacons;
  }
  for (const algorithm::beacons::BeaconSpec *spec : observableBeacons_->list) {
    const auto &identification = spec->identification;
    // Done before the identifiers are checked, so the UUID is collected even if this beacon is
    // then skipped.
    addUUID(identification.getUuid());
    const std::optional<std::uint16_t> major = beaconIdentifierValue(Value(identification.getId2()));
    const std::optional<std::uint16_t> minor = beaconIdentifierValue(Value(identification.getId3()));
    if (!major || !minor) {
      continue;
    }
    LXBeacon beacon(identification.getUuid(), *major, *minor);
    beacon.setFloorId(spec->location.floorId);
    // Taken in a statement of its own because the beacon is moved from in the next one, where the
    // order in which arguments are evaluated is not fixed.
    const std::string key = beacon.beaconIdString();
    // If two specs share an identifier, the later one replaces the earlier, floor included.
    beacons.insert_or_assign(key, std::move(beacon));
  }
  return beacons;
}

// Adds to what is already collected; the set drops repeats. Text that is no UUID is skipped
// without a log line, while getProximityUUIDs logs it.
void LXManagedPositionAlgorithmWrapper::addUUID(const std::string &uuidText) {
  if (const std::optional<Uuid> uuid = Uuid::fromString(uuidText)) {
    proximityUUIDs_.insert(*uuid);
  }
}

// Returns nullopt when there are no beacons at all, but an empty vector when there are beacons and
// none has a readable UUID. Callers need to handle both.
std::optional<std::vector<Uuid>> LXManagedPositionAlgorithmWrapper::getProximityUUIDs() const {
  if (!observableBeacons_ || observableBeacons_->list.empty()) {
    return std::nullopt;
  }
  std::vector<Uuid> uuids;
  // Used just to spot repeats, so the result keeps the order of first appearance: A, B, A gives A,
  // B.
  std::set<Uuid> seen;
  for (const algorithm::beacons::BeaconSpec *spec : observableBeacons_->list) {
    const std::string &text = spec->identification.getUuid();
    const std::optional<Uuid> uuid = Uuid::fromString(text);
    if (!uuid) {
      log(0, "Invalid beacon UUID found and will not be ranged on: " + text);
    } else if (seen.insert(*uuid).second) {
      uuids.push_back(*uuid);
    }
  }
  return uuids;
}

// ---- Venue values in engine form

std::unique_ptr<algorithm::beacons::BeaconFamily>
LXManagedPositionAlgorithmWrapper::unpackBeaconFamily(const Value &family) {
  // For an object, a missing key overwrites the field with an empty string or 0 rather than
  // leaving the engine's default, unlike the optional venue values above.
  auto unpacked = std::make_unique<algorithm::beacons::BeaconFamily>();
  const auto text = [&](const char *key) {
    const auto found = family.find(key);
    return found == family.end() ? std::string() : stringValue(*found).value_or("");
  };
  const auto number = [&](const char *key) {
    const auto found = family.find(key);
    return found == family.end() ? 0.0 : doubleValue(*found);
  };
  // The lookups above work on an object, so anything else leaves here first, as a family with the
  // engine's own defaults.
  if (!family.is_object()) {
    return unpacked;
  }
  unpacked->uuid = text("uuid");
  unpacked->description = text("description");
  unpacked->beaconPortalPowerNearby = number("beaconPortalPowerNearby");
  unpacked->beaconPortalPowerDelta = number("beaconPortalPowerDelta");
  unpacked->minBeaconPower = number("minBeaconPower");
  unpacked->maxBeaconPowerStdDev = number("maxBeaconPowerStdDev");
  unpacked->minBeaconSamplesPerSecond = number("minBeaconSamplesPerSecond");
  unpacked->maxBeaconSampleBad = number("maxBeaconSampleBad");
  unpacked->attenuation = static_cast<float>(number("attenuation"));
  return unpacked;
}

// Null for no mapping, so it stays distinct from a mapping without entries. The engine keys by
// text, so provider floor 7 mapped to venue floor 202 becomes the entry "7" to 202.
std::unique_ptr<algorithm::graph::FloorIDMap>
LXManagedPositionAlgorithmWrapper::repackFloorIDMapping(const std::optional<VenueFloorIDMapping> &mapping) {
  if (!mapping) {
    return nullptr;
  }
  auto map = std::make_unique<algorithm::graph::FloorIDMap>();
  for (const auto &[providerFloor, venueFloor] : *mapping) {
    map->addFloorIdEntry(
        std::make_unique<algorithm::graph::FloorIDEntry>(std::to_string(providerFloor), venueFloor, ""));
  }
  return map;
}

// The variant for raw JSON pairs, whose provider floor may be of another type than a number. One
// that has no text form becomes an empty key instead of failing the set-up.
std::unique_ptr<algorithm::graph::FloorIDMap>
LXManagedPositionAlgorithmWrapper::repackFloorIDMapping(const std::optional<VenueValuePairs> &mapping) {
  if (!mapping) {
    return nullptr;
  }
  auto map = std::make_unique<algorithm::graph::FloorIDMap>();
  for (const auto &[providerFloor, venueFloor] : *mapping) {
    map->addFloorIdEntry(std::make_unique<algorithm::graph::FloorIDEntry>(
        stringValue(providerFloor).value_or(""), integerValue(venueFloor), ""));
  }
  return map;
}

// ---- Read access

double LXManagedPositionAlgorithmWrapper::getAlgorithmInterval() const {
  // Before set-up the answer comes from freshly made settings, so a caller can plan its timer with
  // the engine's default. The gyroscope interval works the same way.
  return algorithmSettings_ ? algorithmSettings_->ALGORITHM_INTERVAL : Settings().ALGORITHM_INTERVAL;
}

double LXManagedPositionAlgorithmWrapper::getGyroUpdateInterval() const {
  return algorithmSettings_ ? algorithmSettings_->gyro.interval : Settings().gyro.interval;
}

// Before set-up this and the dynamic variant return a fixed sentence rather than an empty string,
// so it must not be parsed as settings.
std::string LXManagedPositionAlgorithmWrapper::getAlgorithmInitSettings() const {
  return algorithmSettings_ ? algorithmSettings_->toStringInitSettings()
                            : "Algorithm settings not yet initialized";
}

std::string LXManagedPositionAlgorithmWrapper::getAlgorithmDynamicSettings() const {
  return algorithmSettings_ ? algorithmSettings_->toStringDynamicValues()
                            : "Algorithm settings not yet initialized";
}

// Gives an empty array, not null, while there is no graph. Each edge carries full copies of its
// two end nodes, so a node shared by several edges appears once for each of them.
Value LXManagedPositionAlgorithmWrapper::getEdges() const {
  Value edges = Value::array();
  if (!graph_) {
    return edges;
  }
  for (const algorithm::graph::Edge *edge : graph_->getEdges()) {
    edges.push_back({{"id", edge->id},
                     {"node1", nodeDictionary(*edge->startNode)},
                     {"node2", nodeDictionary(*edge->endNode)}});
  }
  return edges;
}

// ---- Feeds

void LXManagedPositionAlgorithmWrapper::feed(engine::DataFeedType type,
                                             const algorithm::FeedPayload &payload) {
  // The one gate to the engine for all samples: before set-up they are dropped without a word and
  // nothing is queued for later. The payload holds a pointer to the caller's record, which must
  // live at least until this call returns.
  if (algorithm_) {
    algorithm_->feedData(type, payload);
  }
}

void LXManagedPositionAlgorithmWrapper::setRawAccelerometerData(const LXAcceleration &acceleration) {
  algorithm::accelerometer::AccelerometerSensorData record{acceleration.x(), acceleration.y(),
                                                           acceleration.z()};
  feed(engine::FeedWithAccelerometerSensorData, &record);
}

void LXManagedPositionAlgorithmWrapper::setRawCompassHeading(const CLHeading &heading) {
  algorithm::compass::CompassSensorData record{heading.magneticHeading,
                                               heading.trueHeading,
                                               heading.headingAccuracy,
                                               heading.x,
                                               heading.y,
                                               heading.z,
                                               0.0};
  feed(engine::FeedWithCompassSensorData, &record);
}

void LXManagedPositionAlgorithmWrapper::setRawGyroscopeData(const CMRotationRate &rotationRate) {
  algorithm::gyroscope::GyroSensorData record{rotationRate.x, rotationRate.y, rotationRate.z};
  feed(engine::FeedWithGyroSensorData, &record);
}

void LXManagedPositionAlgorithmWrapper::setRawDeviceMotionData(const std::optional<CMDeviceMotion> &motion) {
  // A missing sample is still fed, as a record of zeros, rather than skipped.
  algorithm::heading::DeviceMotionSensorData record = deviceMotionRecord(motion);
  feed(engine::FeedWithDeviceMotionData, &record);
}

// Unlike the other feeds, the record is kept in a member, because the engine may go on reading the
// batch after the call. An empty list is fed as well, as an empty batch.
void LXManagedPositionAlgorithmWrapper::setRawBeaconList(
    const std::vector<std::shared_ptr<LXBeaconReading>> &readings) {
  if (!algorithm_) {
    return;
  }
  if (lastBeaconReadings_) {
    log(3, "Cleaning up beacon list.");
  }
  // Built in full before the old batch is let go, so an exception here leaves the previous batch
  // in place for the engine.
  auto batch = beaconReadingsRecord(readings);
  // The engine may still read the previous batch until this one replaces it.
  lastBeaconReadings_ = std::move(batch);
  feed(engine::FeedWithBeaconChirps, lastBeaconReadings_.get());
}

void LXManagedPositionAlgorithmWrapper::setRawLocation_GPS(const CLLocation &fix) {
  if (!algorithm_) {
    return;
  }
  // Core Location marks a fix without a valid position by a negative accuracy. Zero passes, as the
  // comparison is strict.
  if (fix.horizontalAccuracy() < 0.0) {
    log(3, "GPS incoming: invalid horizontalAccuracy");
    return;
  }
  algorithm::GPSSensorData record;
  record.location = algorithm::graph::IndoorLocation(fix.coordinate().latitude, fix.coordinate().longitude);
  // The engine counts time in seconds since 1970, so the fix keeps the moment it was measured, not
  // the moment it is fed.
  record.location.timestamp = secondsSince1970(fix.timestamp());
  record.horizontalAccuracy = static_cast<float>(fix.horizontalAccuracy());
  feed(engine::FeedWithGPS, &record);
}

void LXManagedPositionAlgorithmWrapper::feedProviderFix(const LXIndoorLocation &fix,
                                                        engine::EstimatedLocationProviderType provider,
                                                        float confidenceFactor, engine::DataFeedType type) {
  // Fixes of a provider that the venue did not switch on are dropped here, because the bit set was
  // filled at set-up from the venue's active providers. The settings can be read once the engine
  // is known to exist.
  if (!algorithm_ || !(algorithmSettings_->elm.locationProviders & provider)) {
    return;
  }
  algorithm::graph::IndoorLocation location = providerFixRecord(fix, provider, confidenceFactor);
  feed(type, &location);
}

void LXManagedPositionAlgorithmWrapper::setRawLocation_CMX(const LXIndoorLocation &fix) {
  // This check is not a repeat of the one in feedProviderFix: the confidence factor is read from
  // the settings to make the call, before that check can run. The Mist variant needs it for the
  // same reason.
  if (algorithmSettings_) {
    feedProviderFix(fix, engine::CMX, algorithmSettings_->cmx.configCMX_confidenceFactor,
                    engine::FeedWithCMX);
  }
}

void LXManagedPositionAlgorithmWrapper::setRawLocation_Mist(const LXIndoorLocation &fix) {
  if (algorithmSettings_) {
    feedProviderFix(fix, engine::Mist, algorithmSettings_->mist.configMist_confidenceFactor,
                    engine::FeedWithMist);
  }
}

// ---- Engine control

void LXManagedPositionAlgorithmWrapper::runAlgorithm() {
  if (algorithm_) {
    // Comes before the run each time, so what was fed since the last run is cooked before the
    // engine works on it.
    algorithm_->cookAlgorithmInput();
    algorithm_->runAlgorithm();
  }
}

// The type arrives as a plain number. It is compared with both ends of the range before the cast,
// so a negative or too large value becomes a full reset instead of an enumerator that does not
// exist.
void LXManagedPositionAlgorithmWrapper::resetAlgorithm(std::int64_t type) {
  if (algorithm_) {
    algorithm_->reset(type >= engine::RT_FLOOR_CHANGE && type <= engine::RT_USER_REQUEST
                          ? static_cast<engine::ResetType>(type)
                          : engine::RT_FULL);
  }
}

} // namespace lxlocation
