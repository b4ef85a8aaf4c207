#include "wren/beacons/AuditReadingHistory.h"

#include <algorithm>
#include <utility>

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {

AuditReadingHistory::AuditReadingHistory() : clearedTime(helpers::doubletime()) {}

AuditReadingHistory::AuditReadingHistory(std::size_t sizeLimit, double maxAge)
    : sizeLimit(sizeLimit), maxAge(maxAge), clearedTime(helpers::doubletime()) {}

void AuditReadingHistory::push_back(AuditReading reading) {
  oldestTimestamp = std::min(oldestTimestamp, reading.timestamp);
  readings.push_back(std::move(reading));
  applyLimitsBySize();
  applyLimitsByAge();
}

void AuditReadingHistory::applyLimitsBySize() {
  if (sizeLimit != 0 && readings.size() > sizeLimit) {
    readings.erase(readings.begin(),
                   readings.begin() + static_cast<std::ptrdiff_t>(readings.size() - sizeLimit));
  }
}

void AuditReadingHistory::applyLimitsByAge() {
  if (maxAge <= 0.0) {
    return;
  }
  const double now = helpers::doubletime();
  if (!(now - oldestTimestamp > maxAge)) {
    return;
  }
  // The window may be sorted by signal, so every reading is looked at, not only the oldest.
  double oldest = std::numeric_limits<double>::infinity();
  std::erase_if(readings, [&](const AuditReading &reading) {
    if (now - reading.timestamp > maxAge) {
      return true;
    }
    oldest = std::min(oldest, reading.timestamp);
    return false;
  });
  oldestTimestamp = oldest;
}

void AuditReadingHistory::clear() {
  readings.clear();
  oldestTimestamp = std::numeric_limits<double>::infinity();
  clearedTime = helpers::doubletime();
}

void AuditReadingHistory::sortByRssiDescending() {
  // Between sorts readings are only appended or dropped, so the window is a sorted run and a short
  // unsorted tail: sorting the tail and merging it in gives what a stable sort of the whole gives.
  const auto compare = AuditReading::compareByRssiDescending;
  const auto tail = std::is_sorted_until(readings.begin(), readings.end(), compare);
  std::stable_sort(tail, readings.end(), compare);
  std::inplace_merge(readings.begin(), tail, readings.end(), compare);
}

bool AuditReadingHistory::isLoaded(float percent) const {
  if (maxAge > 0.0) {
    return helpers::doubletime() - clearedTime >= static_cast<double>(percent) * maxAge / 100.0;
  }
  if (sizeLimit == 0) {
    return true;
  }
  return static_cast<double>(readings.size()) >= static_cast<double>(sizeLimit) * percent / 100.0;
}

} // namespace algorithm::beacons
