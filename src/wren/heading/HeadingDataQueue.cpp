/*
 * Keeps a bounded history of heading samples and condenses it into two figures: how far the yaw
 * turned, and how far the mean cooked heading lies from the mean green one. Both are taken over
 * roughly the oldest nine tenths of the entries.
 */
#include "wren/heading/HeadingDataQueue.h"

#include <array>
#include <cmath>

#include "wren/helpers/Angles.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DequeHelpers.h"

namespace algorithm::heading {

HeadingDataQueue::HeadingDataQueue() : clearedTime(helpers::doubletime()) {}

void HeadingDataQueue::pushNewValue(const HeadingData &value) {
  values_.push_back(value);
  while (values_.size() > kSizeLimit) {
    values_.pop_front();
  }
}

HeadingData HeadingDataQueue::popOldestValue() { return helpers::takeFront(values_); }

HeadingData HeadingDataQueue::popNewestValue() { return helpers::takeBack(values_); }

HeadingData HeadingDataQueue::peekNewestValue() const { return helpers::peekBack(values_); }

void HeadingDataQueue::clear() {
  values_.clear();
  clearedTime = helpers::doubletime();
}

std::size_t HeadingDataQueue::measuredCount() const {
  return static_cast<std::size_t>(std::lround(0.9 * static_cast<double>(values_.size())));
}

double HeadingDataQueue::maxAngleRotation() const {
  const std::size_t m = measuredCount();
  // Ten measured entries take 11 stored ones, as round(0.9 x 11) = 10. The 999 lies above any
  // rotation limit below it, so a short history reads as turning.
  if (m < 10) { // m - 1 < 9
    return 999;
  }
  double turned = 0;
  // Sums signed, wrapped steps: turning back cancels, and 350 to 10 adds 20. With m = 10 the last
  // pair is entries 7 and 8.
  for (std::size_t i = 1; i + 2 <= m; ++i) {
    turned += helpers::angleDifference(values_[i - 1].yaw, values_[i].yaw);
  }
  return turned;
}

double HeadingDataQueue::meanOfMeasured(double HeadingData::*field) const {
  std::array<double, kSizeLimit> angles{};
  const std::size_t m = measuredCount();
  for (std::size_t i = 0; i < m; ++i) {
    angles[i] = values_[i].*field;
  }
  return helpers::meanAngle(angles.data(), static_cast<int>(m));
}

double HeadingDataQueue::averageCookedHeading() const { return meanOfMeasured(&HeadingData::cookedHeading); }

double HeadingDataQueue::averageGreenHeading() const { return meanOfMeasured(&HeadingData::greenHeading); }

double HeadingDataQueue::greenCookedHeadingDiff() const {
  return helpers::angleDifference(averageCookedHeading(), averageGreenHeading());
}

} // namespace algorithm::heading
