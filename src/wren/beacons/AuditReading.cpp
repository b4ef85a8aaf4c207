/*
 * Builds audit readings from nothing, from a received reading or from a registered beacon's
 * signal. Every constructor stamps the engine clock itself, so a reading's age counts from its
 * making, not from when a history stores it.
 */
#include "wren/beacons/AuditReading.h"

#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconSpec.h"
#include "wren/helpers/Clock.h"

namespace algorithm::beacons {

AuditReading::AuditReading() : timestamp(helpers::doubletime()) {}

AuditReading::AuditReading(const BeaconReading &reading)
    : rssi(reading.rssi), accuracy(reading.accuracy), proximity(reading.proximity),
      identification(reading.identification), timestamp(helpers::doubletime()) {}

AuditReading::AuditReading(float rssi, std::int64_t floorId, const BeaconSpec *spec, float accuracy,
                           settings::BeaconProximityType proximity)
    : rssi(rssi), accuracy(accuracy), proximity(proximity), floorId(floorId), spec(spec),
      timestamp(helpers::doubletime()) {
  // Without a spec the identification stays empty, while floorId still holds whatever the caller
  // passed.
  if (spec != nullptr) {
    identification = spec->identification;
  }
}

} // namespace algorithm::beacons
