/*
 * Exercises the clustering, ageing, erasing, scoring and logging of the collection under a virtual
 * clock. The first fixture starts with no clusters; ScoredClustersTest extends it with a dense and
 * a stray cluster whose scores fall on either side of the 0.8 threshold. Time moves only when a
 * test advances the clock, so ages are exact. Diagnostic output is captured, which lets the log
 * test compare text.
 */
#include "wren/graph/IndoorLocationListCollection.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "wren/graph/Geometry.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::graph {
namespace {

using settings::None;

// Seconds on the virtual clock when a test starts; expected time stamps are given relative to it.
constexpr double kStart = 1000.0;

// Near the equator the latitude steps are fine enough to place a point at exactly 2 m.
IndoorLocation at(double latitude, double longitude = 0.001, const std::string &description = "") {
  IndoorLocation location(latitude, longitude, 3, 0, None);
  location.confidenceFactor = 1.0f;
  location.description = description;
  return location;
}

IndoorLocation north(const IndoorLocation &from, double metres) {
  return helpers::moveADistanceWithDirection(from, 0, metres);
}

// A point due north of `from` whose computed distance is exactly `metres`.
IndoorLocation exactlyNorth(const IndoorLocation &from, double metres) {
  // Turns an arc length into degrees of latitude. Rounding can leave the result a few
  // representable values off, which the loop then corrects.
  double latitude = from.latitude + metres / helpers::EARTH_RADIUS_METERS * 180 / M_PI;
  for (int step = 0; step < 64; ++step) {
    const IndoorLocation candidate = at(latitude, from.longitude);
    const double d = helpers::computeDistance2D(from, candidate);
    if (d == metres) {
      return candidate;
    }
    // Moves to the neighbouring double, north when the point is too near and south when it is too
    // far.
    latitude = std::nextafter(latitude, d < metres ? 90.0 : -90.0);
  }
  // Records a failure without stopping, so a caller cannot pass unnoticed with the fallback point.
  ADD_FAILURE() << "no latitude at exactly " << metres << " m";
  return from;
}

class IndoorLocationListCollectionTest : public ::testing::Test {
protected:
  // Declared first, so that members created after it, including those of derived fixtures, already
  // see virtual time.
  helpers::VirtualClock clock{kStart};
  helpers::DiagnosticCapture output;
  IndoorLocationListCollection clusters;
};

TEST_F(IndoorLocationListCollectionTest, HomeClusterRadiusIsTwoMetresInclusive) {
  const IndoorLocation origin = at(0.0);
  struct Case {
    IndoorLocation location;
    std::size_t clusters;
  };
  // Both sides of the limit: at 2.0 m the second estimate joins, at 2.01 m it does not. Either way
  // both estimates are kept.
  for (const Case &c : {Case{exactlyNorth(origin, 2.0), 1}, Case{north(origin, 2.01), 2}}) {
    IndoorLocationListCollection collection;
    collection.addToHomeCluster(origin);
    collection.addToHomeCluster(c.location);
    EXPECT_EQ(collection.size(), c.clusters);
    EXPECT_EQ(collection.totalSize(), 2u);
  }
}

TEST_F(IndoorLocationListCollectionTest, ClosestClusterOnEqualDistancesIsTheLaterOne) {
  double distance = 0;
  EXPECT_EQ(clusters.findListClosestTo(at(0.0), distance), nullptr);
  EXPECT_EQ(distance, 999);

  // Mirrored about the equator, so both distances are bit for bit the same.
  const IndoorLocation middle = at(0.0);
  // Three metres as degrees. The two points are then 6 m apart, beyond the 2 m radius, so they
  // form separate clusters.
  const double offset = 3 / helpers::EARTH_RADIUS_METERS * 180 / M_PI;
  clusters.addToHomeCluster(at(offset));
  clusters.addToHomeCluster(at(-offset));
  ASSERT_EQ(clusters.size(), 2u);
  const IndoorLocationList *closest = clusters.findListClosestTo(middle, distance);
  EXPECT_EQ(closest, &*(clusters.begin() + 1));
  EXPECT_NEAR(distance, 3, 1e-6);

  // From 2.5 m north the first cluster is about 0.5 m away and the second about 5.5 m, so order no
  // longer decides.
  EXPECT_EQ(clusters.findListClosestTo(north(middle, 2.5), distance), &*clusters.begin());
}

TEST_F(IndoorLocationListCollectionTest, AddGivesTheCollectionAgeAndNoSizeLimit) {
  clusters.maxAge = 5;
  // Two items fill this list to its size limit, so the growth to four below shows that the cluster
  // lost that limit.
  IndoorLocationList list(2, 0);
  list.push_back(at(0.0, 0.001, "a"));
  list.push_back(at(0.0, 0.001, "b"));
  clusters.add(list);
  clusters.add(static_cast<const IndoorLocationList *>(nullptr));
  ASSERT_EQ(clusters.size(), 1u);
  const IndoorLocationList &cluster = *clusters.begin();
  EXPECT_EQ(cluster.maxAge, 5);
  EXPECT_EQ(cluster.sizeLimit, 0u);

  clusters.addToHomeCluster(at(0.0, 0.001));
  clusters.addToHomeCluster(at(0.0, 0.001));
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(clusters.begin()->size(), 4u);
}

TEST_F(IndoorLocationListCollectionTest, ClustersThatAgeEmptyAreDropped) {
  clusters.maxAge = 2;
  clusters.addToHomeCluster(at(0.0, 0.001, "old"));
  clock.advance(1.5);
  clusters.addToHomeCluster(at(0.0, 0.005, "young"));
  ASSERT_EQ(clusters.size(), 2u);
  // The first estimate is now 2.5 s old and the second 1 s, on either side of the 2 s limit.
  clock.advance(1);
  EXPECT_EQ(clusters.totalSize(), 1u);
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(clusters.begin()->at(0).description, "young");

  // An empty list taken in is dropped at once.
  clusters.add(IndoorLocationList());
  EXPECT_EQ(clusters.size(), 1u);
}

TEST_F(IndoorLocationListCollectionTest, AddingAListClustersEachItem) {
  IndoorLocationList list;
  // A step of 0.001 degrees is about 111 m here, so 0.002 stands alone, and the last item returns
  // to the first cluster.
  for (double longitude : {0.001, 0.001, 0.002, 0.001}) {
    list.push_back(at(0.0, longitude));
  }
  clusters.addToHomeCluster(list);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters.begin()->size(), 3u);
  EXPECT_EQ((clusters.begin() + 1)->size(), 1u);

