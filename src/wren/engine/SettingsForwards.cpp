// The settings' forwards to the engine attached to them. They live with the engine, which sits above
// the settings: the settings only hold the back pointer. Without an attached engine they do nothing.

#include "wren/engine/Algorithm.h"
#include "wren/settings/Settings.h"

namespace algorithm::settings {

void Settings::drawGreenDotPositions(const graph::IndoorLocationList &locations) {
  if (algo != nullptr) {
    algo->notifyListenerDrawGreenDotPositions(locations);
  }
}

void Settings::drawRedDotPositions(const graph::IndoorLocationList &locations) {
  if (algo != nullptr) {
    algo->notifyListenerDrawRedDotPositions(locations);
  }
}

void Settings::recordColorDot(const graph::IndoorLocation &location) {
  if (algo != nullptr) {
    algo->recordColorDot(location);
  }
}

void Settings::sendLogString(const std::string &text) {
  if (algo != nullptr) {
    algo->notifyListenerLogString(text);
  }
}

void Settings::setNavigationType(EnvironmentNavigationType type) {
  if (algo != nullptr) {
    algo->setNavigationType(type);
  }
}

void Settings::notifyListenerError(ErrorSeverityType severity, ErrorCodeType code) {
  if (algo != nullptr) {
    algo->notifyListenerError(severity, code);
  }
}

void Settings::notifyListenerBeaconCoverageAreaState(BeaconCoverageAreaStateType state) {
  if (algo != nullptr) {
    algo->notifyListenerBeaconCoverageAreaState(state);
  }
}

graph::IndoorLocation Settings::getSelectedDot(GetDotType type) const {
  switch (type) {
  case GDT_DROPPED_PIN:
    return droppedPin;
  case GDT_POI_CENTER:
    return POI_CENTER;
  default:
    return algo != nullptr ? algo->getSelectedDot(type) : graph::IndoorLocation(None);
  }
}

} // namespace algorithm::settings
