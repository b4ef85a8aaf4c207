#pragma once

#include <cstddef>
#include <deque>

namespace algorithm::heading {

// One fine-tuning sample of the heading fusion.
struct HeadingData {
  double yaw = 0;           // degrees
  double cookedHeading = 0; // degrees
  double greenHeading = 0;  // the best candidate position's edge heading, degrees
  double timestamp = 0;
};

// The fine-tuning history, oldest first, at most 250 entries. Its measures read the first 90 % of
// the entries.
class HeadingDataQueue {
public:
  static constexpr std::size_t kSizeLimit = 250;

  HeadingDataQueue();

  // Appends, then drops the oldest beyond the size limit.
  void pushNewValue(const HeadingData &value);
  // A record of zeros when empty.
  HeadingData popOldestValue();
  HeadingData popNewestValue();
  HeadingData peekNewestValue() const;
  // Empties and records the time.
  void clear();

  // The yaw turned across the measured entries; 999 when they are too few to tell.
  double maxAngleRotation() const;
  // Circular means of the measured entries.
  double averageCookedHeading() const;
  double averageGreenHeading() const;
  // From the mean cooked heading to the mean green heading, wrapped into [-180, 180).
  double greenCookedHeadingDiff() const;

  std::size_t size() const { return values_.size(); }
  const HeadingData &operator[](std::size_t index) const { return values_[index]; }

  double clearedTime;

private:
  // round(0.9 n) of the n entries.
  std::size_t measuredCount() const;
  double meanOfMeasured(double HeadingData::*field) const;

  std::deque<HeadingData> values_;
};

} // namespace algorithm::heading