  // A collection may re-cluster one of its own clusters.
  clusters.addToHomeCluster(*(clusters.begin() + 1));
  EXPECT_EQ((clusters.begin() + 1)->size(), 2u);
  EXPECT_EQ(clusters.totalSize(), 5u);
}

TEST_F(IndoorLocationListCollectionTest, EraseByPositionAndByAddress) {
  for (double longitude : {0.001, 0.002, 0.003}) {
    clusters.addToHomeCluster(at(0.0, longitude));
  }
  clusters.erase(&*(clusters.begin() + 1));
  ASSERT_EQ(clusters.size(), 2u);
  // The third cluster has moved up into the erased one's place.
  EXPECT_EQ((clusters.begin() + 1)->at(0).longitude, 0.003);

  const IndoorLocationList stranger;
  clusters.erase(&stranger);
  clusters.erase(std::size_t{5});
  EXPECT_EQ(clusters.size(), 2u);
  // A plain 0 would be ambiguous between the index and the pointer overload; the typed value
  // selects the index.
  clusters.erase(std::size_t{0});
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(clusters.begin()->at(0).longitude, 0.003);
}

// A dense cluster of ten estimates at one point, three seconds old, and one stray estimate.
class ScoredClustersTest : public IndoorLocationListCollectionTest {
protected:
  void SetUp() override {
    for (int i = 0; i < 10; ++i) {
      clusters.addToHomeCluster(dense);
    }
    clusters.addToHomeCluster(stray);
    // Three seconds is an age that earns the full age score in computeConfidenceFactor.
    clock.advance(3);
  }

