/*
 * Starts algoAccelData as MT_UNINITIALIZED and defines how a Settings releases a floor map and
 * attaches an Algorithm it does not own.
 */
#include "wren/settings/Settings.h"

namespace algorithm::settings {

Settings::Settings() { algoAccelData.clear(MT_UNINITIALIZED); }

Settings::~Settings() = default;

void Settings::deleteFloorIDMapping(std::unique_ptr<graph::FloorIDMap> &map) { map.reset(); }

void Settings::setAlgo(Algorithm *algorithm) { algo = algorithm; }

} // namespace algorithm::settings
