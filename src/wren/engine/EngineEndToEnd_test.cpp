// The whole engine on the synthetic venue: Beryl and Audit configured as the SDK bridge configures
// them, every 0.5 s one chirp batch with the motion and compass samples since the last tick, then
// one cook and run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "wren/engine/Algorithm.h"
#include "wren/graph/Graph.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"
#include "wrentest/BridgeSettings.h"
#include "wrentest/SyntheticVenue.h"
#include "wrentest/SyntheticWalk.h"

namespace algorithm {
namespace {

using graph::IndoorLocation;
using namespace settings;
using wrentest::SyntheticVenue;
using wrentest::SyntheticWalk;
using wrentest::WalkPlan;

// One blue dot as the host saw it, with the truth of the tick it came in.
struct SeenDot {
  // Taken from the host's time_, which play sets before each cook and run, so it is the tick's
  // time on the virtual clock.
  double time;
  IndoorLocation dot;
  wrentest::GroundTruth truth;
};

// A host of one engine over the synthetic venue. Like the SDK bridge it feeds the fingerprint
// reference of a new floor from inside the blue-dot callback.
class EngineHost : public AlgorithmListener {
public:
  // The settings are filled in before the graph and beacons are loaded, because both are handed
  // pointers into settings_. The beacon list and the first floor reference are fed here, before
  // play can run the engine for the first time.
  explicit EngineHost(const SyntheticVenue &venue) : venue_(venue), graph_(&settings_) {
    wrentest::applyBridgeSettings(settings_, venue_);
    venue_.loadGraph(graph_);
    beacons_ = venue_.loadBeacons(&settings_.BeaconFamilies);
    algorithm_ = std::make_unique<Algorithm>(&graph_, this, &settings_);
    algorithm_->feedData(FeedWithBeaconList, &beacons_.list);
    feedFloor(wrentest::SyntheticVenue::kLowerFloorId);
  }
  // The engine goes first, while the host and all its members still exist. Left to member order,
  // dots_ and truth_ would be destroyed before algorithm_, and a callback during the engine's
  // teardown would write to dead objects.
  ~EngineHost() { algorithm_.reset(); }

  // Each feed is delivered with the clock at that feed's own time, and the clock moves on to the
  // tick's time only for the cook and run. Feeding everything at tick time would lose the spacing
  // between samples.
  void play(const SyntheticWalk &walk, helpers::VirtualClock &clock) {
    for (const wrentest::Tick &tick : walk.ticks()) {
      for (const wrentest::FeedEvent &feed : tick.feeds) {
        clock.set(feed.time);
        algorithm_->feedData(feed.type, feed.payload);
      }
      clock.set(tick.time);
      // truth_ and time_ have to be set before runAlgorithm, because the callbacks it makes read
      // them to pair each dot with its truth.
      truth_ = tick.truth;
      time_ = tick.time;
      algorithm_->cookAlgorithmInput();
      algorithm_->runAlgorithm();
    }
  }

  const std::vector<SeenDot> &dots() const { return dots_; }
  Algorithm &engine() { return *algorithm_; }
  Settings &settings() { return settings_; }
  int floorFeeds() const { return floorFeeds_; }
  int coverageEntered() const { return coverageEntered_; }

