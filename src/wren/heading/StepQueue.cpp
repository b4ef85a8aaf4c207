/*
 * Holds steps in arrival order and trims from the old end, by count and then by age. Age is
 * checked only on a push or an explicit call, so an idle queue can hold expired steps.
 */
#include "wren/heading/StepQueue.h"

#include "wren/helpers/DequeHelpers.h"

namespace algorithm::heading {

void StepQueue::pushNewValue(const Step &step) {
  steps_.push_back(step);
  applyLimitsBySize();
  applyLimitsByAge();
}

void StepQueue::applyLimitsBySize() {
  while (sizeLimit != 0 && steps_.size() > sizeLimit) {
    steps_.pop_front();
  }
}

void StepQueue::applyLimitsByAge() { helpers::dropAged(steps_, maxAge); }

Step StepQueue::popOldestValue() { return helpers::takeFront(steps_); }

Step StepQueue::popNewestValue() { return helpers::takeBack(steps_); }

Step StepQueue::peekNewestValue() const { return helpers::peekBack(steps_); }

} // namespace algorithm::heading
