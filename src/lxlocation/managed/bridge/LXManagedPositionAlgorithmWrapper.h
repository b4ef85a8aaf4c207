#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Uuid.h"
#include "lxlocation/foundation/Value.h"
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapperDelegate.h"
#include "lxlocation/managed/venue/Venue.h"
#include "lxlocation/platform/CLLocation.h"
#include "lxlocation/platform/LocationService.h"
#include "lxlocation/platform/MotionService.h"
#include "lxlocation/public/LXBeacon.h"
#include "wren/rawestimates/FeedPayload.h"
#include "wren/settings/Enumerations.h"

namespace algorithm {
class Algorithm;
namespace beacons {
class BeaconFamily;
class BeaconReadingPtrList;
class FingerprintReferenceCache;
} // namespace beacons
namespace graph {
class FloorIDMap;
class Graph;
} // namespace graph
namespace helpers {
struct ParsedBeacons;
}
namespace settings {
class Settings;
}
} // namespace algorithm

namespace lxlocation {

class LXAcceleration;
class LXBeaconReading;
class LXIndoorLocation;
class LXManagedPositionAlgorithmListener;

// A point of a Mist map, in map units.
struct MistMapPoint {
  double x = 0.0;
  double y = 0.0;
};

// The engine bridge: the only SDK object that touches the position engine. It builds the engine's
// settings, route graph, registered beacons, listener and Algorithm from a loaded venue, owns them,
// turns every SDK sample and provider fix into its engine record, ticks the engine and passes the
// engine's answers to its delegate or as notifications.
//
// Threads: the set-up runs on the thread that delivered the bundle, before any feed or tick (the
// engine may already answer there). From then on the main queue owns the bridge and everything it
// holds: feeds, ticks, resets and the listener's callbacks all come from it. Nothing is locked.
class LXManagedPositionAlgorithmWrapper {
public:
  LXManagedPositionAlgorithmWrapper();
  ~LXManagedPositionAlgorithmWrapper();
  LXManagedPositionAlgorithmWrapper(const LXManagedPositionAlgorithmWrapper &) = delete;
  LXManagedPositionAlgorithmWrapper &operator=(const LXManagedPositionAlgorithmWrapper &) = delete;

  std::shared_ptr<LXManagedPositionAlgorithmWrapperDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LXManagedPositionAlgorithmWrapperDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // The app's floor-vote count, read once when the settings are built (3 when absent).
  void setBeaconsRequiredForFloor(std::optional<std::int64_t> count) { beaconsRequiredForFloor_ = count; }

  // ---- Set-up
  // Builds what is still missing: settings, graph, registered beacons, then the engine. False, with
  // the error, when a file cannot be read or parsed; the engine is then absent.
  bool setPoints(const std::string &pointsPath, const std::string &poisPath, const std::string &segmentsPath,
                 std::int64_t floorId, const Venue &venue, LXError *error);
  // Default settings overwritten by the values the venue gives; once.
  void initializeAlgorithmSettings(const Venue &venue);
  // The graph from the points and segments files (the points of interest are not read), then the
  // starting floor.
  bool initializeGraphWithPoints(const std::string &pointsPath, const std::string &poisPath,
                                 const std::string &segmentsPath, std::int64_t floorId, const Venue &venue,
                                 LXError *error);
  // The registered beacons of an active Beryl section.
  bool initializeObservableBeacons(const Venue &venue, LXError *error);
  static bool validateBeaconsJSON(const std::string &text, LXError *error);
  // A major or minor of 0 to 65535: a number, a "0x" text in hexadecimal or another text in decimal.
  static bool validateIdentifier(const Value &identifier);
  // The listener and the Algorithm, then the registered beacons and the only fingerprint floor.
  void initializeAlgorithm();
  // Feeds the floor's fingerprint file when the venue has one.
  void feedFingerprintDataForFloor(std::int64_t floorId);
  // How many times a fingerprint file was read and parsed: once per floor, and again after it changed.
  int fingerprintFileReads() const;

  // ---- Tables of the registered beacons
  // LXBeacon by identifier ("UUID.major.minor"); fills proximityUUIDs() as it goes.
  std::map<std::string, LXBeacon> constructBeaconsById();
  // Adds a UUID text that parses as one.
  void addUUID(const std::string &uuidText);
  const std::set<Uuid> &proximityUUIDs() const { return proximityUUIDs_; }
  // The distinct valid UUIDs in list order; nothing without registered beacons.
  std::optional<std::vector<Uuid>> getProximityUUIDs() const;

  // ---- Venue values in engine form
  static std::unique_ptr<algorithm::beacons::BeaconFamily> unpackBeaconFamily(const Value &family);
  static std::unique_ptr<algorithm::graph::FloorIDMap>
  repackFloorIDMapping(const std::optional<VenueFloorIDMapping> &mapping);
  static std::unique_ptr<algorithm::graph::FloorIDMap>
  repackFloorIDMapping(const std::optional<VenueValuePairs> &mapping);