  void onBluedotPositionUpdate(const IndoorLocation &location) override {
    // Invalid dots are recorded too: the tests check what the host sees before the first location
    // is found.
    dots_.push_back({time_, location, truth_});
    // Setting the variable to any value, even an empty one, turns the trace on. Times are printed
    // relative to the fixture's start of 1.7e9, so 1700000012.5 shows as 12.5.
    if (std::getenv("WREN_E2E_TRACE") != nullptr) {
      std::printf("%.1f blue err=%.2f truth=(%.1f,%.1f) %s\n", time_ - 1.7e9,
                  location.distanceFrom2D(truth_.location), truth_.point.x, truth_.point.y,
                  location.description.c_str());
    }
    // A floorId of -1 means no floor yet and feeds nothing. lastFloor_ is updated before the feed,
    // so a nested callback for the same floor would not feed it again.
    if (location.floorId != -1 && location.floorId != lastFloor_) {
      lastFloor_ = location.floorId;
      feedFloor(location.floorId);
    }
  }
  void onCompassUpdate(double) override {}
  void onDestinationNodeChanged(std::int64_t, double) override {}
  void onSendError(const AlgorithmError &) override {}
  void onBeaconCoverageAreaStateChange(BeaconCoverageAreaStateType state) override {
    // Only entries are counted; other state changes leave the counter alone.
    coverageEntered_ += state == BCA_ENTERED ? 1 : 0;
  }
  void onRawEstimatePositionUpdate(const IndoorLocation &location) override {
    if (std::getenv("WREN_E2E_TRACE") != nullptr && location.isValid()) {
      const wrentest::LocalPoint at = venue_.pointOf(location, 1);
      std::printf("  orange err=%.2f conf=%.2f at=(%.1f,%.1f) %s\n", location.distanceFrom2D(truth_.location),
                  location.confidenceFactor, at.x, at.y, location.description.c_str());
    }
  }
  void onEstimatedEdgePositionsUpdate(const EstimatedEdgePositionList *positions) override {
    if (std::getenv("WREN_E2E_TRACE") != nullptr) {
      std::printf("  green n=%zu", positions->size());
      for (const auto &p : *positions) {
        std::printf(" [e%ld s%d end%d h%.0f %.6f,%.6f]", (long)p->edge->id, p->strikes, p->atEnd,
                    p->headingOfTravel, p->here.latitude, p->here.longitude);
      }
      std::printf(" compass=%.1f\n", settings_.algoCompassData.compassHeadingCooked);
    }
    for (const auto &position : *positions) {
      // In a callback this assertion ends only the callback, not the test, but that is enough to
      // keep the lines below from following a null edge.
      ASSERT_NE(position->edge, nullptr);
      // A green dot lies on its edge: no farther from the edge's line than a rounding error.
      const double along = position->here.distanceFrom2D(position->edge->startNode->getLocation()) +
                           position->here.distanceFrom2D(position->edge->endNode->getLocation());
      // The distances to the two ends add up to the edge's length only for a point between them.
      // On a 10 m edge, a dot 3 m along gives 3 + 7 = 10, while one 1 m to the side of the middle
      // gives about 10.2 and fails.
      EXPECT_NEAR(along, position->edge->length, 0.05);
    }
  }
  void onGreenDotPositionsUpdate(const graph::IndoorLocationList &) override {}
  void onRedDotPositionsUpdate(const graph::IndoorLocationList &dots) override {
    if (std::getenv("WREN_E2E_TRACE") != nullptr) {
      std::printf("  red n=%zu", dots.size());
      for (const auto &dot : dots) {
        const wrentest::LocalPoint at = venue_.pointOf(dot, 1);
        std::printf(" (%.1f,%.1f s%.1f)", at.x, at.y, dot.score);
      }
      std::printf("\n");
    }
  }
  void onColorDotPositionUpdate(const DebugDot &) override {}
  void onStrayedTooFarFromRoute() override {}
  void onSendLogString(const std::string &) override {}
  void onFloorDiagInfo(std::int64_t, const beacons::BeaconList *, const graph::EdgeList *) override {}

private:
  // The engine gets a plain pointer while reference_ keeps ownership, so the floor data must live
  // in a member and not in a local of this method.
  void feedFloor(std::int64_t floorId) {
    reference_ = std::make_unique<beacons::FingerprintFloorData>(venue_.referenceByText(floorId));
    algorithm_->feedData(FeedWithBeaconFloor, reference_.get());
    ++floorFeeds_;
  }

