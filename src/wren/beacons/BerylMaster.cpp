/*
 * Holds a floor's fingerprint reference and condenses live chirps into the readings that are
 * compared with it. A floor feed replaces referenceBuckets, and the UUID filter, the beacon
 * numbering and the bucket rows are then derived from those buckets. A chirp feed only filters and
 * timestamps readings into pendingReadings; getReadingsToCompute later moves them as one batch
 * into readingWindows and condenses all windows into readingsToCompute. Chirps are ignored while
 * referenceBeacons is empty, so a reference has to be loaded before live data counts.
 */
#include "wren/beacons/BerylMaster.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BerylChirpCondenser.h"
#include "wren/beacons/FingerprintFloorData.h"
#include "wren/beacons/FingerprintReading.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/settings/Settings.h"
#include "wren/venue/Parser.h"

namespace algorithm {
namespace {

using settings::MotionType;

// Motion that is not known yet counts as standing still, so it selects the stationary window
// length.
bool isStationaryKind(MotionType motion) {
  return motion == settings::MT_UNKNOWN || motion == settings::MT_UNINITIALIZED ||
         motion == settings::MT_STATIONARY || motion == settings::MT_LOCKED_STATIONARY;
}

// A signal strength that can be compared and sorted; a host may hand over anything.
bool isUsableRssi(float rssi) {
  // Zero means no signal. The finite test also rejects NaN, which would break the strict ordering
  // that sorting by rssi relies on.
  return rssi != 0.0f && std::isfinite(rssi) &&
         static_cast<double>(rssi) >= BerylMaster::MIN_USABLE_BEACON_RSSI;
}

bool samePoint(const graph::IndoorLocation &a, const graph::IndoorLocation &b) {
  // The coordinates are compared exactly: a difference in the last digit makes another point.
  return a.latitude == b.latitude && a.longitude == b.longitude && a.floorId == b.floorId;
}

} // namespace

BerylMaster::BerylMaster(settings::Settings *settings)
    : EstimatedLocationBase(settings::Beryl, settings::RegionIndoorBle,
                            settings::FeedWithBeaconChirps | settings::FeedWithBeaconFloor |
                                settings::FeedWithEnvironment,
                            settings::RespondWithLatLon, settings) {
  if (settings == nullptr) {
    throw std::invalid_argument("BerylMaster needs the engine's settings");
  }
  // -1 stands until the first floor feed stores a real floor id.
  settings->berylCurrentFloorId = -1;
  readingWindows.ageLimitType = settings::ALT_GROUP;
  readingWindows.maxAge = settings->beryl.stationaryMaxWindow;
  searchRadius = TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR;
  expansionDelay = TUNE_BERYL_DELAY_TO_EXPANSION;
  maxScore = settings->beryl.euclideanMaxScore;
  // During construction this call runs the reset of this class, even if a further derived class
  // overrides it.
  reset(settings::RT_FULL);
}

BerylMaster::~BerylMaster() { referenceBuckets.scorch(); }

void BerylMaster::feedData(settings::DataFeedType type, const FeedPayload &data) {
  EstimatedLocationBase::feedData(type, data);
  switch (type) {
  case settings::FeedWithBeaconChirps:
    feedWithBeaconChirps(payloadAs<beacons::BeaconReadingPtrList>(data));
    break;
  case settings::FeedWithBeaconList:
    // A list of another kind is no list at all; a null list still resets, as an empty one would.
    if (std::holds_alternative<beacons::BeaconList *>(data)) {
      feedWithBeaconList(payloadAs<beacons::BeaconList>(data));
    }
    break;
  case settings::FeedWithBeaconFloor:
    feedWithBeaconFloor(payloadAs<beacons::FingerprintFloorData>(data));
    break;
  default:
    break;
  }
}

// Filters in three steps: the whole batch by the UUID of its first reading, then the window length
// if the motion changed, then each chirp by signal and beacon. Nothing is condensed here.
void BerylMaster::feedWithBeaconChirps(const beacons::BeaconReadingPtrList *chirps) {
  const double now = helpers::doubletime();
  if (chirps == nullptr || referenceBeacons.empty() || chirps->empty()) {
    return;
  }
  // One ranging batch carries one proximity UUID.
  if (!referenceUuids.find((*chirps)[0]->identification.getUuid())) {
    return;
  }
  const MotionType motion = accelData.motion;
  // The flag stays set while the motion is neither stationary nor walking, or while batches are
  // turned away above, so the change is handled with the first batch that qualifies.
  if (motionChanged && (isStationaryKind(motion) || motion == settings::MT_WALKING)) {
    motionChanged = false;
    readingWindows.applyLimitsBySize();
    readingWindows.applyLimitsByAge();
    // Restamped although batches that are still young enough stay in the window.
    readingWindows.clearedTime = now;
    readingWindows.maxAge = motion == settings::MT_WALKING ? settings->beryl.movingMaxWindow
                                                           : settings->beryl.stationaryMaxWindow;
    // The second pass enforces the new maxAge at once; otherwise batches older than a shortened
    // window would stay until the next insertion.
    readingWindows.applyLimitsByAge();
  }
  for (const beacons::BeaconReading *chirp : *chirps) {
    if (!isUsableRssi(chirp->rssi) || !referenceBeacons.contains(chirp->identification)) {
      continue;
    }
    // Works on a copy, so the caller's reading keeps its own timestamp. All chirps accepted from
    // one batch share the same arrival time.
    beacons::BeaconReading accepted = *chirp;
    accepted.timestamp = now;
    pendingReadings.push_back(accepted);
  }
}

// A null list keeps the known beacons and only resets; any other list replaces them and refreshes
// the floor's selection.
void BerylMaster::feedWithBeaconList(const beacons::BeaconList *list) {
  if (list != nullptr) {
    allBeacons = beacons::BeaconList();
    allBeacons.addAllBeacons(list);
    loadFloorBeacons();
  }
  reset(settings::RT_FULL);
}

void BerylMaster::feedWithBeaconFloor(const beacons::FingerprintFloorData *data) {
  if (data == nullptr) {
    return;
  }
  // Has to be set first: preprocessReference stamps this id into the buckets and loadFloorBeacons
  // selects by it.
  settings->berylCurrentFloorId = data->floorId;
  // Tells that a known source was read, not that it held any points: a CSV text with just a header
  // also sets it and leaves an empty reference.
  bool loaded = false;
  if (data->parsed != nullptr) {
    referenceBuckets.scorch();
    // An already parsed reference takes precedence over the text. It is copied, so the caller's
    // buckets are not shared.
    referenceBuckets.appendCopiesOf(*data->parsed);
    loaded = true;
  } else if (!data->reference.empty()) {
    switch (data->format) {
    case settings::FRF_JSON_FILE:
      helpers::Parser::parseReferenceJSONfile(data->reference, &referenceBuckets);
      loaded = true;
      break;
    case settings::FRF_JSON_TEXT:
      helpers::Parser::parseReferenceJSONtext(data->reference, &referenceBuckets);
      loaded = true;
      break;
    case settings::FRF_CSV_TEXT:
      loadReferenceCSV(data->reference);
      loaded = true;
      break;
    case settings::FRF_CSV_FILE: {
      std::string text;
      // An unreadable file leaves the reader's message in the text, which holds no reference line.
      helpers::contentsOfFile(data->reference, text);
      loadReferenceCSV(text);
      loaded = true;
      break;
    }
    default:
      // Keeping the old floor's points under the new floor's name would place the user on a floor
      // they are not on.
      if (helpers::diagnosticEnabled()) {
        helpers::diagnosticLine("BerylMaster::feedWithBeaconFloor: unknown reference format " +
                                std::to_string(static_cast<int>(data->format)) + ", floor " +
                                std::to_string(data->floorId) + " has no reference");
      }
      break;
    }
  }
  if (loaded) {
    preprocessReference();
    loadReferenceBeacons();
    lastGoodLocation.floorId = settings->berylCurrentFloorId;
    lastReturnedLocation.floorId = settings->berylCurrentFloorId;
  } else {
    referenceBuckets.scorch();
    referenceRows_.clear();
  }
  loadFloorBeacons();
  searchRadius = TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR;
  reset(settings::RT_FULL);
}

// Groups consecutive lines of one point into a bucket. Only the previous point is remembered, so
// lines at P, P, Q, P give three buckets, not two.
void BerylMaster::loadReferenceCSV(const std::string &text) {
  referenceBuckets.scorch();
  if (text.empty()) {
    helpers::diagnosticWrite("BerylMaster::loadReferenceCSV: _fingerprintText is empty!");
    return;
  }
  graph::IndoorLocation lastLocation(settings::None);
  std::unique_ptr<beacons::FingerprintBucket> open;
  std::string_view rest = text;
  bool header = true;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Without a final newline, end is npos and substr takes the whole remainder, so the last line
    // is still read.
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (header) {
      header = false;
      continue;
    }
    auto reading = std::make_unique<beacons::FingerprintReading>(std::string(line));
    // Skipped before the point is compared, so a point with no usable signal opens no bucket and
    // does not split the one being filled.
    if (reading->reading.rssi == 0.0f || !std::isfinite(reading->reading.rssi)) {
      continue;
    }
    if (!open || !samePoint(reading->location, lastLocation)) {
      lastLocation = reading->location;
      if (open) {
        referenceBuckets.push_back(open.release());
      }
      open = std::make_unique<beacons::FingerprintBucket>(reading->location, true);
    }
    // A second reading of a beacon at one point is refused and freed here.
    if (open->push_back(reading.get())) {
      // Ownership is given up only after the bucket accepted the pointer; releasing it earlier
      // would leak a refused reading.
      reading.release();
    }
  }
  // The loop stores a bucket only when the next point begins, so the last one is stored here.
  // Without a usable line there is none.
  if (open) {
    referenceBuckets.push_back(open.release());
  }
}

