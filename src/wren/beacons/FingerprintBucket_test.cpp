/*
 * Checks filing, look-up, ordering, ownership, cleanup, score order and log text of buckets and
 * their lists. The helpers build beacons that share one UUID and major 100, so the minor alone
 * tells them apart. Most readings are handed to an owning bucket by releasing a unique_ptr, while
 * stack readings go into non-owning buckets to show that removal leaves them alone. Buckets stay
 * with the test and the list merely views them, except in the scorch test, where the list deletes
 * them.
 */
#include "wren/beacons/FingerprintBucket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "wren/beacons/BeaconList.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {
namespace {

constexpr const char *kUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";

// Uses the same UUID and major as reading(), so beacon(1) looks up what reading(1, ...) filed.
BeaconIdentification beacon(std::uint16_t minor) { return BeaconIdentification(kUuid, 100, minor); }

std::unique_ptr<FingerprintReading> reading(std::uint16_t minor, float rssi) {
  auto r = std::make_unique<FingerprintReading>();
  r->reading = BeaconReading(kUuid, 100, minor, rssi, -1.0f, settings::BPT_Unknown);
  return r;
}

const graph::IndoorLocation kPoint(52.52, 13.4051, -1, 0, settings::Corvo);

// The venue registers the beacons of minor 1, 2 and 3.
struct RegisteredBeacons {
  BeaconSpec spec1{1, 0, kPoint, nullptr, "B1", kUuid, 100, 1, 0, 0, false};
  BeaconSpec spec2{2, 0, kPoint, nullptr, "B2", kUuid, 100, 2, 0, 0, false};
  BeaconSpec spec3{3, 0, kPoint, nullptr, "B3", kUuid, 100, 3, 0, 0, false};
  // Declared after the specs, so it is destroyed before the objects whose addresses it was given.
  BeaconList list;
  RegisteredBeacons() {
    list.addBeacon(&spec1);
    list.addBeacon(&spec2);
    list.addBeacon(&spec3);
  }
};

TEST(FingerprintBucket, KeepsTheFirstReadingOfABeacon) {
  FingerprintBucket bucket(kPoint, true);
  auto first = reading(1, -60.0f);
  auto second = reading(1, -70.0f);
  ASSERT_TRUE(bucket.push_back(first.get()));
  // The bucket owns the reading once the push succeeds, so keeping it here as well would delete it
  // twice. Releasing only after the assertion leaves first as the owner if the push is refused.
  first.release();
  // The refused reading stays with the caller, who frees it.
  EXPECT_FALSE(bucket.push_back(second.get()));
  EXPECT_EQ(bucket.readings.size(), 1u);
  // The value is still -60 from the first push; the refused -70 neither replaced it nor was
  // averaged in.
  EXPECT_FLOAT_EQ(bucket.findRssiForBeacon(beacon(1)), -60.0f);
  EXPECT_FALSE(bucket.push_back(nullptr));
}

TEST(FingerprintBucket, LooksUpTheWholeIdentification) {
  FingerprintBucket bucket(kPoint, true);
  ASSERT_TRUE(bucket.push_back(reading(1, -60.0f).release()));
  // The same beacon written with decimal ids and a lower-case UUID.
  const BeaconIdentification sameBeacon("5a4bcfce-174e-4bac-a814-092e77f6b7e5", "100", "1");
  EXPECT_NE(bucket.findReadingForBeacon(sameBeacon), nullptr);
  EXPECT_NE(bucket.findReadingForBeaconUUID(sameBeacon), nullptr);
  EXPECT_EQ(bucket.findReadingForBeacon(beacon(2)), nullptr);
  // Only the major differs from the filed beacon, which shows that a matching UUID and minor are
  // not enough.
  EXPECT_EQ(bucket.findReadingForBeacon(BeaconIdentification(kUuid, 101, 1)), nullptr);
  EXPECT_FLOAT_EQ(bucket.findRssiForBeacon(beacon(2)), -1000.0f);
  // Filing and look-ups leave the score at its initial value.
  EXPECT_DOUBLE_EQ(bucket.score, 999.0);
}

TEST(FingerprintBucket, IteratesInIdentificationOrderWhateverTheInsertionOrder) {
  // Its leading 0 sorts before the 5 of kUuid, so this beacon comes first even though its major,
  // 200, is the largest.
  const std::string otherUuid = "0A4BCFCE-174E-4BAC-A814-092E77F6B7E5";
  struct Beacon {
    std::string uuid;
    std::uint16_t major;
    std::uint16_t minor;
  };
  // Already in identification order: UUID, then major, then minor, as numbers.
  const std::vector<Beacon> ordered = {
      {otherUuid, 200, 1}, {kUuid, 9, 300}, {kUuid, 100, 2}, {kUuid, 100, 10}, {kUuid, 100, 256}};
  // The three index sequences file the same beacons in different orders. Minors 2, 10 and 256
  // under major 100 tell numeric order from text order, in which 10 would precede 2.
  for (const std::vector<std::size_t> &insertion :
       {std::vector<std::size_t>{4, 2, 0, 3, 1}, std::vector<std::size_t>{0, 1, 2, 3, 4},
        std::vector<std::size_t>{3, 4, 1, 2, 0}}) {
    FingerprintBucket bucket(kPoint, true);
    for (std::size_t index : insertion) {
      auto r = std::make_unique<FingerprintReading>();
      r->reading = BeaconReading(ordered[index].uuid, ordered[index].major, ordered[index].minor, -60.0f,
                                 -1.0f, settings::BPT_Unknown);
      ASSERT_TRUE(bucket.push_back(r.release()));
    }
    std::vector<BeaconIdentification> walked;
    for (const auto &[identification, held] : bucket.readings) {
      // Takes the identification from the stored reading rather than from the map key, so the
      // comparison covers what each entry really holds.
      walked.push_back(held->reading.identification);
    }
    // Stops the test on a size mismatch, because the loop below indexes walked by the length of
    // ordered.
    ASSERT_EQ(walked.size(), ordered.size());
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      EXPECT_TRUE(walked[i] == BeaconIdentification(ordered[i].uuid, ordered[i].major, ordered[i].minor))
          << "position " << i << ": " << walked[i].toString();
    }
  }
}

