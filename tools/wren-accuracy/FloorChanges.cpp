#include "wren-accuracy/FloorChanges.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "wren-accuracy/TruthMatch.h"

namespace accuracy {
namespace {

struct TruthChange {
  double time;
  std::int64_t toFloor;
  bool claimed = false;
};

std::vector<TruthChange> truthChanges(const std::vector<TruthSample> &truth) {
  std::vector<TruthChange> changes;
  for (std::size_t i = 1; i < truth.size(); ++i) {
    if (truth[i].floorId != truth[i - 1].floorId) {
      changes.push_back({truth[i].time, truth[i].floorId});
    }
  }
  return changes;
}

// Claims the nearest unclaimed change to the floor within the window; false when there is none.
bool claimChange(std::vector<TruthChange> &changes, double time, std::int64_t floorId, double window) {
  TruthChange *nearest = nullptr;
  for (TruthChange &change : changes) {
    const double distance = std::fabs(change.time - time);
    if (!change.claimed && change.toFloor == floorId && distance <= window &&
        (nearest == nullptr || distance < std::fabs(nearest->time - time))) {
      nearest = &change;
    }
  }
  if (nearest == nullptr) {
    return false;
  }
  nearest->claimed = true;
  return true;
}

} // namespace

int countFalseFloorChanges(const std::vector<TruthSample> &truth, const std::vector<BlueDot> &dots,
                           double windowSeconds) {
  if (truth.empty()) {
    return 0;
  }
  std::vector<TruthChange> changes = truthChanges(truth);
  int falseChanges = 0;
  const BlueDot *previous = nullptr;
  for (const BlueDot &dot : dots) {
    if (!dot.valid) {
      continue;
    }
    if (previous != nullptr && dot.floorId != previous->floorId) {
      const bool withUser = truthAt(truth, dot.time).floorId == dot.floorId;
      // A change with the user still claims the user's change, so that it cannot excuse a later bounce.
      const bool claimed = claimChange(changes, dot.time, dot.floorId, windowSeconds);
      if (!withUser && !claimed) {
        ++falseChanges;
      }
    }
    previous = &dot;
  }
  return falseChanges;
}

} // namespace accuracy