// Collects the UUIDs that feedWithBeaconChirps admits and puts every bucket on the current floor,
// whatever floor its source gave.
void BerylMaster::preprocessReference() {
  referenceUuids = beacons::UuidList();
  // The test reads i before decrementing it: three buckets are visited as 2, 1, 0, and an empty
  // list ends at once without using the wrapped index.
  for (std::size_t i = referenceBuckets.size(); i-- > 0;) {
    beacons::FingerprintBucket *bucket = referenceBuckets[i];
    bucket->location.description.clear();
    bucket->location.floorId = settings->berylCurrentFloorId;
    for (const auto &[identification, reading] : bucket->readings) {
      referenceUuids.insert(identification.getUuid());
    }
  }
}

void BerylMaster::loadReferenceBeacons() {
  referenceBeacons.build(referenceBuckets, helpers::doubletime());
  // Built second because the cells of the rows refer to beacons by their number in
  // referenceBeacons.
  referenceRows_.build(referenceBuckets, referenceBeacons, PENALTY_REF_BEACON_NOT_HEARD);
}

// Runs after a new beacon list as well as after a new floor, so the two feeds may arrive in either
// order.
void BerylMaster::loadFloorBeacons() {
  floorBeacons = beacons::BeaconList();
  floorBeacons.addFloorBeacons(&allBeacons, settings->berylCurrentFloorId);
}

