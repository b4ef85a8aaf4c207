#pragma once

#include <cstddef>
#include <vector>

#include "wren/beacons/AuditReading.h"

namespace algorithm::beacons {

// A window of audit readings, oldest first, bounded by count and by age.
class AuditReadingHistory {
public:
  // No limits; cleared now.
  AuditReadingHistory();
  AuditReadingHistory(std::size_t sizeLimit, double maxAge);

  // Appends the reading, then applies the size limit and the age limit.
  void push_back(AuditReading reading);
  // Drops the oldest readings beyond the size limit (0: none).
  void applyLimitsBySize();
  // Drops every reading older than the age limit (<= 0: none), keeping the order of the rest.
  void applyLimitsByAge();
  // No readings; restarts the collection time.
  void clear();
  // Stable: equally loud readings keep their order.
  void sortByRssiDescending();
  // Whether the window has been collecting long enough to be `percent` full: by time when it has an
  // age limit, else by count.
  bool isLoaded(float percent) const;

  std::size_t size() const { return readings.size(); }
  bool empty() const { return readings.empty(); }
  std::vector<AuditReading>::const_iterator begin() const { return readings.begin(); }
  std::vector<AuditReading>::const_iterator end() const { return readings.end(); }

  std::vector<AuditReading> readings;
  std::size_t sizeLimit = 0;
  double maxAge = 0.0;
  double clearedTime;

private:
  // Scratch of the sort, kept to spare allocations.
  std::vector<AuditReading> sortedTail;
};

} // namespace algorithm::beacons
