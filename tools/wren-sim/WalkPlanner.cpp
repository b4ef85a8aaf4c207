/*
 * Plans a walk as a fixed sequence of required events followed by random filling up to the wanted
 * length. planWalk decides what happens, and Planner turns each decision into legs of a WalkPlan
 * while tracking the level, the node and the estimated time. Random choices come from one noise
 * stream set by the seed and the walk number, so adding, removing or moving a draw changes
 * everything drawn after it. start must come before any movement, because it sets the node that
 * the first path leaves from.
 */
#include "WalkPlanner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "SimVenue.h"
#include "wrentest/SeededNoise.h"

namespace algorithm::sim {
namespace {

constexpr int kHall = 9;
constexpr int kEast = 4;
constexpr int kStairs = 12;
constexpr int kLift = 13;
constexpr double kStairsSeconds = 8.0;
constexpr double kLiftSecondsPerLevel = 3.0;
constexpr double kLiftDoorSeconds = 5.0;

// Nodes on the way from one node to another of the same floor (the first excluded), shortest first.
std::vector<std::int64_t> shortestPath(const SimVenue &venue, std::int64_t from, std::int64_t to) {
  // Dijkstra's search with a plain list as its queue. With edges A-B 3, B-C 4 and A-C 9, C is
  // first reached at 9 and then lowered to 7 through B, so the path from A is B, C.
  std::map<std::int64_t, double> distance{{from, 0.0}};
  std::map<std::int64_t, std::int64_t> previous;
  std::vector<std::int64_t> open{from};
  while (!open.empty()) {
    const auto nearest = std::min_element(open.begin(), open.end(), [&](std::int64_t a, std::int64_t b) {
      // Equal distances go to the smaller id, which keeps the route the same on each run. Every
      // open node already has a distance, so the lookup adds no entries.
      return distance[a] < distance[b] || (distance[a] == distance[b] && a < b);
    });
    const std::int64_t at = *nearest;
    open.erase(nearest);
    if (at == to) {
      break;
    }
    for (const wrentest::VenueEdge &edge : venue.edges()) {
      if (edge.startNodeId != at && edge.endNodeId != at) {
        continue;
      }
      // Edges can be walked in both directions, so the next node is whichever end is not the
      // current one.
      const std::int64_t next = edge.startNodeId == at ? edge.endNodeId : edge.startNodeId;
      const double through = distance[at] + edge.length;
      const auto known = distance.find(next);
      if (known == distance.end() || through < known->second) {
        // A node joins the open list on its first sighting only. A shorter way found later just
        // lowers its distance.
        if (known == distance.end()) {
          open.push_back(next);
        }
        distance[next] = through;
        previous[next] = at;
      }
    }
  }
  std::vector<std::int64_t> path;
  // Walks back from the target. If the target was never reached, at() throws std::out_of_range; if
  // both nodes are the same, the path stays empty.
  for (std::int64_t at = to; at != from; at = previous.at(at)) {
    path.push_back(at);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

class Planner {
public:
  Planner(const SimVenue &venue, std::uint64_t seed, int walk, double walkingSpeed)
      : venue_(venue), noise_(wrentest::noiseStream(seed, 100 + static_cast<std::uint64_t>(walk))),
        speed_(walkingSpeed) {}

  // Both ends are included, given a uniform() in [0, 1): for pick(1, 8), a draw of 0.5 gives 5 and
  // 0.99 gives 8.
  int pick(int low, int high) { return low + static_cast<int>(noise_.uniform() * (high - low + 1)); }
  double uniform(double low, double high) { return noise_.uniform(low, high); }

  void start(int level, int k) {
    level_ = level;
    at_ = SimVenue::nodeId(level, k);
    plan_.startAt(at_);
  }
  void walkTo(int k) {
    const std::int64_t target = SimVenue::nodeId(level_, k);
    if (target == at_) {
      return;
    }
    for (const std::int64_t node : shortestPath(venue_, at_, target)) {
      const wrentest::VenueNode &a = venue_.node(at_);
      const wrentest::VenueNode &b = venue_.node(node);
      // Straight-line distance over speed, so 3.5 m at 1.3 m/s adds about 2.7 s. Turning adds
      // nothing to this estimate.
      seconds_ += std::hypot(b.point.x - a.point.x, b.point.y - a.point.y) / speed_;
      plan_.walkTo(node);
      at_ = node;
    }
  }
  void stand(double seconds) {
    plan_.stand(seconds);
    seconds_ += seconds;
  }
  void stairsTo(int level) {
    walkTo(kStairs);
    // The time is worked out from the old level, before changeFloor replaces it. One level takes 8
    // s.
    changeFloor(level, kStairs, kStairsSeconds * std::abs(level - level_), false);
  }
  void liftTo(int level) {
    walkTo(kLift);
    // From level 1 to level 3 this is 5 + 3 * 2 = 11 s.
    changeFloor(level, kLift, kLiftDoorSeconds + kLiftSecondsPerLevel * std::abs(level - level_), true);
  }
  int level() const { return level_; }
  double seconds() const { return seconds_; }
  const wrentest::WalkPlan &plan() const { return plan_; }

private:
  // Updates plan, time, level and node together, so the next walkTo looks up its node on the new
  // level.
  void changeFloor(int level, int k, double seconds, bool lift) {
    const std::int64_t target = SimVenue::nodeId(level, k);
    if (lift) {
      plan_.takeLift(target, seconds);
    } else {
      plan_.takeStairs(target, seconds);
    }
    seconds_ += seconds;
    level_ = level;
    at_ = target;
  }

  const SimVenue &venue_;
  wrentest::SeededNoise noise_;
  double speed_;
  wrentest::WalkPlan plan_;
  int level_ = 1;
  std::int64_t at_ = 0;
  double seconds_ = 0;
};

} // namespace

wrentest::WalkPlan planWalk(const SimVenue &venue, std::uint64_t seed, int walk, double duration,
                            double walkingSpeed) {
  Planner planner(venue, seed, walk, walkingSpeed);
  // Nodes 1 to 8 leave out the hall node, so reaching the hall takes some walking.
  planner.start(planner.pick(1, SimVenue::kFloors), planner.pick(1, 8));
  planner.stand(planner.uniform(2.0, 4.0));
  auto acrossTheHall = [&] {
    planner.walkTo(kHall);
    planner.stand(planner.uniform(3.0, 6.0));
  };
  auto alongTheEastCorridor = [&] {
    const bool northward = planner.pick(0, 1) == 1;
    planner.walkTo(northward ? 3 : 5);
    planner.walkTo(northward ? 5 : 3);
  };
  if (planner.pick(0, 1) == 0) {
    acrossTheHall();
    alongTheEastCorridor();
  } else {
    alongTheEastCorridor();
    acrossTheHall();
  }
  const int level = planner.level();
  // Moves exactly one level: down from the top, up from the bottom, and by a coin flip in between.
  // Only the coin flip uses a draw.
  planner.stairsTo(level == SimVenue::kFloors ? level - 1
                                              : (level == 1 ? 2 : level + (planner.pick(0, 1) ? 1 : -1)));
  // Picks evenly among the other levels by skipping the current one. On level 2 of 3, a draw of 1
  // stays 1 and a draw of 2 becomes 3.
  int other = planner.pick(1, SimVenue::kFloors - 1);
  if (other >= planner.level()) {
    ++other;
  }
  planner.liftTo(other);
  // Pass the planned length with some margin: the walk is cut at its duration.
  while (planner.seconds() < duration + 5.0) {
    // Nodes 12 and 13 are left out, so the level no longer changes here. Picking the current node
    // adds no time, and the loop simply draws again.
    planner.walkTo(planner.pick(1, 11));
    if (planner.pick(0, 2) == 0) {
      planner.stand(planner.uniform(2.0, 8.0));
    }
  }
  return planner.plan();
}

} // namespace algorithm::sim
