#pragma once

#include <cstddef>
#include <deque>

#include "wren/heading/Step.h"

namespace algorithm::heading {

// Recent steps, oldest first, bounded by count and by age.
class StepQueue {
public:
  StepQueue(std::size_t sizeLimit, double maxAge) : sizeLimit(sizeLimit), maxAge(maxAge) {}

  // Appends, then applies the size and the age limit.
  void pushNewValue(const Step &step);
  void applyLimitsBySize();
  // With a maximum age, drops the oldest while they are at least that old.
  void applyLimitsByAge();
  // The front or back step, removed by the pops; a cleared step when empty.
  Step popOldestValue();
  Step popNewestValue();
  Step peekNewestValue() const;

  std::size_t size() const { return steps_.size(); }
  bool empty() const { return steps_.empty(); }

  std::size_t sizeLimit; // 0: none
  double maxAge;         // seconds; 0: none

private:
  std::deque<Step> steps_;
};

} // namespace algorithm::heading
