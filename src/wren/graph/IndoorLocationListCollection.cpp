/*
 * Groups position estimates into clusters, then ranks, averages and prints those clusters. An
 * estimate enters through addToHomeCluster, which looks up the nearest centre and either extends
 * that cluster or passes a one-item list to add. The scoring queries begin with totalSize, which
 * drops expired estimates and empty clusters first, so the total and the loops after it see the
 * same set. Scoring stores its result in the clusters, which is why those queries are not const.
 * Pointers handed out refer to elements of lists_ and may dangle once a cluster is added or
 * dropped, even by a later query that ages them.
 */
#include "wren/graph/IndoorLocationListCollection.h"

#include <cmath>
#include <string>

#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::graph {

namespace {

// A location joins a cluster whose centre is at most this far, in metres.
constexpr double HOME_CLUSTER_RADIUS = 2.0;
// Clusters scoring below this are not trusted.
constexpr double GOOD_CONFIDENCE = 0.8;

} // namespace

void IndoorLocationListCollection::add(const IndoorLocationList &list) {
  // Working on a copy leaves the caller's list untouched, and `list` is not read again once lists_
  // may reallocate.
  IndoorLocationList cluster = list;
  cluster.maxAge = maxAge;
  cluster.applyLimitsByAge();
  cluster.sizeLimit = 0;
  lists_.push_back(std::move(cluster));
  // A list that was empty or has just aged empty is removed again here, so size() can be unchanged
  // after an add.
  applyLimitsByAge();
}

void IndoorLocationListCollection::add(const IndoorLocationList *list) {
  if (list != nullptr) {
    add(*list);
  }
}

void IndoorLocationListCollection::addToHomeCluster(const IndoorLocation &location) {
  double distance = 0;
  const std::size_t closest = closestIndex(location, distance);
  // The size test comes first because lists_[closest] does not exist when no cluster was found.
  // The comparison is strict: an estimate at exactly 2.0 m joins, one at 2.01 m starts a cluster.
  if (closest == lists_.size() || lists_[closest].empty() || distance > HOME_CLUSTER_RADIUS) {
    IndoorLocationList cluster;
    cluster.push_back(location);
    add(cluster);
  } else {
    // The push also applies the cluster's limits and moves its centre, so the next estimate is
    // measured against the new centre.
    lists_[closest].push_back(location);
  }
  applyLimitsByAge();
}

void IndoorLocationListCollection::addToHomeCluster(const IndoorLocationList &list) {
  // One of our own clusters would move under our feet as clusters are added.
  for (const IndoorLocationList &cluster : lists_) {
    if (&cluster == &list) {
      // The copy's address matches no stored cluster, so the nested call skips this branch and
      // runs the loop below.
      const IndoorLocationList copy = list;
      addToHomeCluster(copy);
      return;
    }
  }
  for (const IndoorLocation &location : list) {
    addToHomeCluster(location);
  }
  applyLimitsByAge();
}

std::size_t IndoorLocationListCollection::closestIndex(const IndoorLocation &location,
                                                       double &distance) const {
  // The search starts at the invalid distance, 999, so that value is what the caller gets when
  // nothing is chosen.
  double best = helpers::INVALID_DISTANCE;
  std::size_t closest = lists_.size();
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const double d = std::fabs(helpers::computeDistance2D(location, lists_[i].findCenter(settings::None)));
    // Accepting equality makes the later of two equally near clusters win.
    if (d <= best) {
      closest = i;
      best = d;
    }
  }
  distance = best;
  return closest;
}

const IndoorLocationList *IndoorLocationListCollection::findListClosestTo(const IndoorLocation &location,
                                                                          double &distance) const {
  const std::size_t closest = closestIndex(location, distance);
  return closest == lists_.size() ? nullptr : &lists_[closest];
}

