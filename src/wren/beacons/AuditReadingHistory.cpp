#include "wren/beacons/AuditReadingHistory.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "wren/helpers/Clock.h"

namespace algorithm::beacons {

AuditReadingHistory::AuditReadingHistory() : clearedTime(helpers::doubletime()) {}

AuditReadingHistory::AuditReadingHistory(std::size_t sizeLimit, double maxAge)
    : sizeLimit(sizeLimit), maxAge(maxAge), clearedTime(helpers::doubletime()) {}

void AuditReadingHistory::push_back(AuditReading reading) {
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
  // The window may be sorted by signal, so every reading is looked at, not only the oldest.
  std::erase_if(readings, [&](const AuditReading &reading) { return now - reading.timestamp > maxAge; });
}

void AuditReadingHistory::clear() {
  readings.clear();
  clearedTime = helpers::doubletime();
}

void AuditReadingHistory::sortByRssiDescending() {
  // Between sorts readings are only appended or dropped, so the window is a sorted run and a short
  // unsorted tail: sorting the tail and merging it in gives what a stable sort of the whole gives.
  const auto compare = AuditReading::compareByRssiDescending;
  const auto tail = std::is_sorted_until(readings.begin(), readings.end(), compare);
  if (tail == readings.end()) {
    return;
  }
  sortedTail.assign(std::make_move_iterator(tail), std::make_move_iterator(readings.end()));
  std::stable_sort(sortedTail.begin(), sortedTail.end(), compare);
  // Merged from the back, so that only the readings behind the tail's loudest move; on a tie the
  // sorted run's reading goes first, as in a stable sort.
  auto out = readings.end();
  auto run = tail;
  auto next = sortedTail.end();
  while (next != sortedTail.begin()) {
    if (run != readings.begin() && compare(*(next - 1), *(run - 1))) {
      *--out = std::move(*--run);
    } else {
      *--out = std::move(*--next);
    }
  }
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
