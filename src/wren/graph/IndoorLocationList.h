#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wren/graph/IndoorLocation.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::graph {

class IndoorLocationListCollection;

// Recent position estimates, oldest first, bounded by count and by age. Every insertion applies both
// limits and refreshes the centre, the spread and the distance statistics below. A plain value:
// copying copies the items and every field.
class IndoorLocationList {
public:
  using const_iterator = std::vector<IndoorLocation>::const_iterator;

  std::uint64_t sizeLimit = 0; // most items kept, the oldest go first; 0: no limit
  double maxAge = 0;           // seconds; 0 or less: no age limit
  double clearedTime;          // construction, last clear or last clearToLimits
  settings::AgeLimitType ageLimitType = settings::ALT_GROUP;
  double firstItemTime;        // time stamp of the oldest item; the time the list was last empty
  double firstItemHeading = 0; // heading of the item whenever the list held exactly one
  float confidenceFactor = 0;  // of the last computeConfidenceFactor
  IndoorLocation center;       // of the last statistics refresh
  double distance = 0;         // metres from the reference of the last refresh to the centre
  double direction = 0;        // bearing in degrees from that reference to the centre
  double stdDev = 0;           // metres, of the last statistics refresh

  IndoorLocationList();
  IndoorLocationList(std::uint64_t sizeLimit, double maxAge);

  // Stamps the location with the list's maxAge and appends it; with `unique`, the items at the same
  // place (latitude, longitude and floor) go first.
  void push_back(const IndoorLocation &location, bool unique = false);
  void push_back(const IndoorLocationList &other, bool unique = false);
  void push_back(const IndoorLocationListCollection &collection, bool unique = false);
  // `count` copies of one location, which weights it.
  void push_back(std::size_t count, const IndoorLocation &location, bool unique = false);

  void applyLimitsBySize();
  // Also refreshes the statistics, whether or not anything was dropped.
  void applyLimitsByAge();
  void clearToLimits();
  void clear();

  double timeCleared() const { return clearedTime; }
  double secondsSinceClear() const;
  double age() const;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  // Throws std::out_of_range at or past the end.
  IndoorLocation at(std::size_t index) const;
  // The first item, or an empty location of provider None.
  IndoorLocation oldest() const;

  // Mean position and factor of the valid items, described "<valid>/<all> good".
  IndoorLocation findCenter(settings::EstimatedLocationProviderType provider) const;
  // Root mean square distance of the valid items from the centre; 999 when there is no valid item.
  double computeStandardDeviation() const;
  void updateListStats(const IndoorLocation &reference);
  // How far the list can be trusted, 0 to 1, measured against `total` estimates; also prints the
  // reasons to the diagnostic text.
  float computeConfidenceFactor(const IndoorLocation &reference, std::size_t total);
  // Largest jump in metres between consecutive valid items.
  double getTopChange() const;
  std::size_t countUniqueMembers() const;
  bool contains(const IndoorLocation &location) const;

  void updateFloorId(std::int64_t floorId);
  // Shifts every time stamp alike so that the newest item is stamped now.
  void refreshLocations();
  void sortByScoreAscending();
  void log(const IndoorLocation &reference) const;

private:
  // One insertion with both limits applied, leaving the centre, spread, distance and direction
  // stale: a bulk insertion refreshes them once at its end.
  void appendWithoutStats(const IndoorLocation &location, bool unique);
  // Drops the items past their age from the front.
  void dropExpired();
  void refreshFirstItem();

  std::vector<IndoorLocation> items_;
};

} // namespace algorithm::graph
