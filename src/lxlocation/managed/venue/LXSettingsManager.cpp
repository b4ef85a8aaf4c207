/*
 * Keeps the list of known building settings and a copy of the one loaded, both behind one mutex.
 * Loading a building looks it up in the list, or makes defaults, and stores the result as current.
 * The value getters then read single fields of that copy through one template helper. The first
 * use of the shared manager also connects the location utility to the current scale factor.
 */
#include "lxlocation/managed/venue/LXSettingsManager.h"

#include <algorithm>
#include <utility>

#include "lxlocation/utility/LXLocationUtility.h"

namespace lxlocation {

// The callback must not run until this constructor has returned: sharedManager() would otherwise
// re-enter the initialization of its own static, which is undefined behaviour.
LXSettingsManager::LXSettingsManager() {
  // The scaled distances of the location utility divide by the loaded building's scale factor.
  LXLocationUtility::setBuildingScaleFactorSource([] { return sharedManager().buildingScaleFactor(); });
}

LXSettingsManager &LXSettingsManager::sharedManager() {
  // Made at the first call, and the language guarantees that concurrent first calls make just one.
  static LXSettingsManager manager;
  return manager;
}

void LXSettingsManager::loadForBuildingID(std::int64_t buildingID) {
  // Looked up before the lock is taken: settingsForBuilding locks the same mutex, which is not
  // recursive, so calling it under the lock would deadlock.
  std::optional<LXBuildingSettings> found = settingsForBuilding(buildingID);
  std::lock_guard lock(mutex_);
  currentBuildingSettings_ = found ? *found : defaultBuildingSettingsWithID(buildingID);
}

LXBuildingSettings LXSettingsManager::defaultBuildingSettingsWithID(std::int64_t buildingID) {
  // Apart from the identifier, the values are the member initializers of LXBuildingSettings.
  LXBuildingSettings settings;
  settings.buildingID = buildingID;
  return settings;
}

std::optional<LXBuildingSettings> LXSettingsManager::settingsForBuilding(std::int64_t buildingID) const {
  std::lock_guard lock(mutex_);
  const auto it =
      std::find_if(buildingSettings_.begin(), buildingSettings_.end(),
                   [&](const LXBuildingSettings &settings) { return settings.buildingID == buildingID; });
  if (it == buildingSettings_.end()) {
    return std::nullopt;
  }
  return *it;
}

std::vector<LXBuildingSettings> LXSettingsManager::buildingSettings() const {
  // Returns a copy, since a reference would be read after the lock is released.
  std::lock_guard lock(mutex_);
  return buildingSettings_;
}

// Replaces the list alone. The current settings are a separate copy and keep their values until a
// building is loaded again.
void LXSettingsManager::setBuildingSettings(std::vector<LXBuildingSettings> settings) {
  std::lock_guard lock(mutex_);
  buildingSettings_ = std::move(settings);
}

std::optional<LXBuildingSettings> LXSettingsManager::currentBuildingSettings() const {
  std::lock_guard lock(mutex_);
  return currentBuildingSettings_;
}

// Passing nothing unloads the building, and the value getters answer 0 again.
void LXSettingsManager::setCurrentBuildingSettings(std::optional<LXBuildingSettings> settings) {
  std::lock_guard lock(mutex_);
  currentBuildingSettings_ = std::move(settings);
}

// Reads one field, chosen by a pointer to member, under the lock. T{} is 0 for the double and
// integer fields used here. The lock covers a single read, so two getters called in a row may
// answer for different buildings if another thread loads one in between; currentBuildingSettings()
// gives a consistent set.
template <class T> T LXSettingsManager::current(T LXBuildingSettings::*field) const {
  std::lock_guard lock(mutex_);
  return currentBuildingSettings_ ? (*currentBuildingSettings_).*field : T{};
}

double LXSettingsManager::accelerometerUpdateInterval() const {
  return current(&LXBuildingSettings::accelerometerUpdateInterval);
}
double LXSettingsManager::accelerometerTimeLimit() const {
  return current(&LXBuildingSettings::accelerometerTimeLimit);
}
double LXSettingsManager::accelerometerStationaryThreshold() const {
  return current(&LXBuildingSettings::accelerometerStationaryThreshold);
}
std::int64_t LXSettingsManager::accelerometerQueueSize() const {
  return current(&LXBuildingSettings::accelerometerQueueSize);
}
double LXSettingsManager::algorithmUpdateInterval() const {
  return current(&LXBuildingSettings::algorithmUpdateInterval);
}
double LXSettingsManager::headingUpperAndLowerBound() const {
  return current(&LXBuildingSettings::headingUpperAndLowerBound);
}
double LXSettingsManager::buildingScaleFactor() const {
  return current(&LXBuildingSettings::buildingScaleFactor);
}
double LXSettingsManager::stationarySpeed() const { return current(&LXBuildingSettings::stationarySpeed); }
double LXSettingsManager::walkingSpeed() const { return current(&LXBuildingSettings::walkingSpeed); }
double LXSettingsManager::rawPositionToEdgeDistanceThreshold() const {
  return current(&LXBuildingSettings::rawPositionToEdgeDistanceThreshold);
}
std::int64_t LXSettingsManager::headingsManagerQueueSize() const {
  return current(&LXBuildingSettings::headingsManagerQueueSize);
}
// The field is an integer but this getter answers a double, so 10 becomes 10.0.
double LXSettingsManager::gyroscopeQueueSize() const {
  return static_cast<double>(current(&LXBuildingSettings::gyroscopeQueueSize));
}
double LXSettingsManager::gyroscopeDelta() const { return current(&LXBuildingSettings::gyroscopeDelta); }
double LXSettingsManager::endOfEdgeThreshold() const {
  return current(&LXBuildingSettings::endOfEdgeThreshold);
}
double LXSettingsManager::distanceConstant() const { return current(&LXBuildingSettings::distanceConstant); }

} // namespace lxlocation
