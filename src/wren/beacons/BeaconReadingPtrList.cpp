/*
 * Manages a list of reading pointers that either owns its readings or borrows them, as fixed at
 * construction and carried along by a move. Methods that drop a reading hand it to release, which
 * deletes it for an owning list and does nothing for a borrowing one, so the same filters serve
 * both. The filters treat an rssi of 0 as no signal and work on the readings themselves, so
 * changes in a borrowing list are seen by the owner. The repacking methods convert to and from the
 * list by value by copying.
 */
#include "wren/beacons/BeaconReadingPtrList.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "wren/beacons/BeaconReadingList.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {
namespace {

// Beacon by UUID, major text, minor text, then weakest first: the order of four stable sorts by
// rssi, minor, major and UUID in turn.
bool beaconThenRssi(const BeaconReading *a, const BeaconReading *b) {
  const BeaconIdentification &x = a->identification;
  const BeaconIdentification &y = b->identification;
  if (const int order = x.getUuid().compare(y.getUuid()); order != 0) {
    return order < 0;
  }
  // The ids are compared as text, not as numbers, so "10" sorts before "9". Grouping needs only a
  // consistent order.
  if (const int order = x.getId2().compare(y.getId2()); order != 0) {
    return order < 0;
  }
  if (const int order = x.getId3().compare(y.getId3()); order != 0) {
    return order < 0;
  }
  return a->rssi < b->rssi;
}

} // namespace

BeaconReadingPtrList::BeaconReadingPtrList(Ownership ownership) : ownership_(ownership) {}

BeaconReadingPtrList::~BeaconReadingPtrList() { releaseAll(); }

BeaconReadingPtrList::BeaconReadingPtrList(BeaconReadingPtrList &&other) noexcept
    : readings_(std::move(other.readings_)), ownership_(other.ownership_) {
  // Leaves the source empty, so that its destructor cannot delete readings that now belong here.
  other.readings_.clear();
}

BeaconReadingPtrList &BeaconReadingPtrList::operator=(BeaconReadingPtrList &&other) noexcept {
  // Without this check, assigning a list to itself would delete the readings it is about to keep.
  if (this != &other) {
    releaseAll();
    readings_ = std::move(other.readings_);
    ownership_ = other.ownership_;
    other.readings_.clear();
  }
  return *this;
}

void BeaconReadingPtrList::push_back(BeaconReading *reading) {
  if (reading == nullptr) {
    throw std::invalid_argument("BeaconReadingPtrList::push_back: null reading");
  }
  // The two overloads keep ownership unmixed: a raw pointer cannot enter an owning list, which
  // would later delete it, and a unique_ptr cannot enter a borrowing one, which would leak it.
  if (ownership_ == Owning) {
    throw std::logic_error("BeaconReadingPtrList::push_back: an owning list takes readings by unique_ptr");
  }
  readings_.push_back(reading);
}

void BeaconReadingPtrList::push_back(std::unique_ptr<BeaconReading> reading) {
  if (reading == nullptr) {
    throw std::invalid_argument("BeaconReadingPtrList::push_back: null reading");
  }
  if (ownership_ != Owning) {
    throw std::logic_error("BeaconReadingPtrList::push_back: a borrowing list cannot own a reading");
  }
  // The pointer is stored before it is released. If the append throws, the unique_ptr still owns
  // the reading and frees it.
  readings_.push_back(reading.get());
  reading.release();
}

void BeaconReadingPtrList::normalizeBeaconChirps(const settings::Settings &settings) {
  for (BeaconReading *reading : readings_) {
    reading->normalizeBeaconChirp(settings);
  }
}

void BeaconReadingPtrList::sortByRssiAscending() {
  std::stable_sort(readings_.begin(), readings_.end(), beaconThenRssi);
}

void BeaconReadingPtrList::filterMedianReadings() {
  if (readings_.empty()) {
    helpers::diagnosticLine("BeaconReadingPtrList::filterMedianReadings() no internalCollection received");
    return;
  }
  // The grouping below compares neighbours only, so it needs the readings of a beacon side by
  // side, and the median needs them in rssi order.
  sortByRssiAscending();

  Storage kept;
  Storage group;
  const auto keepMedian = [&]() {
    if (group.empty()) {
      return;
    }
    const std::size_t n = group.size();
    BeaconReading *median = nullptr;
    if (n % 2 == 1) {
      median = group[n / 2];
    } else {
      // An even group has no middle reading, so the lower middle one takes the mean of the two.
      // For -90, -80, -70 and -60 the reading at -80 becomes -75 and keeps its other fields, such
      // as the timestamp.
      median = group[n / 2 - 1];
      median->rssi = (median->rssi + group[n / 2]->rssi) / 2.0f;
    }
    for (BeaconReading *reading : group) {
      if (reading != median) {
        release(reading);
      }
    }
    kept.push_back(median);
    group.clear();
  };

  for (BeaconReading *reading : readings_) {
    // Readings without signal are dropped before grouping, so they do not shift the median. A
    // beacon with no other readings disappears.
    if (reading->rssi == 0.0f) {
      release(reading);
      continue;
    }
    if (!group.empty() && !(group.front()->identification == reading->identification)) {
      keepMedian();
    }
    group.push_back(reading);
  }
  // The loop closes a group only when the next beacon begins, so the last group is closed here.
  keepMedian();
  // Until this point readings_ may still hold pointers to deleted readings; `kept` has just the
  // surviving ones.
  readings_ = std::move(kept);
}

