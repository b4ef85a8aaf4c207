/*
 * Drives a BeaconRegistrar with made-up chirps under a clock the tests move by hand, and checks
 * the order, lookups, purges and printed texts that result. The registrar is built over the
 * fixture's venue, except for one test with a list of its own. The clock steps forward before a
 * batch is stored, so sample times, ages and chirp rates come out exact. Health needs three good
 * samples here and, where a beacon has a family, its limits too, so the number of rounds fed
 * decides which beacons count as healthy.
 */
#include "wren/beacons/BeaconRegistrar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BeaconSpec.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wrentest/VenueBeacons.h"

namespace algorithm::beacons {
namespace {

using wrentest::batchOf;
using wrentest::Chirp;

class Registrar : public ::testing::Test {
protected:
  // Three good samples just meet this minimum, so a beacon fed three audible chirps can be
  // healthy, while one fed two cannot.
  Registrar() { venue.settings.minSamplesToCalculate = 3; }

  // The list refers to specs it does not own. The fixture's venue outlives the test body, so a
  // registrar local to a test cannot be left with dangling specs.
  std::unique_ptr<BeaconRegistrar> registrar(double maxSampleAge = 4.0) {
    return std::make_unique<BeaconRegistrar>(&venue.settings,
                                             std::make_unique<BeaconList>(&venue.beacons.list), maxSampleAge);
  }
  // The same batch `times` times, half a second apart.
  void feed(BeaconRegistrar &r, const std::vector<Chirp> &chirps, int times) {
    for (int i = 0; i < times; ++i) {
      // The clock moves before the batch is stored: from the start at 1000.0, three rounds land at
      // 1000.5, 1001.0 and 1001.5.
      clock.advance(0.5);
      // The batch is a temporary that dies at the end of this statement, so later checks rest on
      // what the registrar stored from it.
      r.enqueue(batchOf(chirps).get());
    }
  }
  static std::vector<std::string> order(const BeaconRegistrar &r) {
    std::vector<std::string> names;
    // Asks by position whatever the health, so unhealthy beacons show up in the names too.
    for (std::size_t i = 0; i < r.size(); ++i) {
      names.push_back(r.strongestAnyBeacon(i).name());
    }
    return names;
  }

