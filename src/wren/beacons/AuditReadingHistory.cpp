#include "wren/beacons/AuditReadingHistory.h"

#include <algorithm>

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {

AuditReadingHistory::AuditReadingHistory() : clearedTime(helpers::doubletime()) {}

AuditReadingHistory::AuditReadingHistory(std::size_t sizeLimit, double maxAge)
    : sizeLimit(sizeLimit), maxAge(maxAge), clearedTime(helpers::doubletime()) {}

void AuditReadingHistory::push_back(const AuditReading &reading) {
  readings.push_back(reading);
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
  // The window may be sorted by signal, so every reading is looked at, not only the oldest.
  std::erase_if(readings, [&](const AuditReading &reading) { return now - reading.timestamp > maxAge; });
}

void AuditReadingHistory::clear() {
  readings.clear();
  clearedTime = helpers::doubletime();
}

void AuditReadingHistory::sortByRssiDescending() {
  std::stable_sort(readings.begin(), readings.end(), AuditReading::compareByRssiDescending);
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
