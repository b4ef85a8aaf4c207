#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lxlocation/platform/KeyValueStore.h"
#include "lxlocation/public/LXBeacon.h"

namespace lxlocation {

// The venue beacons heard and not yet uploaded, by identifier: entries in memory, written through to a
// memory-and-disk object cache under one key, so they outlive the process. Belongs to the beacon
// manager's serial cache queue: call it only there.
class LXBeaconLastHeardCache {
public:
  static constexpr char kCacheKey[] = "LXBeaconsLastHeard";

  explicit LXBeaconLastHeardCache(std::shared_ptr<ObjectCache> store) : store_(std::move(store)) {}

  // The entries; read from the store on first use.
  const std::map<std::string, LXBeacon> &beacons();
  // Sets each beacon under its own identifier.
  void addBeacons(const std::vector<LXBeacon> &beacons);
  // Moves the last-heard time of an entry held in memory; an identifier not held is left out.
  void updateLastHeard(const std::string &beaconId, Date lastHeard);
  void removeBeaconIds(const std::vector<std::string> &beaconIds);
  void clear();

private:
  void write();

  std::shared_ptr<ObjectCache> store_;
  bool loaded_ = false;
  std::map<std::string, LXBeacon> beacons_;
};

} // namespace lxlocation
