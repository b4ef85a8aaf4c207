/*
 * Exercises the list of reading pointers in both of its modes: borrowing, where the test keeps the
 * readings alive, and owning, where the list frees them. Small helpers build readings that differ
 * in major, minor and rssi, and turn a list back into plain vectors, so one comparison checks both
 * content and order. An rssi of 0 stands for a beacon that gave no signal, and the filters treat
 * it apart from real values. Several tests are only complete in a build that detects leaks and
 * double frees, because the freeing itself leaves nothing to assert on.
 */
#include "wren/beacons/BeaconReadingPtrList.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "wren/beacons/BeaconReadingList.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"

namespace algorithm::beacons {
namespace {

// The UUID is fixed, so two readings belong to the same beacon exactly when major and minor agree.
std::unique_ptr<BeaconReading> heard(const std::string &minor, float rssi, const std::string &major = "1") {
  return std::make_unique<BeaconReading>("U", major, minor, rssi, -1.0f);
}

// Readings a test keeps alive itself, listed by a borrowing list.
struct Borrowed {
  // Declared before the list, so it is destroyed after it and the listed pointers stay valid for
  // the list's whole life. Growing the vector moves the unique_ptrs, not the readings, so
  // addresses already listed do not change.
  std::vector<std::unique_ptr<BeaconReading>> store;
  BeaconReadingPtrList list;

