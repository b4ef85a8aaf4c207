#pragma once

#include <algorithm>
#include <string>

#include "FuzzInput.h"
#include "wren/beacons/BeaconReading.h"
#include "wren/diagnostic/LogRecord.h"

namespace wrenfuzz {

// Whether a reading's log text reads back as the reading: the log form has no empty fields (a run
// of delimiters counts as one), so only a reading with all its texts does.
inline bool hasEveryText(const algorithm::beacons::BeaconReading &reading) {
  const auto &identification = reading.identification;
  return !identification.getUuid().empty() && !identification.getId2().empty() &&
         !identification.getId3().empty();
}

// Whether a record's written text is one line: no CR, and its one line feed ends it. No text a record
// carries may start another.
inline bool isOneLine(const std::string &written) {
  return !written.empty() && written.back() == '\n' && written.find_first_of("\r\n") == written.size() - 1;
}

// Whether a record's written line reads back as the record. The log form itself loses data only on
// a time stamp beyond the years of the time text and on a beacon line beyond the length limit or
// holding a reading with an empty text.
inline bool readsBack(const algorithm::diagnostic::LogRecord &record, const std::string &written) {
  if (holdsYearBeyondTimeText(written)) {
    return false;
  }
  const auto *beacons = dynamic_cast<const algorithm::diagnostic::LogRecord4Beacons *>(&record);
  if (beacons == nullptr) {
    return true;
  }
  const auto &readings = beacons->getBeaconReadingList();
  constexpr std::size_t kLongestBeaconLine = 5000;
  return written.size() <= kLongestBeaconLine &&
         std::all_of(readings.begin(), readings.end(), [](auto *reading) { return hasEveryText(*reading); });
}

} // namespace wrenfuzz
