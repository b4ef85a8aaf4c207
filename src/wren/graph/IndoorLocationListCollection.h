#pragma once

#include <cstddef>
#include <vector>

#include "wren/graph/IndoorLocation.h"
#include "wren/graph/IndoorLocationList.h"

namespace algorithm::graph {

// How findListBest ranks the clusters.
enum IndoorLocationListScanType : int {
  ILST_BY_CONFIDENCE = 0, // by computeConfidenceFactor; clusters below 0.8 are passed over
  ILST_BY_FRACTION = 1,   // by their share of all estimates
};

// Estimates grouped into clusters: a new estimate joins the cluster whose centre lies within 2 m of it,
// or starts a new one. Clusters are kept by value in creation order and are never cut by count; the
// ones that age empty are dropped.
class IndoorLocationListCollection {
public:
  using const_iterator = std::vector<IndoorLocationList>::const_iterator;

  // Age limit given to every cluster taken in; set by the owner.
  double maxAge = 0;

  // Takes in a copy of the list as a new cluster, with the collection's age limit and no size limit.
  void add(const IndoorLocationList &list);
  // The same; nothing for a null list.
  void add(const IndoorLocationList *list);

  void addToHomeCluster(const IndoorLocation &location);
  void addToHomeCluster(const IndoorLocationList &list);

  // The cluster whose centre is nearest (on equal distances the later one) and that distance in
  // metres; null and 999 without clusters.
  const IndoorLocationList *findListClosestTo(const IndoorLocation &location, double &distance) const;

  // Ages every cluster and drops the empty ones.
  void applyLimitsByAge();
  // Ages the clusters, then counts all their estimates.
  std::size_t totalSize();

  // Removes the cluster at that index; nothing past the end.
  void erase(std::size_t position);
  // Removes the cluster stored at that address; nothing when none is.
  void erase(const IndoorLocationList *cluster);

  // The best cluster by the scan type, or null when none scores above 0.
  const IndoorLocationList *findListBest(IndoorLocationListScanType scanType, const IndoorLocation &location);
  // The centre of every cluster, in order, each scored against the location.
  IndoorLocationList findCenters(const IndoorLocation &location);
  // The mean of the cluster centres, with the mean of their confidence factors.
  IndoorLocation findCenter(const IndoorLocation &location);
  // Sorts the centres of the clusters into good (confidence of at least 0.8) and bad ones.
  static void addToGoodBadByConfidence(IndoorLocationListCollection &collection, IndoorLocationList &good,
                                       IndoorLocationList &bad, const IndoorLocation &location, bool unique);
  void log(const IndoorLocation &location);

  std::size_t size() const { return lists_.size(); }
  bool empty() const { return lists_.empty(); }
  const_iterator begin() const { return lists_.begin(); }
  const_iterator end() const { return lists_.end(); }

private:
  // Index of the nearest cluster, or size() without clusters.
  std::size_t closestIndex(const IndoorLocation &location, double &distance) const;

  std::vector<IndoorLocationList> lists_;
};

} // namespace algorithm::graph
