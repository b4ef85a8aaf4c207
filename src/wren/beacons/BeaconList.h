#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "wren/beacons/BeaconSpec.h"

namespace algorithm::beacons {

class BeaconReading;

// A working collection of registered beacons. It points to specs that others own and never frees
// them. Filled through addBeacon it holds each beacon once (the first one added wins).
class BeaconList {
public:
  using Storage = std::vector<BeaconSpec *>;

  BeaconList() = default;
  // Copies of the other list's pointers, in order, duplicates included; a null list gives an empty
  // list.
  explicit BeaconList(const BeaconList *other);
  explicit BeaconList(const std::vector<BeaconSpec *> *specs);

  // Appends the beacon unless one with an equal identification is listed already; a refused beacon
  // stays with its owner. A null pointer is ignored.
  void addBeacon(BeaconSpec *spec);
  void addPortalBeacons(const BeaconList *other);
  // Floor -1 adds nothing.
  void addFloorBeacons(const BeaconList *other, std::int64_t floorId);
  void addAllBeacons(const BeaconList *other);
  // Keeps, in order, only the specs of that floor.
  void removeOtherFloorBeacons(std::int64_t floorId);
  // Adds to `out` every registered beacon of the floor (any floor for -1) no farther than `radius` metres
  // from `location`.
  void collectBeaconSpecs(BeaconList &out, std::int64_t floorId, const graph::IndoorLocation &location,
                          float radius) const;

  // The first matching beacon, or null.
  BeaconSpec *findBeaconSpec(const BeaconIdentification &identification) const;
  BeaconSpec *findBeaconSpec(const BeaconReading &reading) const;
  BeaconSpec *findBeaconSpec(const BeaconReading *reading) const;
  BeaconSpec *findBeaconSpec(const BeaconSpec *spec) const;
  // By name, exactly.
  BeaconSpec *findBeaconSpec(const std::string &name) const;
  bool isBeaconIDInList(const BeaconIdentification &identification) const;

  // Writes the count and every beacon's text to the diagnostic output; the label is not printed.
  void log(const std::string &label) const;
  // Reports on the diagnostic output every beacon that repeats the identification of an earlier one.
  void checkBeacons() const;

  std::size_t size() const { return specs_.size(); }
  bool empty() const { return specs_.empty(); }
  BeaconSpec *operator[](std::size_t index) const { return specs_[index]; }
  Storage::const_iterator begin() const { return specs_.begin(); }
  Storage::const_iterator end() const { return specs_.end(); }

private:
  // Rebuilds the index after the list was filled or thinned without addBeacon, or after a spec
  // changed its identification.
  void reindex() const;
  // Rebuilds the index when some spec changed its identification since it was built.
  void refreshIndex() const;
  // The indexed first spec of the identification, or null; an entry that no longer matches its spec
  // (a spec written to directly) rebuilds the index first.
  BeaconSpec *indexed(const BeaconIdentification &identification) const;

  Storage specs_;
  // The first listed beacon of each identification, so that lookups and addBeacon stay constant time.
  // Specs may change while listed, so the index is rebuilt lazily when BeaconSpec's revision moves.
  mutable std::unordered_map<BeaconIdentification, BeaconSpec *> firstByIdentification_;
  mutable std::uint64_t indexedRevision_ = 0;
};

} // namespace algorithm::beacons