void IndoorLocationListCollection::applyLimitsByAge() {
  // Running backwards means an erase shifts only clusters already visited. The test happens before
  // the decrement, so an empty vector ends the loop without the index wrapping.
  for (std::size_t i = lists_.size(); i-- > 0;) {
    lists_[i].applyLimitsByAge();
    if (lists_[i].empty()) {
      lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

std::size_t IndoorLocationListCollection::totalSize() {
  applyLimitsByAge();
  std::size_t total = 0;
  for (const IndoorLocationList &cluster : lists_) {
    total += cluster.size();
  }
  return total;
}

void IndoorLocationListCollection::erase(std::size_t position) {
  if (position < lists_.size()) {
    lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(position));
  }
}

void IndoorLocationListCollection::erase(const IndoorLocationList *cluster) {
  for (auto it = lists_.begin(); it != lists_.end(); ++it) {
    // Identity counts, not content: a copy of a cluster, or null, matches nothing. The erase
    // invalidates the iterator, hence the immediate return.
    if (&*it == cluster) {
      lists_.erase(it);
      return;
    }
  }
}

const IndoorLocationList *IndoorLocationListCollection::findListBest(IndoorLocationListScanType scanType,
                                                                     const IndoorLocation &location) {
  // This must come before the loop: it may erase clusters, and the pointer kept in `best` has to
  // stay valid.
  const std::size_t total = totalSize();
  const IndoorLocationList *best = nullptr;
  double bestScore = 0;
  for (IndoorLocationList &cluster : lists_) {
    double score = 0;
    if (scanType == ILST_BY_FRACTION) {
      score = total == 0 ? 0.0 : static_cast<double>(cluster.size()) / static_cast<double>(total);
    } else if (scanType == ILST_BY_CONFIDENCE) {
      score = cluster.computeConfidenceFactor(location, total);
      // The factor is a float widened to double. 0.8f widens to about 0.800000012, so a factor of
      // exactly 0.8f passes.
      if (score < GOOD_CONFIDENCE) {
        continue;
      }
    }
    // Strictly greater than a start of 0: a zero score never wins, and on a tie the earlier
    // cluster stays, unlike in closestIndex.
    if (score > bestScore) {
      bestScore = score;
      best = &cluster;
    }
  }
  return best;
}

IndoorLocationList IndoorLocationListCollection::findCenters(const IndoorLocation &location) {
  const std::size_t total = totalSize();
  IndoorLocationList centers;
  for (IndoorLocationList &cluster : lists_) {
    // The returned score is not used here; the call leaves it in the cluster's confidenceFactor.
    cluster.computeConfidenceFactor(location, total);
    IndoorLocation center = cluster.findCenter(settings::None);
    // Removes the "10/10 good" kind of text that the cluster's findCenter writes.
    center.description.clear();
    centers.push_back(center);
  }
  return centers;
}

IndoorLocation IndoorLocationListCollection::findCenter(const IndoorLocation &location) {
  const std::size_t total = totalSize();
  // Also keeps the divisions by the cluster count below from dividing by zero.
  if (lists_.empty()) {
    return IndoorLocation(settings::None);
  }
  // Whatever is not overwritten below, such as the floor, comes from the first cluster.
  IndoorLocation result = lists_.front().findCenter(settings::None);
  double latitude = 0;
  double longitude = 0;
  double confidence = 0;
  for (IndoorLocationList &cluster : lists_) {
    const IndoorLocation center = cluster.findCenter(settings::None);
    // Clusters weigh the same whatever their size: ten estimates at longitude 0.5 and one at
    // 0.5078125 average to 0.50390625.
    latitude += center.latitude;
    longitude += center.longitude;
    confidence += cluster.computeConfidenceFactor(location, total);
  }
  const double count = static_cast<double>(lists_.size());
  result.latitude = latitude / count;
  result.longitude = longitude / count;
  result.confidenceFactor = static_cast<float>(confidence / count);
  result.timestamp = helpers::doubletime();
  result.description.clear();
  return result;
}

void IndoorLocationListCollection::addToGoodBadByConfidence(IndoorLocationListCollection &collection,
                                                            IndoorLocationList &good, IndoorLocationList &bad,
                                                            const IndoorLocation &location, bool unique) {
  const std::size_t total = collection.totalSize();
  for (IndoorLocationList &cluster : collection.lists_) {
    const float factor = cluster.computeConfidenceFactor(location, total);
    IndoorLocation center = cluster.findCenter(settings::None);
    // The description carries the score as text, for example "0.820000".
    center.description = helpers::toString(static_cast<double>(factor));
    if (factor >= GOOD_CONFIDENCE) {
      good.push_back(center, unique);
    } else {
      bad.push_back(center, unique);
    }
  }
}

void IndoorLocationListCollection::log(const IndoorLocation &location) {
  // Counted directly because totalSize would age the clusters and could drop some.
  std::size_t total = 0;
  for (const IndoorLocationList &cluster : lists_) {
    total += cluster.size();
  }
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    IndoorLocationList &cluster = lists_[i];
    // Refreshes the stdDev, distance and direction printed below, now measured from this location.
    cluster.updateListStats(location);
    const double fraction =
        total == 0 ? 0.0 : static_cast<double>(cluster.size()) / static_cast<double>(total);
    helpers::diagnosticLine("lists[" + std::to_string(i) + "]" +
                            ", age=" + helpers::toString_TimeSpanMilli(cluster.age()) +
                            ", size=" + std::to_string(cluster.size()) +
                            ", stdDev=" + helpers::formatSignificant(cluster.stdDev, 6) +
                            ", distance=" + helpers::formatSignificant(cluster.distance, 6) +
                            ", heading=" + helpers::formatSignificant(cluster.direction, 6) +
                            ", fractionOfPoints=" + helpers::formatSignificant(fraction, 6));
    cluster.log(IndoorLocation(settings::None));
  }
}

} // namespace algorithm::graph
