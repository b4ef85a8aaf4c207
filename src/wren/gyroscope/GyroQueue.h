#pragma once

#include <cstddef>
#include <deque>

#include "wren/gyroscope/GyroData.h"

namespace algorithm::gyroscope {

// The recent cumulative angles of the turn detection, oldest first, bounded by a maximum count.
class GyroQueue {
public:
  GyroQueue() = default;

  // A maximum below 1 counts as 1. Drops the oldest values until fewer than the maximum remain.
  void setMaxSize(int size);
  // Drops the oldest values until fewer than the maximum remain, then appends.
  void pushNewValue(const GyroData &value);

  // The front (oldest) or back (newest) value, removed by the pops; a cleared value when empty.
  GyroData popOldestValue();
  GyroData peekOldestValue() const;
  GyroData popNewestValue();
  GyroData peekNewestValue() const;

  // The value at `index` from the front; a cleared value past the end.
  GyroData operator[](std::size_t index) const;
  std::size_t size() const { return values_.size(); }
  bool isEmpty() const { return values_.empty(); }
  void resetGyroscopeQueue() { values_.clear(); }
  int maxSize() const { return maxSize_; }

  // "===" and one line per value, through the diagnostic sink.
  void printQueue() const;

private:
  void trimBelowMaximum();

  int maxSize_ = 1;
  std::deque<GyroData> values_;
};

} // namespace algorithm::gyroscope