TEST(FingerprintBucket, ANonOwningBucketNeverFreesOnZap) {
  // Readings on the stack: freeing any of them would crash.
  FingerprintReading a = *reading(1, -60.0f);
  FingerprintReading b = *reading(2, -70.0f);
  {
    // The inner scope makes the bucket's destructor run before the readings are checked again.
    FingerprintBucket view(kPoint, false);
    ASSERT_TRUE(view.push_back(&a));
    ASSERT_TRUE(view.push_back(&b));
    // Removes minor 1 through the positional zap; minor 2 is left for the destructor, so both
    // removal paths are covered.
    view.zap(view.readings.begin());
    EXPECT_EQ(view.readings.size(), 1u);
  }
  EXPECT_FLOAT_EQ(a.reading.rssi, -60.0f);
  EXPECT_FLOAT_EQ(b.reading.rssi, -70.0f);
}

TEST(FingerprintBucket, CleanupDropsUnlistedAndWeakReadings) {
  const RegisteredBeacons registered;
  const BeaconList &listed = registered.list;

  FingerprintBucket bucket(kPoint, true);
  bucket.push_back(reading(1, -60.0f).release());
  // -99.0 is above the -99.9 limit, so this weak reading survives and, with minor 1, makes up the
  // two readings a bucket needs to stay filled.
  bucket.push_back(reading(2, -99.0f).release());
  bucket.push_back(reading(3, -99.95f).release()); // too weak
  bucket.push_back(reading(4, -50.0f).release());  // not a registered beacon
  bucket.cleanup(&listed);
  EXPECT_EQ(bucket.readings.size(), 2u);
  EXPECT_NE(bucket.findReadingForBeacon(beacon(1)), nullptr);
  EXPECT_NE(bucket.findReadingForBeacon(beacon(2)), nullptr);

  // Fewer than two survivors empties the bucket.
  FingerprintBucket lone(kPoint, true);
  lone.push_back(reading(1, -60.0f).release());
  // Minor 4 is not registered, so one reading survives the filter and the under-two rule then
  // removes that one too.
  lone.push_back(reading(4, -60.0f).release());
  lone.cleanup(&listed);
  EXPECT_TRUE(lone.readings.empty());
}

