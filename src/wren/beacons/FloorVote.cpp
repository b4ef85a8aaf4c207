/*
 * Chooses a floor by letting a fixed series of rules vote on per-floor statistics. One pass over
 * the floors fills four rankings, by maximum, mean, chirps and distinct beacons, each keeping its
 * best and runner-up. A rule takes the two floors of one ranking, and when its condition holds it
 * reports them to passedAllTests, which counts agreement or conflict with the first choice. Only
 * after the last rule does a conflict withdraw the choice. Rankings and results point into the
 * caller's list, which must not change meanwhile.
 */
#include "wren/beacons/FloorVote.h"

#include <cmath>

namespace algorithm {

using beacons::FloorEntry;

namespace {

// A ranking's best and runner-up: a value strictly above the best takes the lead (the old best
// becomes the runner-up), else one strictly above the runner-up takes second place. Earlier floors
// win ties.
struct Ranking {
  // The same value an untouched entry has as its maximum; since the comparisons are strict, such
  // an entry takes no place in that ranking.
  double bestValue = -999.0;
  double secondValue = -999.0;
  FloorEntry *best = nullptr;
  FloorEntry *second = nullptr;

  // Offering 5, 9 and 7 leaves 9 as best and 7 as runner-up: 9 pushes 5 down, then 7 replaces it.
  // A floor that ties with the best can still become runner-up.
  void offer(FloorEntry &entry, double value) {
    if (value > bestValue) {
      second = best;
      secondValue = bestValue;
      best = &entry;
      bestValue = value;
    } else if (value > secondValue) {
      second = &entry;
      secondValue = value;
    }
  }
};

double beaconsOf(const FloorEntry *entry) { return static_cast<double>(entry->beaconCount()); }
double chirpsOf(const FloorEntry *entry) { return static_cast<double>(entry->chirps); }

// The line-fit factor of the chirp rules: computed in double from the single-precision difference,
// kept in single precision.
float lineFit(float difference, double offset) {
  // The wider the signal gap, the fewer chirps are needed: with offset 2.8 the factor falls from
  // about 2.46 at 4 dB to about 1.62 at 14 dB.
  return static_cast<float>(-0.0843 * static_cast<double>(difference) + offset);
}

bool passesLineFit(float difference, double offset, const FloorEntry *best, const FloorEntry *second) {
  // Written as a negated range so that a NaN difference is rejected too.
  if (!(difference >= 4.0f && difference <= 14.0f)) {
    return false;
  }
  const float f = lineFit(difference, offset);
  // The 1.1 floor matters only for offset 1.9, where it cuts off differences above about 9.49;
  // with 2.8 the factor stays above it over the whole range.
  return static_cast<double>(f) > 1.1 &&
         static_cast<float>(best->chirps) > f * static_cast<float>(second->chirps);
}

} // namespace

void FloorVote::reset() {
  chosen = nullptr;
  notChosen = nullptr;
  testName.clear();
  conflicts = 0;
  agreeing = 0;
}

bool FloorVote::bestPassesBasicTests(const FloorEntry *best, const FloorEntry *second,
                                     int beaconsRequiredForFloor) {
  return best != nullptr && second != nullptr && best->chirps >= beaconsRequiredForFloor;
}

void FloorVote::passedAllTests(FloorEntry *best, FloorEntry *second, const std::string &name) {
  // Entries are compared by address, which works because the rankings all point into one list. A
  // later agreeing rule overwrites the runner-up and the name; a conflicting one leaves both as
  // they were.
  if (chosen == nullptr || chosen == best) {
    ++agreeing;
    chosen = best;
    notChosen = second;
    testName = name;
  } else {
    ++conflicts;
  }
}

FloorEntry *FloorVote::getFloorFromData(beacons::FloorList &floors, int beaconsRequiredForFloor) {
  reset();
  Ranking m; // maxRssi
  Ranking a; // meanRssi, a floor heard through a single beacon ranked 10 dB lower
  Ranking c; // chirps
  Ranking b; // distinct beacons
  for (FloorEntry &entry : floors) {
    m.offer(entry, entry.maxRssi);
    // The 10 dB affect the ranking only, while the rules read the plain meanRssi. A single-beacon
    // floor at -65 ranks as -75, behind a two-beacon floor at -74, so the runner-up can have the
    // higher mean.
    a.offer(entry, entry.beaconCount() < 2 ? entry.meanRssi - 10.0f : entry.meanRssi);
    c.offer(entry, chirpsOf(&entry));
    b.offer(entry, beaconsOf(&entry));
  }
  // Also true for an empty list, where all four are null; the basic tests then keep the rules from
  // firing.
  const bool allAgree = m.best == a.best && m.best == c.best && m.best == b.best;

  // No runner-up by chirps means a single floor. The rules below all need a runner-up, so this is
  // then the only vote.
  if (c.second == nullptr && c.best != nullptr && c.best->chirps >= beaconsRequiredForFloor) {
    ++agreeing;
    chosen = c.best;
    notChosen = nullptr;
    testName = "(Glad) - all chirps on one floor; easy!";
  }

  // The basic tests come first because the conditions dereference both entries without checking
  // them. The order of the calls below matters as well: the first rule to fire fixes the choice,
  // and the last to agree gives the name.
  const auto rule = [&](const Ranking &ranking, const char *name, auto condition) {
    if (bestPassesBasicTests(ranking.best, ranking.second, beaconsRequiredForFloor) &&
        condition(ranking.best, ranking.second)) {
      passedAllTests(ranking.best, ranking.second, name);
    }
  };
  // Sums with 12.3, 15.0 and 16.0 and every product with a count are double; the other sums and
  // differences single precision.
  rule(m, "(Fish) - strongest MaxRssi+14",
       [](const FloorEntry *m1, const FloorEntry *m2) { return m1->maxRssi >= m2->maxRssi + 14.0f; });
  rule(a, "(Thump) - strongest MeanRssi+12.3", [](const FloorEntry *a1, const FloorEntry *a2) {
    return static_cast<double>(a1->meanRssi) >= static_cast<double>(a2->meanRssi) + 12.3;
  });
  rule(c, "(Chuckle) - highest ChirpCount*2.15",
       [](const FloorEntry *c1, const FloorEntry *c2) { return chirpsOf(c1) >= chirpsOf(c2) * 2.15; });
  // Exactly double is not enough: 4 beacons against 2 fail, as 4 < 4.02, while 5 pass.
  rule(b, "(Snake) - highest BeaconCount*2.01",
       [](const FloorEntry *b1, const FloorEntry *b2) { return beaconsOf(b1) >= beaconsOf(b2) * 2.01; });
  // The floors are picked by maximum but compared by mean, so the leader here need not have the
  // highest mean.
  rule(m, "(Wiggle) - strongest MaxRssi's rssiMean+15.0", [](const FloorEntry *m1, const FloorEntry *m2) {
    return static_cast<double>(m1->meanRssi) >= static_cast<double>(m2->meanRssi) + 15.0;
  });
  rule(a, "(Durian) - strongest MeanRssi's rssiMax+16.0", [](const FloorEntry *a1, const FloorEntry *a2) {
    return static_cast<double>(a1->maxRssi) >= static_cast<double>(a2->maxRssi) + 16.0;
  });
  rule(m, "(Zoom) - strongest MaxRssi's mean+6 and chirps*1.58",
       [](const FloorEntry *m1, const FloorEntry *m2) {
         return m1->meanRssi >= m2->meanRssi + 6.0f && chirpsOf(m1) > chirpsOf(m2) * 1.58;
       });
  rule(m, "(Whiz) - more chirps than lineFit for rssiMax", [](const FloorEntry *m1, const FloorEntry *m2) {
    return passesLineFit(m1->maxRssi - m2->maxRssi, 2.8, m1, m2);
  });
  rule(a, "(Snuggle) - more chirps than lineFit for rssiMean",
       [](const FloorEntry *a1, const FloorEntry *a2) {
         return passesLineFit(a1->meanRssi - a2->meanRssi, 1.9, a1, a2);
       });
  rule(m, "(Gumdrop) - strongest MaxRssi+8 and chirps*1.35 and beaconCount*1.25",
       [](const FloorEntry *m1, const FloorEntry *m2) {
         return m1->maxRssi >= m2->maxRssi + 8.0f && chirpsOf(m1) > chirpsOf(m2) * 1.35 &&
                beaconsOf(m1) > beaconsOf(m2) * 1.25;
       });
  rule(m, "(Plop) - strongest MaxRssi's beacons*1.70 and chirps*1.70",
       [](const FloorEntry *m1, const FloorEntry *m2) {
         return beaconsOf(m1) > beaconsOf(m2) * 1.7 && chirpsOf(m1) > chirpsOf(m2) * 1.7;
       });
  // Kept as it stands: "close MaxRssi" compares the mean values.
  rule(m, "(Hero) - close MaxRssi and chirps*2.1", [](const FloorEntry *m1, const FloorEntry *m2) {
    return std::fabs(std::fabs(m1->meanRssi) - std::fabs(m2->meanRssi)) <= 2.0f &&
           chirpsOf(m1) > chirpsOf(m2) * 2.1;
  });
  // Builds a condition for the mean ranking that also requires its leader to lead the maximum
  // ranking. The maximum margin is measured against that ranking's own runner-up, possibly a third
  // floor. The margins are captured by value because they are gone once this call returns.
  const auto strongestBoth = [&](float maxMargin, float meanMargin) {
    return [&m, maxMargin, meanMargin](const FloorEntry *a1, const FloorEntry *a2) {
      return a1 == m.best && m.second != nullptr && m.best->maxRssi >= m.second->maxRssi + maxMargin &&
             a1->meanRssi >= a2->meanRssi + meanMargin;
    };
  };
  rule(a, "(Whistle) - strongest MeanRssi+10; MaxRssi+9", strongestBoth(9.0f, 10.0f));
  rule(a, "(Treacle) - strongest MeanRssi+7; MaxRssi+11", strongestBoth(11.0f, 7.0f));
  // Each ranking is measured against its own runner-up, so up to four different floors can stand
  // behind the common leader.
  rule(m, "(Enchilada) - everything agreeing", [&](const FloorEntry *m1, const FloorEntry *m2) {
    return allAgree && a.second != nullptr && c.second != nullptr && b.second != nullptr &&
           m1->maxRssi >= m2->maxRssi + 4.0f && a.best->meanRssi >= a.second->meanRssi + 3.0f &&
           chirpsOf(c.best) >= chirpsOf(c.second) * 1.15 && beaconsOf(b.best) >= beaconsOf(b.second) * 1.1;
  });
  // Unlike the rule above, all four margins are taken against the one runner-up by maximum. Values
  // right on a bound pass: 16 chirps against 10, 3 beacons against 2.
  rule(m, "(Slytherin) - everything", [](const FloorEntry *m1, const FloorEntry *m2) {
    return m1->maxRssi >= m2->maxRssi + 8.0f && m1->meanRssi >= m2->meanRssi + 5.0f &&
           chirpsOf(m1) >= chirpsOf(m2) * 1.6 && beaconsOf(m1) >= beaconsOf(m2) * 1.5;
  });

  // Left until all rules have run: with `chosen` set to null earlier, the next firing rule would
  // count as a first choice. `notChosen` and `testName` stay as a record.
  if (conflicts >= 1) {
    chosen = nullptr;
  }
  return chosen;
}

} // namespace algorithm