// Without new chirps the previous readingsToCompute stay in use as long as a window remains.
void BerylMaster::getReadingsToCompute() {
  if (pendingReadings.empty()) {
    // Readings condensed from windows that have since aged out describe where the user was.
    if (readingWindows.empty() && !keepReadingsWithoutWindows_) {
      readingsToCompute.clear();
    }
    return;
  }
  readingWindows.push_back(pendingReadings);
  pendingReadings.clear();
  // Fresh readings now replace those carried over a floor change, so the normal ageing rule
  // applies again.
  keepReadingsWithoutWindows_ = false;
  beacons::BerylChirpCondenser::condense(readingWindows, settings->beryl.chirpTransformation,
                                         TUNE_BERYL_MAX_BEACONS_TO_CONSIDER, readingsToCompute);
}

void BerylMaster::clearLocations() {
  lastGoodLocation.clear(settings::Beryl);
  lastReturnedLocation.clear(settings::Beryl);
}

void BerylMaster::reset(settings::ResetType type) {
  EstimatedLocationBase::reset(type);
  switch (type) {
  case settings::RT_FULL:
    clearLocations();
    pendingReadings.clear();
    readingWindows.clear();
    readingsToCompute.clear();
    keepReadingsWithoutWindows_ = false;
    searchRadius = TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR;
    break;
  // Drops the chirps but keeps the locations and readingsToCompute; the flag stops the empty
  // windows from clearing those readings before the next batch.
  case settings::RT_FLOOR_CHANGE:
    pendingReadings.clear();
    readingWindows.clear();
    keepReadingsWithoutWindows_ = true;
    break;
  case settings::RT_BACK_FROM_BACKGROUND:
  // Forgets the position but keeps the collected chirps, so the next computation need not wait for
  // new ones.
  case settings::RT_USER_REQUEST:
    clearLocations();
    searchRadius = TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR;
    break;
  default:
    break;
  }
}

// The pointer refers to a member, so its contents change with the next condensing or reset. Null
// for any other type.
const beacons::BeaconReadingList *BerylMaster::getTelemetry(settings::TelemetryDataType type) const {
  if (type == settings::ATD_BERYL_CHIRPS) {
    return &readingsToCompute;
  }
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticLine("BerylMaster::getTelemetry unknown TelemetryDataType " +
                            std::to_string(static_cast<int>(type)));
  }
  return nullptr;
}

void BerylMaster::distanceToTestPoint(const beacons::BeaconReadingList *readings) const {
  if (readings == nullptr || !helpers::diagnosticEnabled()) {
    return;
  }
  helpers::diagnosticLine(std::to_string(readings->size()) + " readings");
  const bool pinned = settings->droppedPin.isValid();
  for (const beacons::BeaconReading &reading : *readings) {
    std::string line;
    // The pin's coordinates precede only readings of beacons registered on the current floor;
    // other readings are written without them.
    if (pinned && floorBeacons.findBeaconSpec(reading.identification) != nullptr) {
      line = helpers::formatSignificant(settings->droppedPin.latitude, 10) + "," +
             helpers::formatSignificant(settings->droppedPin.longitude, 10) + ",";
    }
    helpers::diagnosticLine(line + reading.toDumpString());
  }
}

} // namespace algorithm
