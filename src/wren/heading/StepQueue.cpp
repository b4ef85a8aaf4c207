#include "wren/heading/StepQueue.h"

#include "wren/helpers/Clock.h"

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

void StepQueue::applyLimitsByAge() {
  if (maxAge <= 0) {
    return;
  }
  const double now = helpers::doubletime();
  while (!steps_.empty() && static_cast<float>(now - steps_.front().timestamp) >= maxAge) {
    steps_.pop_front();
  }
}

Step StepQueue::popOldestValue() {
  if (steps_.empty()) {
    return {};
  }
  Step step = steps_.front();
  steps_.pop_front();
  return step;
}

Step StepQueue::popNewestValue() {
  if (steps_.empty()) {
    return {};
  }
  Step step = steps_.back();
  steps_.pop_back();
  return step;
}

Step StepQueue::peekNewestValue() const { return steps_.empty() ? Step{} : steps_.back(); }

} // namespace algorithm::heading
