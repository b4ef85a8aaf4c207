#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace algorithm::beacons {

// A set of proximity-UUID texts that ignores case: every text is kept upper-cased.
class UuidList {
public:
  void insert(const std::string &uuid);
  bool find(const std::string &uuid) const;

  std::size_t size() const { return uuids_.size(); }
  bool empty() const { return uuids_.empty(); }

private:
  std::set<std::string> uuids_;
};

} // namespace algorithm::beacons