  // ---- Read access
  bool isAlgorithmSettingsInitialized() const { return algorithmSettings_ != nullptr; }
  double getAlgorithmInterval() const;
  double getGyroUpdateInterval() const;
  std::string getAlgorithmInitSettings() const;
  std::string getAlgorithmDynamicSettings() const;
  // One {"id", "node1", "node2"} per edge of the graph's current floor, nodes as {"lat", "long", "id"}.
  Value getEdges() const;
  const Venue &venue() const { return venue_; }
  // The engine and its settings; null until built.
  algorithm::Algorithm *algorithm() const { return algorithm_.get(); }
  algorithm::settings::Settings *algorithmSettings() const { return algorithmSettings_.get(); }

  // ---- Feeds: each does nothing while there is no engine.
  void setRawAccelerometerData(const LXAcceleration &acceleration);
  void setRawCompassHeading(const CLHeading &heading);
  void setRawGyroscopeData(const CMRotationRate &rotationRate);
  // Without a sample every value is 0.
  void setRawDeviceMotionData(const std::optional<CMDeviceMotion> &motion);
  // The engine reads the batch until the next one arrives.
  void setRawBeaconList(const std::vector<std::shared_ptr<LXBeaconReading>> &readings);
  void setRawLocation_GPS(const CLLocation &fix);
  void setRawLocation_CMX(const LXIndoorLocation &fix);
  void setRawLocation_Mist(const LXIndoorLocation &fix);

  // ---- Engine control
  // One tick: cook, then run.
  void runAlgorithm();
  // 1 to 4 are the reset types of those values; anything else is a full reset.
  void resetAlgorithm(std::int64_t type);

  // ---- Mist map conversions. A degenerate map (a zero size, coinciding corners) answers an invalid
  // coordinate or nothing.
  static CLLocationCoordinate2D convertMistRelativeLocationX(double x, double y, double mapWidth,
                                                             double height,
                                                             const CLLocationCoordinate2D &topLeft,
                                                             const CLLocationCoordinate2D &topRight,
                                                             const CLLocationCoordinate2D &bottomRight);
  static std::optional<MistMapPoint> convertMapCoordinateToMist(const CLLocationCoordinate2D &coordinate,
                                                                double mistMapHeight, double mistMapWidth,
                                                                const CLLocationCoordinate2D &topLeft,
                                                                const CLLocationCoordinate2D &topRight,
                                                                const CLLocationCoordinate2D &bottomRight);
  static std::optional<std::pair<double, double>>
  ratiosForMistCoordinateToXY(const CLLocationCoordinate2D &coordinate, const CLLocationCoordinate2D &topLeft,
                              const CLLocationCoordinate2D &topRight,
                              const CLLocationCoordinate2D &bottomRight);
  // The projection of the location onto the line through start and end.
  static CLLocationCoordinate2D intersectionWithStart(const CLLocation &start, const CLLocation &end,
                                                      const CLLocation &location);
  static float magnitudeFromCoordinate(const CLLocationCoordinate2D &from, const CLLocationCoordinate2D &to);

private:
  void feed(algorithm::settings::DataFeedType type, const algorithm::FeedPayload &payload);
  // A CMX or Mist fix as the engine location of that provider.
  void feedProviderFix(const LXIndoorLocation &fix,
                       algorithm::settings::EstimatedLocationProviderType provider, float confidenceFactor,
                       algorithm::settings::DataFeedType type);

  std::weak_ptr<LXManagedPositionAlgorithmWrapperDelegate> delegate_;
  std::optional<std::int64_t> beaconsRequiredForFloor_;
  std::set<Uuid> proximityUUIDs_;
  Venue venue_;
  std::string pointsJSON_;
  std::string poisJSON_;
  std::string segmentsJSON_;
  // Declared in teardown order, last first: the Algorithm goes before its listener, graph and
  // beacons, and the settings go last, as the Algorithm's destructor still reads them.
  std::unique_ptr<algorithm::settings::Settings> algorithmSettings_;
  std::unique_ptr<algorithm::graph::Graph> graph_;
  std::unique_ptr<algorithm::helpers::ParsedBeacons> observableBeacons_;
  std::unique_ptr<algorithm::beacons::BeaconReadingPtrList> lastBeaconReadings_;
  // Each floor's fingerprint file, read once and fed again on every change to that floor.
  std::unique_ptr<algorithm::beacons::FingerprintReferenceCache> fingerprintReferences_;
  std::unique_ptr<LXManagedPositionAlgorithmListener> algorithmListener_;
  std::unique_ptr<algorithm::Algorithm> algorithm_;
};

} // namespace lxlocation
