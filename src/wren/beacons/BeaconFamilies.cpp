/*
 * Holds beacon families and looks them up by uuid, falling back to the one named "default". Adding
 * goes through the same lookup to keep each uuid text single.
 */
#include "wren/beacons/BeaconFamilies.h"

#include <utility>

namespace algorithm::beacons {

BeaconFamily *BeaconFamilies::addBeaconFamily(std::unique_ptr<BeaconFamily> family) {
  if (family == nullptr) {
    return nullptr;
  }
  BeaconFamily *present = findBeaconFamily(family->uuid);
  // The lookup may have answered with the fallback, so the uuid is compared again; otherwise "ABC"
  // could not be added once "default" is held.
  if (present != nullptr && present->uuid == family->uuid) {
    return present;
  }
  families_.push_back(std::move(family));
  return families_.back().get();
}

BeaconFamily *BeaconFamilies::findBeaconFamily(const std::string &uuid) {
  return const_cast<BeaconFamily *>(std::as_const(*this).findBeaconFamily(uuid));
}

const BeaconFamily *BeaconFamilies::findBeaconFamily(const std::string &uuid) const {
  const BeaconFamily *fallback = nullptr;
  for (const auto &family : families_) {
    if (family->uuid == uuid) {
      return family.get();
    }
    // The search goes on, because an exact match may still follow.
    if (family->uuid == "default") {
      fallback = family.get();
    }
  }
  return fallback;
}

} // namespace algorithm::beacons
