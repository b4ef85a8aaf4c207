/*
 * Stamps each turn with the clock time at its construction, and trims the history first by count
 * and then by age on each append.
 */
#include "wren/engine/SegmentQueue.h"

#include <algorithm>

#include "wren/helpers/Clock.h"

namespace algorithm {

SegmentEntry::SegmentEntry(double turnAngle, const graph::IndoorLocation &orange,
                           const graph::IndoorLocation &blue)
    : timestamp(helpers::doubletime()), turnAngle(turnAngle), orange(orange), blue(blue) {}

SegmentQueue::SegmentQueue() : createdTime(helpers::doubletime()) {}

void SegmentQueue::push_back(const SegmentEntry &entry) {
  entries.push_back(entry);
  while (sizeLimit > 0 && entries.size() > sizeLimit) {
    entries.pop_front();
  }
  applyLimitsByAge();
}

void SegmentQueue::applyLimitsByAge() {
  if (maxAge <= 0.0) {
    return;
  }
  const double now = helpers::doubletime();
  // An entry exactly maxAge old stays. Timestamps date from construction, not from the append, so
  // the whole deque is scanned, not just its front.
  std::erase_if(entries, [&](const SegmentEntry &entry) { return now - entry.timestamp > maxAge; });
}

} // namespace algorithm
