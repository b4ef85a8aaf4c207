#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace lxlocation {

// The sensor and geometry settings of one building.
struct LXBuildingSettings {
  std::int64_t buildingID = 0;
  double accelerometerUpdateInterval = 0.01; // s
  double accelerometerTimeLimit = 0.5;       // s
  double accelerometerStationaryThreshold = 0.0001;
  std::int64_t accelerometerQueueSize = 1;
  double algorithmUpdateInterval = 1.0;    // s
  double headingUpperAndLowerBound = 85.0; // degrees
  double buildingScaleFactor = 5.758491797900262;
  double stationarySpeed = 0.3048;                  // m/s
  double walkingSpeed = 0.42672;                    // m/s
  double rawPositionToEdgeDistanceThreshold = 60.0; // m
  std::int64_t headingsManagerQueueSize = 10;
  std::int64_t gyroscopeQueueSize = 10;
  double gyroscopeDelta = 10.0;
  double endOfEdgeThreshold = 2.743; // m
  double distanceConstant = 58228.667921;
};

// The process's building settings: a list of known buildings and the one loaded. Until a building is
// loaded every value answers 0. Safe to use from any thread (one mutex guards both).
class LXSettingsManager {
public:
  static LXSettingsManager &sharedManager();

  // Makes the settings of the building current: those in the list, or else the defaults (which are not
  // added to the list).
  void loadForBuildingID(std::int64_t buildingID);
  static LXBuildingSettings defaultBuildingSettingsWithID(std::int64_t buildingID);
  // The first listed settings of the building, or nothing.
  std::optional<LXBuildingSettings> settingsForBuilding(std::int64_t buildingID) const;

  std::vector<LXBuildingSettings> buildingSettings() const;
  void setBuildingSettings(std::vector<LXBuildingSettings> settings);
  std::optional<LXBuildingSettings> currentBuildingSettings() const;
  void setCurrentBuildingSettings(std::optional<LXBuildingSettings> settings);

  // The current building's values (0 while none is loaded).
  double accelerometerUpdateInterval() const;
  double accelerometerTimeLimit() const;
  double accelerometerStationaryThreshold() const;
  std::int64_t accelerometerQueueSize() const;
  double algorithmUpdateInterval() const;
  double headingUpperAndLowerBound() const;
  double buildingScaleFactor() const;
  double stationarySpeed() const;
  double walkingSpeed() const;
  double rawPositionToEdgeDistanceThreshold() const;
  std::int64_t headingsManagerQueueSize() const;
  double gyroscopeQueueSize() const;
  double gyroscopeDelta() const;
  double endOfEdgeThreshold() const;
  double distanceConstant() const;

private:
  LXSettingsManager();
  template <class T> T current(T LXBuildingSettings::*field) const;

  mutable std::mutex mutex_;
  std::vector<LXBuildingSettings> buildingSettings_;
  std::optional<LXBuildingSettings> currentBuildingSettings_;
};

} // namespace lxlocation