  // The returned pointer stays usable after the list has dropped the reading, which lets a test
  // check that a borrowed reading was left intact.
  BeaconReading *add(const std::string &minor, float rssi, const std::string &major = "1") {
    store.push_back(heard(minor, rssi, major));
    list.push_back(store.back().get());
    return store.back().get();
  }
};

std::vector<std::string> minors(const BeaconReadingPtrList &list) {
  std::vector<std::string> result;
  for (const BeaconReading *r : list) {
    result.push_back(r->identification.getId3());
  }
  return result;
}

std::vector<float> rssis(const BeaconReadingPtrList &list) {
  std::vector<float> result;
  for (const BeaconReading *r : list) {
    result.push_back(r->rssi);
  }
  return result;
}

TEST(BeaconReadingPtrList, SortGroupsByBeaconWeakestFirst) {
  Borrowed b;
  b.add("2", -60);
  b.add("1", -50);
  b.add("2", -80);
  b.add("1", -90);
  // Major "0" groups before major "1", so this -70 comes first in the result although the -90 of
  // another beacon is weaker: rssi only decides within one beacon.
  b.add("1", -70, "0");
  b.list.sortByRssiAscending();
  EXPECT_EQ(minors(b.list), (std::vector<std::string>{"1", "1", "1", "2", "2"}));
  EXPECT_EQ(rssis(b.list), (std::vector<float>{-70, -90, -50, -80, -60}));
}

// One beacon's signal values in arrival order, and the rssi the single remaining reading must
// show.
struct MedianCase {
  const char *label;
  std::vector<float> rssi;
  float kept;
};

class MedianFilter : public ::testing::TestWithParam<MedianCase> {};

TEST_P(MedianFilter, KeepsOneReadingPerBeacon) {
  // An owning list: the readings it drops are freed (the sanitizer build reports a leak otherwise).
  BeaconReadingPtrList list(BeaconReadingPtrList::Owning);
  for (const float rssi : GetParam().rssi) {
    list.push_back(heard("7", rssi));
  }
  list.filterMedianReadings();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(list[0]->rssi, GetParam().kept);
}

// Even sorts to -80, -70, -60, -50, and the two middle values average to (-70 + -60) / 2 = -65.
// ZerosSkipped leaves -80, -70, -60, so -70 is kept; counting the two zeros would shift the middle
// to -60.
INSTANTIATE_TEST_SUITE_P(
    BeaconReadingPtrList, MedianFilter,
    ::testing::Values(MedianCase{"Even", {-50, -80, -60, -70}, -65}, MedianCase{"Odd", {-60, -80, -70}, -70},
                      MedianCase{"One", {-75}, -75}, MedianCase{"ZerosSkipped", {0, -80, 0, -70, -60}, -70}),
    [](const ::testing::TestParamInfo<MedianCase> &info) { return std::string(info.param.label); });

TEST(BeaconReadingPtrList, MedianFilterOverSeveralBeacons) {
  BeaconReadingPtrList list(BeaconReadingPtrList::Owning);
  list.push_back(heard("2", -60));
  list.push_back(heard("1", -80));
  // Beacon 3 has no reading with a signal, so it has no median and disappears from the result.
  // Beacon 1 averages -80 and -70 to -75, and beacon 2 keeps the middle of -90, -70, -60.
  list.push_back(heard("3", 0));
  list.push_back(heard("2", -90));
  list.push_back(heard("1", -70));
  list.push_back(heard("2", -70));
  list.filterMedianReadings();
  EXPECT_EQ(minors(list), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(rssis(list), (std::vector<float>{-75, -70}));
}

TEST(BeaconReadingPtrList, MedianFilterOnABorrowedBatchFreesNothing) {
  Borrowed b;
  BeaconReading *low = b.add("1", -80);
  // With three readings the middle one is kept as it is; an even count would put a mean into a
  // reading that belongs to someone else.
  b.add("1", -70);
  BeaconReading *high = b.add("1", -60);
  b.list.filterMedianReadings();
  EXPECT_EQ(rssis(b.list), (std::vector<float>{-70}));
  // The readings that were dropped still belong to their owner and are intact.
  EXPECT_FLOAT_EQ(low->rssi, -80);
  EXPECT_FLOAT_EQ(high->rssi, -60);
}

TEST(BeaconReadingPtrList, MedianFilterOfAnEmptyListSaysSo) {
  helpers::DiagnosticCapture capture;
  BeaconReadingPtrList list;
  list.filterMedianReadings();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(capture.text(), "BeaconReadingPtrList::filterMedianReadings() no internalCollection received\n");
}

TEST(BeaconReadingPtrList, DeduplicateDropsSilentReadingsOfHeardBeacons) {
  // Both modes must keep the same readings in the same order; they differ only in who frees the
  // dropped ones.
  for (const auto ownership : {BeaconReadingPtrList::Borrowing, BeaconReadingPtrList::Owning}) {
    std::vector<std::unique_ptr<BeaconReading>> store;
    BeaconReadingPtrList list(ownership);
    const auto add = [&](const std::string &minor, float rssi, const std::string &major) {
      auto reading = heard(minor, rssi, major);
      // The size before the append is the zero-based position, and it travels with the reading, so
      // the survivors can be named after the list has shrunk.
      reading->chirpCount = static_cast<std::int64_t>(list.size()); // marks the position
      if (ownership == BeaconReadingPtrList::Owning) {
        list.push_back(std::move(reading));
      } else {
        // The raw pointer has to be taken before the move, which leaves `reading` null. The
        // reading itself keeps its address when the store takes it over.
        list.push_back(reading.get());
        store.push_back(std::move(reading));
      }
    };
    add("1", 0, "1");     // 0: beacon 1 is heard later: goes
    add("2", 0, "1");     // 1: beacon 2 is never heard: the earlier silent one goes
    add("1", -70, "0x1"); // 2: stays (same beacon as 0)
    add("2", 0, "1");     // 3: stays, the last of beacon 2
    add("3", -60, "1");   // 4: stays
    add("1", 0, "1");     // 5: goes
    list.deduplicateReadings();
    std::vector<std::int64_t> kept;
    for (const BeaconReading *r : list) {
      kept.push_back(r->chirpCount);
    }
    EXPECT_EQ(kept, (std::vector<std::int64_t>{2, 3, 4}));
  }
}

TEST(BeaconReadingPtrList, CleanUpDropsSilentReadingsAndSorts) {
  BeaconReadingPtrList list(BeaconReadingPtrList::Owning);
  list.push_back(heard("1", -60));
  list.push_back(heard("2", 0));
  list.push_back(heard("3", -90));
  list.push_back(heard("4", 0));
  list.push_back(heard("5", -70));
  list.cleanUpReadings();
  // The order is by rssi across all beacons: beacons 3, 5, 1. Grouping by beacon, as
  // sortByRssiAscending() does, would have put the -60 of beacon 1 first.
  EXPECT_EQ(rssis(list), (std::vector<float>{-90, -70, -60}));
}

TEST(BeaconReadingPtrList, ScorchDropsOnePosition) {
  BeaconReadingPtrList list(BeaconReadingPtrList::Owning);
  list.push_back(heard("1", -60));
  list.push_back(heard("2", -70));
  list.push_back(heard("3", -80));
  list.scorch(1);
  EXPECT_EQ(minors(list), (std::vector<std::string>{"1", "3"}));
  list.scorch(5);
  EXPECT_EQ(list.size(), 2u);

  Borrowed b;
  BeaconReading *first = b.add("1", -60);
  b.list.scorch(0);
  EXPECT_TRUE(b.list.empty());
  EXPECT_FLOAT_EQ(first->rssi, -60); // still the owner's
}

TEST(BeaconReadingPtrList, FindRssiForBeacon) {
  Borrowed b;
  b.add("1", -60);
  b.add("1", -65);
  // Letter case and number format do not matter for a match, so "u" with "0x0001" finds "U" with
  // "1". The first reading wins, giving -60 and not -65.
  EXPECT_FLOAT_EQ(b.list.findRssiForBeacon(BeaconIdentification("u", "0x0001", "0x0001")), -60);
  EXPECT_FLOAT_EQ(b.list.findRssiForBeacon(BeaconIdentification("U", "1", "2")), -1000);
}

TEST(BeaconReadingPtrList, CopiesAndRepacks) {
  Borrowed b;
  b.add("1", -60);
  b.add("2", -70);

  BeaconReadingPtrList copies(BeaconReadingPtrList::Owning);
  copies.copyReadings(b.list);
  EXPECT_EQ(minors(copies), (std::vector<std::string>{"2", "1"}));
  // The copy runs from last to first, so copies[0] is the clone of b.list[1]: equal content at
  // another address.
  EXPECT_NE(copies[0], b.list[1]);
  // Copying a list into itself adds only the two readings it held at the start, reversed: 2, 1
  // becomes 2, 1, 1, 2. Appended clones must not be picked up by the same pass.
  copies.copyReadings(copies);
  EXPECT_EQ(minors(copies), (std::vector<std::string>{"2", "1", "1", "2"}));

  BeaconReadingList values;
  BeaconReadingPtrList::rePackReadings(b.list, values);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values.at(0).identification.getId3(), "1");

  BeaconReadingPtrList heap(BeaconReadingPtrList::Owning);
  BeaconReadingPtrList::rePackReadings(values, heap);
  EXPECT_EQ(minors(heap), (std::vector<std::string>{"1", "2"}));
}

TEST(BeaconReadingPtrList, OwnershipIsExplicit) {
  BeaconReading local("U", "1", "1", -60.0f, -1.0f);
  BeaconReadingPtrList owning(BeaconReadingPtrList::Owning);
  EXPECT_TRUE(owning.ownsReadings());
  // `local` lives on the stack; a list that accepted it as owned would later try to free it.
  EXPECT_THROW(owning.push_back(&local), std::logic_error);

  BeaconReadingPtrList borrowing;
  EXPECT_FALSE(borrowing.ownsReadings());
  EXPECT_THROW(borrowing.push_back(heard("1", -60)), std::logic_error);
  // The source is empty here, so the exception depends on the kind of the target list and not on
  // there being something to copy.
  EXPECT_THROW(borrowing.copyReadings(owning), std::logic_error);
  // Each null goes to a list whose mode accepts that overload, so the null check is what must
  // throw. std::invalid_argument derives from std::logic_error, and a plain logic_error from the
  // ownership check would not satisfy these two lines.
  EXPECT_THROW(borrowing.push_back(static_cast<BeaconReading *>(nullptr)), std::invalid_argument);
  EXPECT_THROW(owning.push_back(std::unique_ptr<BeaconReading>()), std::invalid_argument);
  EXPECT_TRUE(owning.empty());
  EXPECT_TRUE(borrowing.empty());
}

TEST(BeaconReadingPtrList, DeleteReadingsFreesAnOwnedBatch) {
  auto batch = std::make_unique<BeaconReadingPtrList>(BeaconReadingPtrList::Owning);
  batch->push_back(heard("1", -60));
  batch->push_back(heard("2", -70));
  BeaconReadingPtrList::deleteReadings(std::move(batch));

  // Moving hands the readings over once.
  BeaconReadingPtrList from(BeaconReadingPtrList::Owning);
  from.push_back(heard("1", -60));
  BeaconReadingPtrList to(std::move(from));
  EXPECT_EQ(to.size(), 1u);
  BeaconReadingPtrList other(BeaconReadingPtrList::Owning);
  other.push_back(heard("2", -70));
  // The reading `other` held before is dropped and freed, and only the moved one remains. `from`
  // and `to` are still destroyed at the end of the test, so they must no longer hold the pointer,
  // or it would be freed twice.
  other = std::move(to);
  EXPECT_EQ(minors(other), (std::vector<std::string>{"1"}));
}

TEST(BeaconReadingPtrList, NormalizeAndLog) {
  settings::Settings s;
  s.bluetooth.valBoost = 1.0f;
  Borrowed b;
  b.add("1", -31);
  b.add("2", -29.5f);
  b.add("3", -30);
  b.list.normalizeBeaconChirps(s);
  // The boost adds 1 dB to each. Only the first reading is then at or below the -30 limit of
  // logReadings(), which includes -30 itself; the third was at -30 before the boost and is now too
  // strong to be logged.
  EXPECT_EQ(rssis(b.list), (std::vector<float>{-30, -28.5f, -29}));

  helpers::DiagnosticCapture capture;
  b.list.logReadings();
  EXPECT_EQ(capture.text(), "[('U',1/1,1/1),-30 rssi | 0 cps]\n");
}

} // namespace
} // namespace algorithm::beacons