void BeaconReadingPtrList::deduplicateReadings() {
  if (readings_.size() < 2) {
    return;
  }
  struct Beacon {
    bool hasSignal = false;
    std::size_t last = 0;
  };
  // A full first pass is needed, because a reading with signal may come after one without. For A
  // at 0, A at -70, B at 0 and B at 0, the result is A at -70 and the second B.
  std::unordered_map<BeaconIdentification, Beacon> beacons;
  beacons.reserve(readings_.size());
  for (std::size_t i = 0; i < readings_.size(); ++i) {
    Beacon &beacon = beacons[readings_[i]->identification];
    beacon.hasSignal = beacon.hasSignal || readings_[i]->rssi != 0.0f;
    beacon.last = i;
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < readings_.size(); ++i) {
    BeaconReading *reading = readings_[i];
    const Beacon &beacon = beacons.at(reading->identification);
    if (reading->rssi != 0.0f || (!beacon.hasSignal && beacon.last == i)) {
      // Compacts in place and keeps the order. `out` never passes `i`, so no unread pointer is
      // overwritten.
      readings_[out++] = reading;
    } else {
      release(reading);
    }
  }
  readings_.resize(out);
}

void BeaconReadingPtrList::cleanUpReadings() {
  // erase_if calls the predicate exactly once per element, so deleting inside it cannot free a
  // reading twice.
  std::erase_if(readings_, [this](BeaconReading *reading) {
    if (reading->rssi != 0.0f) {
      return false;
    }
    release(reading);
    return true;
  });
  std::sort(readings_.begin(), readings_.end(), BeaconReading::compareByRssiAscendingP);
}

void BeaconReadingPtrList::scorch(std::size_t position) {
  // A position past the end is ignored, also on an empty list.
  if (position >= readings_.size()) {
    return;
  }
  release(readings_[position]);
  readings_.erase(readings_.begin() + static_cast<Storage::difference_type>(position));
}

float BeaconReadingPtrList::findRssiForBeacon(const BeaconIdentification &identification) const {
  for (const BeaconReading *reading : readings_) {
    if (reading->identification == identification) {
      return reading->rssi;
    }
  }
  // Tells a beacon that is not in the list from one that is listed without signal, which returns
  // 0.
  return -1000.0f;
}

void BeaconReadingPtrList::copyReadings(const BeaconReadingPtrList &other) {
  if (ownership_ != Owning) {
    throw std::logic_error("BeaconReadingPtrList::copyReadings: a borrowing list cannot own the copies");
  }
  // By index, so that a list can copy itself: appending moves the storage, not the readings.
  const std::size_t count = other.readings_.size();
  readings_.reserve(readings_.size() + count);
  // Copies from last to first, with the count fixed beforehand. A list holding A, B that copies
  // itself ends as A, B, B, A.
  for (std::size_t i = count; i-- > 0;) {
    push_back(other.readings_[i]->clone());
  }
}

void BeaconReadingPtrList::rePackReadings(const BeaconReadingPtrList &readings, BeaconReadingList &out) {
  for (const BeaconReading *reading : readings.readings_) {
    // The order is kept, but the target's own limits apply on each insertion and may drop
    // readings.
    out.push_back(*reading);
  }
}

void BeaconReadingPtrList::rePackReadings(const BeaconReadingList &readings, BeaconReadingPtrList &out) {
  for (const BeaconReading &reading : readings) {
    // `out` must be an owning list: the unique_ptr overload throws std::logic_error for a
    // borrowing one.
    out.push_back(reading.clone());
  }
}

// Destroying the list deletes its readings only if it owns them.
void BeaconReadingPtrList::deleteReadings(std::unique_ptr<BeaconReadingPtrList> list) { list.reset(); }

void BeaconReadingPtrList::logReadings() const {
  for (const BeaconReading *reading : readings_) {
    // Logs readings at -30 or weaker. Stronger ones are skipped, and so are those without signal,
    // since 0 is above -30.
    if (!(reading->rssi > -30.0f)) {
      helpers::diagnosticLine(reading->toString());
    }
  }
}

// Does not remove the pointer from readings_. Each caller has to erase or overwrite it before the
// list is used again.
void BeaconReadingPtrList::release(BeaconReading *reading) const {
  if (ownership_ == Owning) {
    delete reading;
  }
}

void BeaconReadingPtrList::releaseAll() {
  for (BeaconReading *reading : readings_) {
    release(reading);
  }
  readings_.clear();
}

} // namespace algorithm::beacons
