/*
 * Keeps copies of readings in a deque and trims it from the front as it grows. The insertion
 * methods all go through push_back, which appends and then applies the count limit and the age
 * limit. The limits are public fields, so a changed limit takes effect at the next insertion or
 * call of a limit method, not at once. The statistics and searches read the deque as it stands and
 * do not trim it first.
 */
#include "wren/beacons/BeaconReadingList.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {

BeaconReadingList::BeaconReadingList(std::uint64_t sizeLimit)
    : sizeLimit(sizeLimit), clearedTime(helpers::doubletime()) {}

void BeaconReadingList::push_back(const BeaconReading &reading) {
  try {
    // A failed append is logged and swallowed: the caller is not told, the new reading is missing,
    // and the limits below still run.
    readings_.push_back(reading);
  } catch (const std::exception &error) {
    helpers::diagnosticLine(std::string("BeaconReadingList::push_back exception: ") + error.what());
  }
  applyLimits();
}

void BeaconReadingList::addReading(const BeaconReading &reading) {
  push_back(reading);
  applyLimits();
}

void BeaconReadingList::addReadings(const BeaconReadingPtrList &readings) {
  for (auto it = readings.rbegin(); it != readings.rend(); ++it) {
    push_back(**it);
  }
  // For an empty batch this is the only place the limits run, so adding nothing can still drop old
  // readings.
  applyLimits();
}

void BeaconReadingList::addReadings(const BeaconReadingList &readings) {
  if (&readings == this) {
    // Appending changes the list being read, so read from a copy.
    const BeaconReadingList batch(readings);
    addReadings(batch);
    return;
  }
  for (auto it = readings.readings_.rbegin(); it != readings.readings_.rend(); ++it) {
    push_back(*it);
  }
  applyLimits();
}

BeaconReading BeaconReadingList::at(std::size_t index) const { return readings_.at(index); }

bool BeaconReadingList::isBeaconIDInList(const BeaconIdentification &identification) const {
  return findBeaconIDInList(identification) != nullptr;
}

BeaconReading *BeaconReadingList::findBeaconIDInList(const BeaconIdentification &identification) {
  return const_cast<BeaconReading *>(std::as_const(*this).findBeaconIDInList(identification));
}

const BeaconReading *BeaconReadingList::findBeaconIDInList(const BeaconIdentification &identification) const {
  const auto found =
      std::find_if(readings_.begin(), readings_.end(),
                   [&identification](const BeaconReading &r) { return r.identification == identification; });
  // The pointer refers into the deque. Appending does not invalidate it, but dropping that reading
  // does, and sorting can put another reading behind it.
  return found == readings_.end() ? nullptr : &*found;
}

void BeaconReadingList::normalizeBeaconChirps(const settings::Settings &settings) {
  for (BeaconReading &reading : readings_) {
    reading.normalizeBeaconChirp(settings);
  }
}

float BeaconReadingList::computeArithmeticMean() const {
  if (readings_.empty()) {
    return 999.0f;
  }
  float sum = 0.0f;
  for (const BeaconReading &reading : readings_) {
    sum += reading.rssi;
  }
  return sum / static_cast<float>(readings_.size());
}

float BeaconReadingList::computeStandardDeviation() const {
  if (readings_.empty()) {
    return 999.0f;
  }
  if (readings_.size() == 1) {
    return 0.0f;
  }
  const float mean = computeArithmeticMean();
  float sum = 0.0f;
  for (const BeaconReading &reading : readings_) {
    // Subtracts magnitudes, not signed values. For -70, -80 and -90 the mean is -80, the
    // differences are 10, 0 and -10, and the result is sqrt(200 / 3), about 8.16.
    const double difference = std::fabs(mean) - std::fabs(reading.rssi);
    sum += static_cast<float>(difference * difference);
  }
  return std::sqrt(sum / static_cast<float>(readings_.size()));
}

void BeaconReadingList::sortByRssiDescending() {
  // Afterwards the front is the strongest reading rather than the oldest, and the limits drop from
  // the front whatever the order.
  std::stable_sort(readings_.begin(), readings_.end(), BeaconReading::compareByRssiDescending);
}

void BeaconReadingList::applyLimitsBySize() {
  if (sizeLimit == 0) {
    return;
  }
  while (readings_.size() > sizeLimit) {
    readings_.pop_front();
  }
}

void BeaconReadingList::applyLimitsByAge() {
  if (maxAge <= 0.0) {
    return;
  }
  const double now = helpers::doubletime();
  // The age is rounded to float before the comparison, so with maxAge 1 an age of 1 - 1e-9 counts
  // as 1 and the reading goes.
  while (!readings_.empty() && static_cast<float>(now - readings_.front().timestamp) >= maxAge) {
    readings_.pop_front();
  }
}

void BeaconReadingList::clear() {
  readings_.clear();
  clearedTime = helpers::doubletime();
}

std::string BeaconReadingList::toString() const {
  std::string text = "size=" + std::to_string(readings_.size()) + "\n";
  std::size_t index = 0;
  for (const BeaconReading &reading : readings_) {
    text += "reading[" + std::to_string(index++) + "]: " + reading.toString() + "\n";
  }
  return text;
}

void BeaconReadingList::log() const { helpers::diagnosticWrite(toString()); }

void BeaconReadingList::applyLimits() {
  // The order matters when timestamps are not ascending. With sizeLimit 1 and old, young, old, the
  // count limit leaves the last one and the age limit then drops it; the other way round it would
  // stay.
  applyLimitsBySize();
  applyLimitsByAge();
}

} // namespace algorithm::beacons
