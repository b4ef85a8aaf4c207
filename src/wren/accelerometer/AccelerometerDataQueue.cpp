/*
 * Keeps motion records in a deque, newest at the back, and trims the front by count and then by
 * age on each push. The push takes its stamp from the clock helper, so stamps rise from front to
 * back while that clock does not run backwards, and age trimming can stop at the first record
 * young enough. Both limits are read at the time of trimming, so a changed limit takes effect with
 * the next push.
 */
#include "wren/accelerometer/AccelerometerDataQueue.h"

#include <string>

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::accelerometer {
namespace {

AccelerometerData uninitialized() {
  AccelerometerData data;
  data.clear(settings::MT_UNINITIALIZED);
  return data;
}

} // namespace

void AccelerometerDataQueue::pushNewValue(AccelerometerData value) {
  value.timestamp = helpers::doubletime();
  values_.push_back(value);
  applyLimitsBySize();
  applyLimitsByAge();
}

AccelerometerData AccelerometerDataQueue::popOldestValue() {
  if (values_.empty()) {
    return uninitialized();
  }
  const AccelerometerData oldest = values_.front();
  values_.pop_front();
  return oldest;
}

AccelerometerData AccelerometerDataQueue::peekNewestValue() const {
  return values_.empty() ? uninitialized() : values_.back();
}

void AccelerometerDataQueue::applyLimitsBySize() {
  if (sizeLimit == 0) {
    return;
  }
  while (values_.size() > sizeLimit) {
    values_.pop_front();
  }
}

void AccelerometerDataQueue::applyLimitsByAge() {
  if (maxAge > 0) {
    const double now = helpers::doubletime();
    // The age is compared in float precision.
    while (!values_.empty() && static_cast<float>(now - values_.front().timestamp) > maxAge) {
      values_.pop_front();
    }
  }
  // Stands outside the age check, so a queue without an age limit is logged too.
  log({});
}

double AccelerometerDataQueue::getOldestAge() const {
  return values_.empty() ? 0 : helpers::doubletime() - values_.front().timestamp;
}

bool AccelerometerDataQueue::isLoaded(float percent) const {
  if (maxAge > 0) {
    // With maxAge 4 and 85 percent the oldest value must be at least 3.4 s old; the size limit is
    // not looked at.
    return getOldestAge() >= maxAge * percent / 100;
  }
  if (sizeLimit != 0) {
    return static_cast<double>(values_.size()) >= static_cast<double>(sizeLimit) * percent / 100;
  }
  return true;
}

void AccelerometerDataQueue::log(std::string_view text) const {
  // Runs on every push: a silenced sink must not pay for the formatting.
  if (!helpers::diagnosticEnabled()) {
    return;
  }
  std::string lines;
  if (!text.empty()) {
    lines.append(text).push_back('\n');
  }
  lines += "AccelerometerDataQueue contains " + std::to_string(values_.size()) + "\n";
  for (std::size_t index = 0; index < values_.size(); ++index) {
    lines += "  [" + std::to_string(index) + "]" + values_[index].toString() + "\n";
  }
  helpers::diagnosticWrite(lines);
}

} // namespace algorithm::accelerometer
