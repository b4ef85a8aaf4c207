/*
 * Gyro samples are kept oldest first in a bounded deque, where a push into a full queue drops the
 * oldest. Reads at either end or by index return copies.
 */
#include "wren/gyroscope/GyroQueue.h"

#include <string>

#include "wren/helpers/DequeHelpers.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::gyroscope {

void GyroQueue::setMaxSize(int size) {
  // Clamping to 1 keeps the maximum positive, so the cast to an unsigned size in the trim cannot
  // wrap.
  maxSize_ = size < 1 ? 1 : size;
  trimBelowMaximum();
}

void GyroQueue::pushNewValue(const GyroData &value) {
  trimBelowMaximum();
  values_.push_back(value);
}

// Leaves one slot free for the coming push: at a maximum of 15 it trims to 14, at 1 it empties the
// queue.
void GyroQueue::trimBelowMaximum() {
  while (!values_.empty() && values_.size() >= static_cast<std::size_t>(maxSize_)) {
    values_.pop_front();
  }
}

GyroData GyroQueue::popOldestValue() { return helpers::takeFront(values_); }

GyroData GyroQueue::peekOldestValue() const { return values_.empty() ? GyroData{} : values_.front(); }

GyroData GyroQueue::popNewestValue() { return helpers::takeBack(values_); }

GyroData GyroQueue::peekNewestValue() const { return helpers::peekBack(values_); }

GyroData GyroQueue::operator[](std::size_t index) const {
  // An index past the end gives a default sample, which reads as clear.
  return index < values_.size() ? values_[index] : GyroData{};
}

void GyroQueue::printQueue() const {
  if (!helpers::diagnosticEnabled()) {
    return;
  }
  helpers::diagnosticLine("===");
  for (const GyroData &value : values_) {
    helpers::diagnosticLine("time=" + helpers::formatSignificant(value.timestamp, 6) +
                            ", angle=" + helpers::formatSignificant(value.angle, 6));
  }
}

} // namespace algorithm::gyroscope