  // Binary fractions, so that the mean of the dense cluster is its point exactly.
  const IndoorLocation dense = at(0.5, 0.5, "dense");
  // 1/128 of a degree east, roughly 870 m, so it cannot join the dense cluster.
  const IndoorLocation stray = at(0.5, 0.5078125, "stray");
};

TEST_F(ScoredClustersTest, BestByFractionOfEstimates) {
  // The shares are 10/11 and 1/11. Ranking by fraction does not look at the location, so an empty
  // one will do.
  const IndoorLocationList *best = clusters.findListBest(ILST_BY_FRACTION, IndoorLocation(None));
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best, &*clusters.begin());
}

TEST_F(ScoredClustersTest, BestByConfidenceNeedsAtLeastPointEight) {
  // Near the dense cluster it scores 0.82; 20 m away it loses the distance score and falls to 0.72.
  const IndoorLocationList *best = clusters.findListBest(ILST_BY_CONFIDENCE, dense);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best, &*clusters.begin());
  EXPECT_NEAR(best->confidenceFactor, 0.82f, 1e-6);

  EXPECT_EQ(clusters.findListBest(ILST_BY_CONFIDENCE, north(dense, 20)), nullptr);
  EXPECT_EQ(IndoorLocationListCollection().findListBest(ILST_BY_FRACTION, dense), nullptr);
}

TEST_F(ScoredClustersTest, GoodAndBadCentres) {
  IndoorLocationList good;
  IndoorLocationList bad;
  IndoorLocationListCollection::addToGoodBadByConfidence(clusters, good, bad, dense, false);
  ASSERT_EQ(good.size(), 1u);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(good.at(0).longitude, dense.longitude);
  // The score is written with six decimals.
  EXPECT_EQ(good.at(0).description, "0.820000");
  EXPECT_EQ(bad.at(0).longitude, stray.longitude);
}

TEST_F(ScoredClustersTest, CentresOfTheClusters) {
  const IndoorLocationList centers = clusters.findCenters(dense);
  ASSERT_EQ(centers.size(), 2u);
  EXPECT_EQ(centers.at(0).longitude, dense.longitude);
  EXPECT_EQ(centers.at(1).longitude, stray.longitude);
  EXPECT_EQ(centers.at(0).description, "");

  const IndoorLocation center = clusters.findCenter(dense);
  // Cluster centres are averaged without weights, so the stray counts as much as the ten dense
  // estimates.
  EXPECT_DOUBLE_EQ(center.longitude, (dense.longitude + stray.longitude) / 2);
  EXPECT_EQ(center.floorId, 3);
  EXPECT_EQ(center.description, "");
  // The mean is stamped with the current time, not with that of its estimates.
  EXPECT_EQ(center.timestamp, kStart + 3);
  EXPECT_FLOAT_EQ(center.confidenceFactor,
                  (clusters.begin()->confidenceFactor + (clusters.begin() + 1)->confidenceFactor) / 2);

  EXPECT_FALSE(IndoorLocationListCollection().findCenter(dense).isValid());
}

TEST_F(ScoredClustersTest, LogDescribesEachCluster) {
  // Discards what earlier calls may have printed, since the next check needs the log at the very
  // start.
  output.clear();
  clusters.log(dense);
  const std::string text = output.text();
  // Searching backwards from position 0 can only match there, which makes this a prefix test. It
  // stops before the heading's value, as the bearing between two coinciding points is not part of
  // the check.
  EXPECT_EQ(text.rfind("lists[0], age=0:03.000, size=10, stdDev=0, distance=0, heading=", 0), 0u) << text;
  // 10/11 to six significant digits, followed directly by the cluster's own item lines.
  EXPECT_NE(text.find(", fractionOfPoints=0.909091\nlocation[0]["), std::string::npos) << text;
  EXPECT_NE(text.find("lists[1], age=0:03.000, size=1,"), std::string::npos) << text;
}

} // namespace
} // namespace algorithm::graph
