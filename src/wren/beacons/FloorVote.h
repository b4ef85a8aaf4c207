#pragma once

#include <string>

#include "wren/beacons/FloorList.h"

namespace algorithm {

// The audit's floor vote over per-floor chirp statistics: one rule takes a lone floor, sixteen named
// rules each compare the best floor of one ranking with its runner-up; the vote stands only when no
// two firing rules disagree. The record of the last vote stays until the next one starts; its
// entries point into the list voted on, so whoever empties that list drops them too.
class FloorVote {
public:
  // Votes over `floors`; a floor needs `beaconsRequiredForFloor` chirps to win a rule. The chosen
  // entry, or null when no rule fired or two disagreed.
  beacons::FloorEntry *getFloorFromData(beacons::FloorList &floors, int beaconsRequiredForFloor);

  // Both entries given and the best has enough chirps.
  static bool bestPassesBasicTests(const beacons::FloorEntry *best, const beacons::FloorEntry *second,
                                   int beaconsRequiredForFloor);
  // Records one firing rule: it agrees when nothing was chosen yet or it chose the same entry.
  void passedAllTests(beacons::FloorEntry *best, beacons::FloorEntry *second, const std::string &name);
  void reset();

  beacons::FloorEntry *chosen = nullptr;
  beacons::FloorEntry *notChosen = nullptr; // the runner-up of the rule that chose
  std::string testName;                     // the last rule that agreed
  int conflicts = 0;
  int agreeing = 0;
};

} // namespace algorithm
