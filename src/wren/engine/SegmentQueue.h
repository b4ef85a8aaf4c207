#pragma once

#include <cstddef>
#include <deque>

#include "wren/graph/IndoorLocation.h"

namespace algorithm {

// One significant turn: when, how far, and where the orange and blue dots were.
struct SegmentEntry {
  double timestamp;
  double turnAngle; // the turn's normalized angle, degrees
  graph::IndoorLocation orange;
  graph::IndoorLocation blue;

  SegmentEntry(double turnAngle, const graph::IndoorLocation &orange, const graph::IndoorLocation &blue);
};

// The turn history, in arrival order, bounded by count and age.
class SegmentQueue {
public:
  SegmentQueue();

  // Appends, then keeps at most `sizeLimit` entries (0: any number), then ages.
  void push_back(const SegmentEntry &entry);
  // Drops every entry older than `maxAge` (0: none is too old).
  void applyLimitsByAge();

  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  const SegmentEntry &operator[](std::size_t index) const { return entries[index]; }

  std::size_t sizeLimit = 0;
  double maxAge = 0.0; // s
  double createdTime;

private:
  std::deque<SegmentEntry> entries;
};

} // namespace algorithm
