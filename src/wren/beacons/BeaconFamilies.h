#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "wren/beacons/BeaconFamily.h"

namespace algorithm::beacons {

// The venue's beacon families, at most one per uuid text. Owns its families; beacon specs point into
// it, so it must outlive them.
class BeaconFamilies {
public:
  using Storage = std::vector<std::unique_ptr<BeaconFamily>>;

  BeaconFamilies() = default;
  BeaconFamilies(const BeaconFamilies &) = delete;
  BeaconFamilies &operator=(const BeaconFamilies &) = delete;

  // Takes the family. When a family with the same uuid text is already held, that one is kept and
  // the new one is dropped. Returns the family that is held for the uuid (null only for a null
  // argument).
  BeaconFamily *addBeaconFamily(std::unique_ptr<BeaconFamily> family);

  // The first family whose uuid equals `uuid` exactly (case-sensitive); failing that the last family
  // named "default"; failing that null.
  BeaconFamily *findBeaconFamily(const std::string &uuid);
  const BeaconFamily *findBeaconFamily(const std::string &uuid) const;

  std::size_t size() const { return families_.size(); }
  bool empty() const { return families_.empty(); }
  Storage::const_iterator begin() const { return families_.begin(); }
  Storage::const_iterator end() const { return families_.end(); }

private:
  Storage families_;
};

} // namespace algorithm::beacons
