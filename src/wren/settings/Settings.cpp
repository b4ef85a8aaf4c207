#include "wren/settings/Settings.h"

namespace algorithm::settings {

Settings::Settings() { algoAccelData.clear(MT_UNINITIALIZED); }

Settings::~Settings() = default;

void Settings::deleteFloorIDMapping(std::unique_ptr<graph::FloorIDMap> &map) { map.reset(); }

void Settings::setAlgo(Algorithm *algorithm) { algo = algorithm; }

// The engine facade answers these once it is attached; with no Algorithm there is no listener to reach.
void Settings::drawGreenDotPositions(const graph::IndoorLocationList &) {}

void Settings::drawRedDotPositions(const graph::IndoorLocationList &) {}

void Settings::recordColorDot(const graph::IndoorLocation &) {}

void Settings::sendLogString(const std::string &) {}

void Settings::setNavigationType(EnvironmentNavigationType) {}

void Settings::notifyListenerError(ErrorSeverityType, ErrorCodeType) {}

graph::IndoorLocation Settings::getSelectedDot(GetDotType type) const {
  switch (type) {
  case GDT_DROPPED_PIN:
    return droppedPin;
  case GDT_POI_CENTER:
    return POI_CENTER;
  default:
    return graph::IndoorLocation(None);
  }
}

} // namespace algorithm::settings