  helpers::VirtualClock clock{1000.0};
  wrentest::VenueBeacons venue;
};

TEST_F(Registrar, OrdersLoudestFirstWithTheUnhealthyLast) {
  auto r = registrar();
  // "6" is heard without signal only; the unknown minor 77 is skipped.
  feed(*r, {{1, -75}, {2, -65}, {3, -60}, {5, -80}, {6, 0}, {77, -40}}, 3);
  // By number alone "6" would lead, since its average of 0 is above -60; its failed health is what
  // puts it last.
  EXPECT_EQ(order(*r), (std::vector<std::string>{"B3", "B2", "B1", "B5", "6"}));
  EXPECT_EQ(r->strongestHealthyBeacon(0).name(), "B3");
  EXPECT_EQ(r->strongestHealthyBeacon(3).name(), "B5");
  EXPECT_TRUE(r->strongestHealthyBeacon(4).isClear());
  // The all-silent history: no good samples, average 0, bad ratio 1, and last.
  const BeaconFat silent = r->strongestAnyBeacon(4);
  EXPECT_EQ(silent.getStats().numSamplesGood, 0);
  EXPECT_EQ(silent.getStats().badRatio, 1.0);
  EXPECT_FALSE(silent.isHealthy(&venue.settings));
  // Four silent chirps of seven put B3's bad ratio over the family's 0.5.
  feed(*r, {{3, 0}, {3, 0}}, 2);
  // Silent chirps stay out of the average, so B3 still averages -60 but now ranks behind B5 at -80
  // because health comes before strength.
  EXPECT_EQ(r->strongestHealthyBeacon(0).name(), "B2");
  EXPECT_EQ(order(*r), (std::vector<std::string>{"B2", "B1", "B5", "B3", "6"}));
  EXPECT_EQ(order(*r).back(), "6");
  EXPECT_EQ(r->uniqueBeaconsSeen(), 5);
  // The healthy ones are now B2, B1 and B5. B5 is on floor 102, which leaves two for 101, and -1
  // counts all three.
  EXPECT_EQ(r->healthyBeaconsSeen(101), 2);
  EXPECT_EQ(r->healthyBeaconsSeen(102), 1);
  EXPECT_EQ(r->healthyBeaconsSeen(-1), 3);
  // Five rounds of half a second after 1000.0.
  EXPECT_EQ(r->getLastUpdatedTimestamp(), 1002.5);
}

// All three average -70, so nothing but the order in which they were first heard separates them.
// The extra round gives B2 and B1 a fourth sample in reversed batch order, and neither the count
// nor that order may move them.
TEST_F(Registrar, EqualKeysKeepTheirOrder) {
  auto r = registrar();
  feed(*r, {{5, -70}, {1, -70}, {2, -70}}, 3);
  EXPECT_EQ(order(*r), (std::vector<std::string>{"B5", "B1", "B2"}));
  feed(*r, {{2, -70}, {1, -70}}, 1);
  EXPECT_EQ(order(*r), (std::vector<std::string>{"B5", "B1", "B2"}));
}

// Asking for a beacon past the end answers none instead of reading past the histories.
TEST_F(Registrar, LookupsPastTheEndAnswerNone) {
  auto r = registrar();
  EXPECT_TRUE(r->strongestAnyBeacon(0).isClear());
  EXPECT_TRUE(r->strongestHealthyBeacon(0).isClear());
  feed(*r, {{1, -70}}, 1);
  // A single good sample is below the minimum of three, so B1 can be reached here only through the
  // lookup that ignores health.
  EXPECT_EQ(r->strongestAnyBeacon(0).name(), "B1");
  EXPECT_TRUE(r->strongestAnyBeacon(1).isClear());
  EXPECT_EQ(r->strongestAnyBeacon(1).getSpec(), nullptr);
  // The largest possible index: a bounds check that added 1 to it would wrap to 0 and let it
  // through.
  EXPECT_TRUE(r->strongestAnyBeacon(static_cast<std::size_t>(-1)).isClear());
}

TEST_F(Registrar, FindsBeaconsByIdentificationAndName) {
  auto r = registrar();
  feed(*r, {{1, -70}, {4, -66}}, 2);
  // The ids are given as texts here and as numbers for B1 below; both forms have to match the
  // identifications of the venue's specs.
  const BeaconFat portal = r->findBeaconFat(BeaconIdentification(wrentest::kVenueUuid, "100", "4"));
  EXPECT_EQ(portal.name(), "Stairs portal");
  EXPECT_EQ(portal.getRssiAvg(), -66.0f);
  EXPECT_EQ(r->findBeaconFat("B1").getIds(), BeaconIdentification(wrentest::kVenueUuid, 100, 1));
  // B2 is in the list but was not heard, so there is no history to make a snapshot from.
  EXPECT_TRUE(r->findBeaconFat("B2").isClear());
  EXPECT_TRUE(r->findBeaconFat(BeaconIdentification("other", "1", "1")).isClear());
  // The spec lookup goes by the list rather than the histories, so a beacon that has not been
  // heard is found as well.
  EXPECT_EQ(r->findBeaconSpec(BeaconIdentification(wrentest::kVenueUuid, 100, 6))->name, "6");
}

TEST_F(Registrar, PurgesByAgeAndDropsEmptyHistories) {
  auto r = registrar(1.0);
  feed(*r, {{1, -70}, {2, -75}}, 1); // at 1000.5
  feed(*r, {{2, -75}}, 1);           // at 1001.0
  EXPECT_EQ(r->longestQueueSize(), 2u);
  // Both histories start at 1000.5 and the clock stands at 1001.0.
  EXPECT_DOUBLE_EQ(r->oldestQueueAge(), 0.5);
  clock.set(1001.5);
  r->purgeOldHistory(); // exactly 1 s old: kept
  EXPECT_EQ(r->size(), 2u);
  clock.set(1001.6);
  // The samples from 1000.5 are now 1.1 s old and go. That empties B1, whose history is dropped
  // with them, while B2 keeps its sample from 1001.0.
  r->purgeOldHistory();
  EXPECT_EQ(order(*r), (std::vector<std::string>{"B2"}));
  EXPECT_EQ(r->longestQueueSize(), 1u);
  r->purgeAllHistory();
  EXPECT_EQ(r->size(), 0u);
  EXPECT_EQ(r->oldestQueueAge(), 0.0);
  // A beacon heard again after its history went starts a new one.
  feed(*r, {{1, -70}}, 1);
  EXPECT_EQ(order(*r), (std::vector<std::string>{"B1"}));
}

TEST_F(Registrar, KeepsOnlyTheBeaconsOfOneFloor) {
  auto r = registrar();
  feed(*r, {{1, -70}, {5, -60}, {6, -65}}, 3);
  // The floor filter trims the list along with the histories, leaving the two beacons of floor
  // 102.
  r->removeOtherFloorBeacons(102);
  EXPECT_EQ(order(*r), (std::vector<std::string>{"B5", "6"}));
  EXPECT_EQ(r->getBeaconList()->size(), 2u);
  // B1 is no longer listed, so even a loud chirp from it is skipped and starts no history.
  feed(*r, {{1, -50}}, 1);
  EXPECT_EQ(r->size(), 2u);
  r->removeOtherFloorBeacons(7);
  EXPECT_EQ(r->size(), 0u);
  EXPECT_TRUE(r->getBeaconList()->empty());
}

// A spec without a family sorts, snapshots and prints without a family to read.
TEST_F(Registrar, ABeaconWithoutFamilyIsJudgedByItsSamplesAlone) {
  // Declared before the registrar so that it is destroyed after it; the list holds a pointer to
  // this spec without owning it.
  BeaconSpec orphan(9, 0.0f, graph::IndoorLocation(52.5, 13.4, 101, 1, settings::Corvo), nullptr, "orphan",
                    "ORPHAN", wrentest::kVenueMajor, std::uint16_t{1}, 0.0f, 0.0f, true);
  auto list = std::make_unique<BeaconList>();
  list->addBeacon(&orphan);
  BeaconRegistrar r(&venue.settings, std::move(list), 10.0);
  // Samples land at 1003, 1006 and 1009. The age limit of 10 s keeps all nine, where the fixture's
  // default of 4 s would drop the first batch.
  for (int i = 0; i < 3; ++i) {
    clock.advance(3.0);
    r.enqueue(batchOf({{1, -99}, {1, 0}, {1, 0}}, "orphan").get());
  }
  // Six silent chirps of nine give a bad ratio of about 0.67, above the venue family's limit of
  // 0.5. Without a family only the three good samples count, and they meet the minimum.
  const BeaconFat fat = r.strongestHealthyBeacon(0);
  EXPECT_EQ(fat.name(), "orphan");
  EXPECT_EQ(fat.getBeaconFamily(), nullptr);
  EXPECT_EQ(fat.getUnhealthyReason(&venue.settings), "OK");
  helpers::DiagnosticCapture capture;
  r.logBeaconHistory();
  r.logBeaconConfidence();
  EXPECT_NE(capture.text().find("orphan"), std::string::npos);
}

TEST_F(Registrar, SnapshotTexts) {
  auto r = registrar();
  feed(*r, {{2, -70}}, 3);
  const BeaconFat fat = r->strongestHealthyBeacon(0);
  EXPECT_EQ(fat.toStringShort(), "'B2'@-70;0");
  const std::string text = fat.toString(&venue.settings);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(text.rfind(fat.getSpec()->toString() + ";[numSamplesTotal=3,", 0), 0u);
  // The factor is 0 although the beacon is healthy: three good samples sit at the bottom of the 3
  // to 7 score, and one zero score makes the whole product zero.
  EXPECT_NE(text.find(",healthy],confidenceFactor=0,timestamp="), std::string::npos);
  EXPECT_EQ(BeaconFat().toString(&venue.settings), "UNKNOWN");
  EXPECT_EQ(BeaconFat().toStringShort(), "UNKNOWN");
  EXPECT_EQ(BeaconFat().floorId(), -1);
  EXPECT_TRUE(fat.equals(*fat.clone()));
  EXPECT_FALSE(fat.equals(BeaconFat()));
}

TEST_F(Registrar, Diagnostics) {
  auto r = registrar();
  feed(*r, {{1, -70}, {2, 0}}, 1);
  helpers::DiagnosticCapture capture;
  const auto batch = batchOf({{1, -70}});
  r->logBeaconReadings(batch.get());
  EXPECT_EQ(capture.text(), "BeaconRegistrar beacon readings 1\n0: " + (*batch)[0]->toString() + "\n");
  capture.clear();
  r->logBeaconHistory();
  const std::string b1 = r->strongestAnyBeacon(0).getSpec()->toString();
  const std::string b2 = r->strongestAnyBeacon(1).getSpec()->toString();
  // With one chirp each, both beacons miss the minimum of three, so the healthy heading has
  // nothing under it. The ages print as 0sec because the clock has not moved since the feed.
  EXPECT_EQ(capture.text(),
            "BeaconRegistrar beacon history 2 beaconsData\nHealthy beaconsData...\nUNHEALTHY beaconsData...\n"
            "beacon 0: " +
                b1 + "\n  " + r->strongestAnyBeacon(0).getStats().toString(&venue.settings, venue.family) +
                "\n  [0:-70rssi(0sec)]\nbeacon 1: " + b2 + "\n  " +
                r->strongestAnyBeacon(1).getStats().toString(&venue.settings, venue.family) +
                "\n  [0:0rssi(0sec)]\n");
  capture.clear();
  r->logBeaconList();
  // The list text counts the venue's listed beacons, not the two that were heard.
  EXPECT_EQ(capture.text().rfind("BeaconRegistrar list of 6 beaconsData\n", 0), 0u);
  // A silenced sink formats nothing and writes nothing.
  helpers::setDiagnosticStream(nullptr);
  r->logBeaconConfidence();
}

} // namespace
} // namespace algorithm::beacons