TEST(FingerprintBucket, CleanupLimitIsMinus99Point9InDoublePrecision) {
  const RegisteredBeacons registered;
  const BeaconList &listed = registered.list;

  // The float nearest -99.9 lies just below -99.9, so it is dropped.
  const std::vector<std::pair<float, bool>> cases = {
      {-99.0f, true}, {-99.89f, true}, {-99.9f, false}, {-99.95f, false}, {-100.0f, false}};
  for (const auto &[rssi, kept] : cases) {
    FingerprintBucket bucket(kPoint, true);
    // Minors 1 and 3 always survive, so the bucket holds at least two readings whatever happens to
    // minor 2. Without them the under-two rule would empty the bucket and hide the result of the
    // limit.
    bucket.push_back(reading(1, -60.0f).release());
    bucket.push_back(reading(2, rssi).release());
    bucket.push_back(reading(3, -60.0f).release());
    bucket.cleanup(&listed);
    EXPECT_EQ(bucket.findReadingForBeacon(beacon(2)) != nullptr, kept) << rssi;
    EXPECT_EQ(bucket.readings.size(), kept ? 3u : 2u) << rssi;
  }
}

TEST(FingerprintBucket, ScoreOrderPutsNullLast) {
  FingerprintBucket good(kPoint, true);
  FingerprintBucket bad(kPoint, true);
  good.score = 1.0;
  bad.score = 5.0;
  EXPECT_TRUE(FingerprintBucket::compareByScoreAscending(&good, &bad));
  EXPECT_FALSE(FingerprintBucket::compareByScoreAscending(&bad, &good));
  EXPECT_TRUE(FingerprintBucket::compareByScoreAscending(&bad, nullptr));
  EXPECT_FALSE(FingerprintBucket::compareByScoreAscending(nullptr, &good));
  // Two nulls must not precede each other, otherwise the comparator would be no valid ordering for
  // the sort.
  EXPECT_FALSE(FingerprintBucket::compareByScoreAscending(nullptr, nullptr));

  FingerprintBucketList list;
  // Nulls are placed before and between the buckets, so the input null, 5, null, 1 has to come out
  // as 1, 5, null, null.
  list.push_back(nullptr);
  list.push_back(&bad);
  list.push_back(nullptr);
  list.push_back(&good);
  list.sortByScoreAscending();
  EXPECT_EQ(list[0], &good);
  EXPECT_EQ(list[1], &bad);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(list[3], nullptr);
}

TEST(FingerprintBucketList, SortIsStableForEqualScores) {
  std::vector<std::unique_ptr<FingerprintBucket>> buckets;
  FingerprintBucketList list;
  // Equal scores sit at positions 0 and 2 and at 1 and 3. A stable sort must therefore yield the
  // original positions 1, 3, 0, 2.
  for (double score : {3.0, 1.0, 3.0, 1.0}) {
    buckets.push_back(std::make_unique<FingerprintBucket>(kPoint, true));
    buckets.back()->score = score;
    // The list gets a plain pointer and never scorches here, so the vector remains the owner.
    list.push_back(buckets.back().get());
  }
  list.sortByScoreAscending();
  EXPECT_EQ(list[0], buckets[1].get());
  EXPECT_EQ(list[1], buckets[3].get());
  EXPECT_EQ(list[2], buckets[0].get());
  EXPECT_EQ(list[3], buckets[2].get());
}

