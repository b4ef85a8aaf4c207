#pragma once

#include <memory>
#include <vector>

#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wrentest/RadioModel.h"
#include "wrentest/VenueModel.h"

namespace algorithm::wrentest {

// One beacon as the ranging bridge reports it: ids as "0x%04X" texts, the platform's distance
// estimate from the radio model and its proximity class; an RSSI of 0 (a reading the platform
// could not measure) has accuracy -1 and an unknown proximity. Time-stamped `time`.
std::unique_ptr<beacons::BeaconReading> rangedReading(const RadioModel &radio, const VenueBeacon &beacon,
                                                      int rssi, double time);

// An owning batch of the readings, strongest first and unmeasured ones (RSSI 0) last; readings of
// equal RSSI keep their order.
std::unique_ptr<beacons::BeaconReadingPtrList>
rangingBatch(std::vector<std::unique_ptr<beacons::BeaconReading>> readings);

} // namespace algorithm::wrentest
