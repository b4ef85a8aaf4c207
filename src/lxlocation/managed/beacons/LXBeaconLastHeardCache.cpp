/*
 * Keeps the entries in a map that is filled from the store once, by beacons(). The methods that
 * change single entries call it first, because write() replaces the whole stored archive and an
 * unloaded map would wipe what an earlier process left there.
 */
#include "lxlocation/managed/beacons/LXBeaconLastHeardCache.h"

namespace lxlocation {

const std::map<std::string, LXBeacon> &LXBeaconLastHeardCache::beacons() {
  if (loaded_) {
    return beacons_;
  }
  // Set before the read, so a missing or non-dictionary archive counts as empty and isn't looked
  // up again.
  loaded_ = true;
  const auto stored = store_->objectForKey(kCacheKey);
  if (stored && stored->is_object()) {
    for (auto it = stored->begin(); it != stored->end(); ++it) {
      beacons_.insert_or_assign(it.key(), LXBeacon::initWithCoder(it.value()));
    }
  }
  return beacons_;
}

void LXBeaconLastHeardCache::addBeacons(const std::vector<LXBeacon> &beacons) {
  if (beacons.empty()) {
    return;
  }
  this->beacons();
  for (const auto &beacon : beacons) {
    beacons_.insert_or_assign(beacon.beaconIdString(), beacon);
  }
  write();
}

// Changes memory alone; the new time reaches the store with the next addBeacons or
// removeBeaconIds.
void LXBeaconLastHeardCache::updateLastHeard(const std::string &beaconId, Date lastHeard) {
  this->beacons();
  if (const auto it = beacons_.find(beaconId); it != beacons_.end()) {
    it->second.setLastHeard(lastHeard);
  }
}

void LXBeaconLastHeardCache::removeBeaconIds(const std::vector<std::string> &beaconIds) {
  this->beacons();
  for (const auto &beaconId : beaconIds) {
    beacons_.erase(beaconId);
  }
  write();
}

void LXBeaconLastHeardCache::clear() {
  // Marks the map as loaded without reading, since the stored entries are about to go.
  loaded_ = true;
  beacons_.clear();
  store_->removeObjectForKey(kCacheKey);
}

void LXBeaconLastHeardCache::write() {
  Value archive = Value::object();
  for (const auto &[beaconId, beacon] : beacons_) {
    Value coder = Value::object();
    beacon.encodeWithCoder(coder);
    archive[beaconId] = std::move(coder);
  }
  store_->setObject(archive, kCacheKey);
}

} // namespace lxlocation