  // Held by reference, so the venue must outlive the host; in these tests it belongs to the
  // fixture.
  const SyntheticVenue &venue_;
  // Must stay declared ahead of graph_, whose constructor takes its address.
  Settings settings_;
  graph::Graph graph_;
  helpers::ParsedBeacons beacons_;
  std::unique_ptr<beacons::FingerprintFloorData> reference_;
  std::unique_ptr<Algorithm> algorithm_;
  std::vector<SeenDot> dots_;
  wrentest::GroundTruth truth_;
  double time_ = 0.0;
  // Starts at no floor, so the first located dot feeds its floor even when the constructor has
  // already fed the same one.
  std::int64_t lastFloor_ = -1;
  int floorFeeds_ = 0;
  int coverageEntered_ = 0;
};

class EngineEndToEndTest : public ::testing::Test {
protected:
  // Silences diagnostics for the test and keeps the earlier stream, which TearDown puts back so
  // that other tests are unaffected.
  void SetUp() override { previousSink = helpers::setDiagnosticStream(nullptr); }
  void TearDown() override { helpers::setDiagnosticStream(previousSink); }

  helpers::VirtualClock clock{1.7e9};
  SyntheticVenue venue;
  std::ostream *previousSink = nullptr;
};

// Skips the empty locations reported before the engine has found the user; the result is empty if
// no dot was ever valid.
std::optional<SeenDot> firstValid(const std::vector<SeenDot> &dots) {
  for (const SeenDot &seen : dots) {
    if (seen.dot.isValid()) {
      return seen;
    }
  }
  return std::nullopt;
}

TEST_F(EngineEndToEndTest, StandingAtASurveyedPointLocatesTheUserWithinTenSeconds) {
  const std::size_t point = 30;
  const SyntheticWalk walk(venue,
                           WalkPlan().startAtSurveyPoint(SyntheticVenue::kLowerFloorId, point).stand(30.0));
  EngineHost host(venue);
  host.play(walk, clock);
  ASSERT_FALSE(host.dots().empty());
  // Before anything is located the blue dot is an empty location without a floor.
  EXPECT_FALSE(host.dots().front().dot.isValid());
  EXPECT_EQ(host.dots().front().dot.floorId, -1);
  // Exactly one entry: standing still must not make the coverage state flip out and in again.
  EXPECT_EQ(host.coverageEntered(), 1);
  const std::optional<SeenDot> first = firstValid(host.dots());
  ASSERT_TRUE(first.has_value());
  // Measured from the start of the walk, not from the first dot, so the ticks with invalid dots
  // count against the ten seconds.
  EXPECT_LE(first->time - walk.startTime(), 10.0);
  EXPECT_EQ(first->dot.floorId, SyntheticVenue::kLowerFloorId);
  const SeenDot &last = host.dots().back();
  EXPECT_LT(last.dot.distanceFrom2D(last.truth.location), 3.0);
}

TEST_F(EngineEndToEndTest, WalkingTheCorridorTheBlueDotFollowsAndTurnsAtTheNodes) {
  const SyntheticWalk walk(venue,
                           WalkPlan().startAt(11).stand(10.0).walkTo(12).walkTo(13).walkTo(14).walkTo(15));
  EngineHost host(venue);
  host.play(walk, clock);
  const std::optional<SeenDot> first = firstValid(host.dots());
  ASSERT_TRUE(first.has_value());
  double worst = 0.0;
  int counted = 0;
  for (const SeenDot &seen : host.dots()) {
    // The first 5 s after the first valid dot are left out as settling time, and invalid dots have
    // no error to measure.
    if (seen.time < first->time + 5.0 || !seen.dot.isValid()) {
      continue;
    }
    worst = std::max(worst, seen.dot.distanceFrom2D(seen.truth.location));
    if (std::getenv("WREN_E2E_TRACE") != nullptr) {
      std::printf("%.1f err=%.2f truth=(%.1f,%.1f) walking=%d dot=%s\n", seen.time - first->time,
                  seen.dot.distanceFrom2D(seen.truth.location), seen.truth.point.x, seen.truth.point.y,
                  seen.truth.walking, seen.dot.description.c_str());
    }
    ++counted;
  }
  // Keeps the next check from passing on nothing: worst starts at 0.0 and would be below 5 m even
  // if no dot had been judged.
  EXPECT_GT(counted, 100);
  EXPECT_LT(worst, 5.0);
  // The walk ends at the stairs, two turns from the start: the last dot is near there.
  const SeenDot &last = host.dots().back();
  EXPECT_LT(last.dot.distanceFrom2D(venue.locationOf(venue.node(15).point)), 5.0);
}

TEST_F(EngineEndToEndTest, TakingTheStairsChangesTheFloorByTheAuditsVote) {
  const SyntheticWalk walk(
      venue, WalkPlan().startAt(14).stand(10.0).walkTo(15).takeStairs(21).walkTo(22).stand(10.0));
  EngineHost host(venue);
  host.play(walk, clock);
  ASSERT_FALSE(host.dots().empty());
  // The floor change must show both in the dot given to the host and in the current floor kept in
  // the shared settings.
  EXPECT_EQ(host.dots().back().dot.floorId, SyntheticVenue::kUpperFloorId);
  EXPECT_EQ(host.settings().algoCurrentFloorId, SyntheticVenue::kUpperFloorId);
  // One feed comes from the constructor, so at least one more must have come from the blue-dot
  // callback.
  EXPECT_GE(host.floorFeeds(), 2);
  EXPECT_LT(host.dots().back().dot.distanceFrom2D(host.dots().back().truth.location), 5.0);
}

// The same inputs give the same blue dots, bit for bit, one engine after the other and side by side.
TEST_F(EngineEndToEndTest, SameInputsGiveIdenticalBlueDots) {
  const WalkPlan plan = WalkPlan().startAt(11).stand(6.0).walkTo(12).walkTo(13);
  // Resets the shared clock and builds a new walk and host each time, so the venue and the plan
  // are all that two runs have in common.
  const auto run = [&] {
    clock.set(1.7e9);
    const SyntheticWalk walk(venue, plan);
    EngineHost host(venue);
    host.play(walk, clock);
    // The lambda's deduced return type drops the reference, so the dots are copied out before the
    // host is destroyed.
    return host.dots();
  };
  const std::vector<SeenDot> first = run();
  const std::vector<SeenDot> second = run();
  // Has to stop the test on a mismatch, since the loop indexes both lists by the length of the
  // first.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].dot.toStringLog(), second[i].dot.toStringLog()) << i;
    // EXPECT_EQ on doubles compares exactly, with no tolerance, so a difference too small for the
    // log text still fails.
    EXPECT_EQ(first[i].dot.latitude, second[i].dot.latitude) << i;
    EXPECT_EQ(first[i].dot.longitude, second[i].dot.longitude) << i;
  }

