/*
 * Turns named counters into report text: one pass over the name-sorted map prints the entries and
 * closes a run of equal groups with its sum.
 */
#include "wren/beacons/TestList.h"

namespace algorithm::beacons {

std::string TestEntry::toString() const {
  std::string text = name + ", " + std::to_string(count) + " times";
  if (!detail.empty()) {
    text += '(' + detail + ')';
  }
  return text;
}

std::string TestList::toString(const std::string &indent) const {
  std::string text;
  long runSum = 0;
  bool first = true;
  long runGroup = 0;
  const auto total = [&] { text += indent + "-- total " + std::to_string(runSum) + '\n'; };
  for (const auto &[name, entry] : entries) {
    // Totals belong to runs of neighbours in name order, so a group interrupted by another one is
    // totalled in two parts.
    if (!first && entry.group != runGroup) {
      if (runSum >= 1) {
        total();
      }
      runSum = 0;
    }
    text += indent + entry.toString() + '\n';
    runSum += entry.count;
    runGroup = entry.group;
    first = false;
  }
  if (runSum > 0) {
    total();
  }
  return text;
}

} // namespace algorithm::beacons
