#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

#include "wren/accelerometer/AccelerometerData.h"

namespace algorithm::accelerometer {

// Recent motion records, oldest first, bounded by count and by age. Each push stamps the record with
// the time of the push.
class AccelerometerDataQueue {
public:
  double maxAge = 0;         // seconds; 0 or less: no age limit
  std::size_t sizeLimit = 0; // most records kept, the oldest go first; 0: no limit

  AccelerometerDataQueue() = default;
  AccelerometerDataQueue(double maxAge, std::size_t sizeLimit) : maxAge(maxAge), sizeLimit(sizeLimit) {}

  // Stamps the value now, appends it, applies both limits and logs the queue.
  void pushNewValue(AccelerometerData value);
  // The oldest value, removed; a record cleared to MT_UNINITIALIZED when the queue is empty.
  AccelerometerData popOldestValue();
  // The newest value; a record cleared to MT_UNINITIALIZED when the queue is empty.
  AccelerometerData peekNewestValue() const;
  // Index 0 is the oldest; throws std::out_of_range at or past the end.
  const AccelerometerData &at(std::size_t index) const { return values_.at(index); }

  void applyLimitsBySize();
  // Also logs the queue.
  void applyLimitsByAge();

  // Seconds since the oldest value was pushed; 0 when empty.
  double getOldestAge() const;
  // With an age limit: whether the oldest value is at least `percent` of it old; else with a size
  // limit: whether the queue holds at least `percent` of it; else always.
  bool isLoaded(float percent) const;

  // Writes `text` (when not empty), the count and every value to the diagnostic text; formats nothing
  // while nobody reads it.
  void log(std::string_view text) const;

  std::size_t size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  void clear() { values_.clear(); }

private:
  std::deque<AccelerometerData> values_;
};

} // namespace algorithm::accelerometer