  // Side by side: two engines fed the same ticks in turn.
  clock.set(1.7e9);
  const SyntheticWalk walkA(venue, plan);
  const SyntheticWalk walkB(venue, plan);
  EngineHost a(venue);
  EngineHost b(venue);
  for (std::size_t t = 0; t < walkA.ticks().size(); ++t) {
    // The pairs hold pointers, so the loop copies no host. Taking turns within each tick would
    // expose state shared between the engines, which two runs in sequence could miss.
    for (auto [host, walk] : {std::pair{&a, &walkA}, std::pair{&b, &walkB}}) {
      const wrentest::Tick &tick = walk->ticks()[t];
      for (const wrentest::FeedEvent &feed : tick.feeds) {
        // Both engines share one clock, so it is set again for every feed; the second engine's
        // turn begins after the first has already moved it to the tick's time.
        clock.set(feed.time);
        // This bypasses play, so truth_ and time_ keep their initial values and only the dot of
        // each record can be compared below.
        host->engine().feedData(feed.type, feed.payload);
      }
      clock.set(tick.time);
      host->engine().cookAlgorithmInput();
      host->engine().runAlgorithm();
    }
  }
  ASSERT_EQ(a.dots().size(), first.size());
  ASSERT_EQ(b.dots().size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(a.dots()[i].dot.latitude, first[i].dot.latitude) << i;
    EXPECT_EQ(b.dots()[i].dot.latitude, first[i].dot.latitude) << i;
    EXPECT_EQ(b.dots()[i].dot.longitude, first[i].dot.longitude) << i;
  }
}

} // namespace
} // namespace algorithm