TEST(FingerprintBucketList, ScorchFreesEachReadingOnceAndOnlyWhenOwned) {
  // A copy on the stack, which must never be passed to delete; it goes into the non-owning bucket
  // below.
  FingerprintReading onStack = *reading(9, -80.0f);
  FingerprintBucketList list;
  auto owning = std::make_unique<FingerprintBucket>(kPoint, true);
  owning->push_back(reading(1, -60.0f).release());
  owning->push_back(reading(2, -70.0f).release());
  // Hands the bucket itself to the list, whose scorch deletes it later.
  list.push_back(owning.release());
  auto view = std::make_unique<FingerprintBucket>(kPoint, false);
  view->push_back(&onStack);
  list.push_back(view.release());

  // Position 1 is the non-owning bucket: the bucket is deleted, but its reading stays readable.
  list.scorch(1);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(onStack.reading.rssi, -80.0f);
  list.scorch(5); // past the end: nothing
  EXPECT_EQ(list.size(), 1u);
  // Deletes the remaining bucket, which in turn frees its two readings.
  list.scorch();
  EXPECT_TRUE(list.empty());
}

TEST(FingerprintBucketList, LogsAtMostSevenBucketsAndStarsTheMarked) {
  std::vector<std::unique_ptr<FingerprintBucket>> buckets;
  FingerprintBucketList list;
  // Nine buckets are two more than log shows, so positions 7 and 8 must be absent from its output
  // while the headline still counts 9.
  for (int i = 0; i < 9; ++i) {
    buckets.push_back(std::make_unique<FingerprintBucket>(kPoint, true));
    list.push_back(buckets.back().get());
  }
  // Gives bucket 0 a size of 1 while the others stay at 0, so the search for ",size=1*" can match
  // only its line.
  buckets[0]->push_back(reading(1, -60.0f).release());
  helpers::DiagnosticCapture capture;
  list.log(2, kPoint);
  const std::string text = capture.text();
  // rfind with position 0 matches only at the very start of the text, so this is a prefix test.
  EXPECT_EQ(text.rfind("FingerprintBucketList has 9 bucket(s).\n", 0), 0u) << text;
  EXPECT_NE(text.find("  bucket[0] score=999,location=["), std::string::npos) << text;
  EXPECT_NE(text.find(",size=1*\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  bucket[1] "), std::string::npos);
  EXPECT_NE(text.find("  bucket[6] "), std::string::npos);
  EXPECT_EQ(text.find("  bucket[7] "), std::string::npos);
  // Exactly two stars answer to marked being 2, for positions 0 and 1.
  EXPECT_EQ(std::count(text.begin(), text.end(), '*'), 2);

  // Drops the output of log, so the searches below see only what logReadings writes.
  capture.clear();
  list.logReadings();
  EXPECT_NE(capture.text().find("  bucket[0] contains 1\n  bucket[1] contains 0\n"), std::string::npos);
  // Position 8 appears because logReadings has no limit of seven.
  EXPECT_NE(capture.text().find("  bucket[8] contains 0\n"), std::string::npos);
}

TEST(FingerprintBucket, LogLine) {
  // The latitude has more digits than the log keeps: at 10 significant digits 52.5200123456
  // becomes 52.52001235, while 13.4051 gets no padding zeros.
  FingerprintBucket bucket(graph::IndoorLocation(52.5200123456, 13.4051, -1, 0, settings::Corvo), true);
  bucket.push_back(reading(1, -60.0f).release());
  helpers::DiagnosticCapture capture;
  bucket.log(nullptr, "best");
  // The bucket's address follows the tag and differs between runs, so the text before and after it
  // is checked separately.
  EXPECT_EQ(capture.text().rfind("FingerprintBucket best ", 0), 0u);
  EXPECT_NE(capture.text().find(" at 52.52001235,13.4051 consists of 1 readings\n"), std::string::npos)
      << capture.text();
}

} // namespace
} // namespace algorithm::beacons
