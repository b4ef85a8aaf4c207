#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "wren/beacons/BeaconReading.h"

namespace algorithm::beacons {

class BeaconReadingList;

// A sequence of readings by pointer, in insertion order; a ranging batch is one. A list either
// borrows its readings (the default: it never frees one, their owner does) or owns them: then every
// reading it drops is freed, and so are those it holds when it is destroyed. It never holds null.
class BeaconReadingPtrList {
public:
  enum Ownership { Borrowing, Owning };

  using Storage = std::vector<BeaconReading *>;

  explicit BeaconReadingPtrList(Ownership ownership = Borrowing);
  ~BeaconReadingPtrList();
  BeaconReadingPtrList(const BeaconReadingPtrList &) = delete;
  BeaconReadingPtrList &operator=(const BeaconReadingPtrList &) = delete;
  BeaconReadingPtrList(BeaconReadingPtrList &&other) noexcept;
  BeaconReadingPtrList &operator=(BeaconReadingPtrList &&other) noexcept;

  bool ownsReadings() const { return ownership_ == Owning; }

  // Appends the pointer of a reading someone else owns. Only for a borrowing list.
  void push_back(BeaconReading *reading);
  // Hands the reading to the list. Only for an owning list.
  void push_back(std::unique_ptr<BeaconReading> reading);

  void normalizeBeaconChirps(const settings::Settings &settings);

  // Groups the readings by beacon (UUID, major text, minor text), weakest first within a beacon.
  void sortByRssiAscending();
  // Keeps one reading per beacon: the median of its readings with a signal (for an even count, the
  // lower middle one carrying the mean of the two middle values); drops the rest.
  void filterMedianReadings();
  // Drops the no-signal readings of a beacon that has other readings, keeping its last one when all
  // are without signal.
  void deduplicateReadings();
  // Drops every no-signal reading, then sorts by rssi ascending.
  void cleanUpReadings();
  // Drops the reading at `position`; a position past the end does nothing.
  void scorch(std::size_t position);

  // The rssi of the first reading of that beacon, -1000 when there is none.
  float findRssiForBeacon(const BeaconIdentification &identification) const;
  // Appends clones of the other list's readings, from its last to its first. Only for an owning list.
  void copyReadings(const BeaconReadingPtrList &other);

  // Copies of the pointed readings, first to last, into `out`.
  static void rePackReadings(const BeaconReadingPtrList &readings, BeaconReadingList &out);
  // Heap copies of the readings, first to last, handed to `out` (an owning list).
  static void rePackReadings(const BeaconReadingList &readings, BeaconReadingPtrList &out);
  // Disposes of a list and, when it owns them, its readings.
  static void deleteReadings(std::unique_ptr<BeaconReadingPtrList> list);

  // Writes the text of every reading not stronger than -30 dBm to the diagnostic output.
  void logReadings() const;

  std::size_t size() const { return readings_.size(); }
  bool empty() const { return readings_.empty(); }
  BeaconReading *operator[](std::size_t index) const { return readings_[index]; }
  BeaconReading *at(std::size_t index) const { return readings_.at(index); }
  Storage::const_iterator begin() const { return readings_.begin(); }
  Storage::const_iterator end() const { return readings_.end(); }
  Storage::const_reverse_iterator rbegin() const { return readings_.rbegin(); }
  Storage::const_reverse_iterator rend() const { return readings_.rend(); }

private:
  // Frees a dropped reading when the list owns it.
  void release(BeaconReading *reading) const;
  void releaseAll();

  Storage readings_;
  Ownership ownership_;
};

} // namespace algorithm::beacons
