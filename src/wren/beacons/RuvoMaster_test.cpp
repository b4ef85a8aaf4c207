#include "wren/beacons/RuvoMaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wren/accelerometer/AccelerometerData.h"
#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BeaconSpec.h"
#include "wren/graph/Geometry.h"
#include "wren/gyroscope/GyroNotification.h"
#include "wren/helpers/Clock.h"
#include "wrentest/VenueBeacons.h"

namespace algorithm::beacons {
namespace {

using graph::IndoorLocation;
using wrentest::batchOf;
using wrentest::Chirp;

constexpr double kStart = 1000.0;

// The venue's beacons by minor.
IndoorLocation at(const wrentest::VenueBeacons &venue, std::uint16_t minor) {
  return venue.beacons.list
      .findBeaconSpec(BeaconIdentification(wrentest::kVenueUuid, wrentest::kVenueMajor, minor))
      ->location;
}

class Ruvo : public ::testing::Test {
protected:
  Ruvo() { start(); }

  // A new master fed the venue's beacons at kStart.
  void start(BeaconList *list = nullptr) {
    clock.set(kStart);
    ruvo = std::make_unique<RuvoMaster>(&venue.settings);
    ruvo->feedData(settings::FeedWithBeaconList, list == nullptr ? &venue.beacons.list : list);
  }
  // Half a second on, one batch, one answer.
  IndoorLocation tick(const std::vector<Chirp> &chirps) {
    clock.advance(0.5);
    const auto batch = batchOf(chirps);
    ruvo->feedData(settings::FeedWithBeaconChirps, batch.get());
    return ruvo->getCookedEstimatedLocation().getLocation();
  }
  // Ticks until the given time; the last answer.
  IndoorLocation tickUntil(double time, const std::vector<Chirp> &chirps) {
    IndoorLocation answer;
    while (clock.now() < time) {
      answer = tick(chirps);
    }
    return answer;
  }

  helpers::VirtualClock clock{kStart};
  wrentest::VenueBeacons venue;
  std::unique_ptr<RuvoMaster> ruvo;
};

// After a full reset: a cleared answer while the stationary motion is young, then empty Ruvo answers
// until 7 s have passed since the history was cleared.
TEST_F(Ruvo, NoPositionForSevenSecondsAfterAReset) {
  const std::vector<Chirp> floor102 = {{5, -70}, {6, -70}};
  while (clock.now() < kStart + 6.5) {
    const IndoorLocation answer = tick(floor102);
    SCOPED_TRACE(clock.now());
    EXPECT_FALSE(answer.isValid());
    EXPECT_EQ(answer.provider, clock.now() - kStart < 3.0 ? settings::None : settings::Ruvo);
  }
  const IndoorLocation first = tick(floor102);
  EXPECT_EQ(clock.now(), kStart + 7.0);
  ASSERT_TRUE(first.isValid());
  EXPECT_EQ(first.provider, settings::Ruvo);
  EXPECT_EQ(first.floorId, 102);
  EXPECT_EQ(ruvo->getCurrentFloorId(), 102);
  EXPECT_EQ(ruvo->getBeaconList()->size(), 2u);

  // A full reset starts the wait again.
  ruvo->reset(settings::RT_FULL);
  const double reset = clock.now();
  EXPECT_FALSE(tickUntil(reset + 6.5, floor102).isValid());
  EXPECT_TRUE(tick(floor102).isValid());
  EXPECT_EQ(clock.now(), reset + 7.0);
}

struct LeadCase {
  const char *name;
  float lead;       // dB of the strongest beacon over the second
  double weight;    // of the second beacon; -1: exactly at the first
  float confidence; // times the first beacon's factor (1 here)
};

class RuvoLead : public Ruvo, public ::testing::WithParamInterface<LeadCase> {};

// Two healthy beacons on floor 102: B5 at -60 dBm and "6" behind it by the lead.
TEST_P(RuvoLead, WeightsTheSecondBeaconByHowFarTheFirstLeads) {
  const LeadCase c = GetParam();
  const IndoorLocation answer = tickUntil(kStart + 7.0, {{5, -60}, {6, -60 - c.lead}});
  ASSERT_TRUE(answer.isValid());
  const IndoorLocation t1 = at(venue, 5);
  const IndoorLocation t2 = at(venue, 6);
  EXPECT_EQ(answer.provider, settings::Ruvo);
  EXPECT_EQ(answer.floorId, 102);
  EXPECT_FLOAT_EQ(answer.confidenceFactor, c.confidence);
  if (c.weight < 0) {
    EXPECT_EQ(answer.latitude, t1.latitude);
    EXPECT_EQ(answer.longitude, t1.longitude);
  } else {
    EXPECT_NEAR(answer.latitude, (1 - c.weight) * t1.latitude + c.weight * t2.latitude, 1e-12);
    EXPECT_NEAR(answer.longitude, (1 - c.weight) * t1.longitude + c.weight * t2.longitude, 1e-12);
    EXPECT_NEAR(helpers::computeDistance2D(t1, answer), c.weight * helpers::computeDistance2D(t1, t2), 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ruvo, RuvoLead,
    ::testing::Values(LeadCase{"equal", 0, 0.5, 0.5f}, LeadCase{"lead8_5", 8.5f, 0.4, 0.6f},
                      LeadCase{"lead9_5", 9.5f, 0.3, 0.7f}, LeadCase{"lead10_5", 10.5f, 0.2, 0.85f},
                      // Above 0.9 the answer stays on the first beacon.
                      LeadCase{"lead11_5", 11.5f, -1, 0.95f}, LeadCase{"lead12", 12, -1, 0.95f},
                      LeadCase{"lead12_5", 12.5f, -1, 1.0f}),
    [](const auto &info) { return std::string(info.param.name); });

// Floor 101 has three beacons B1, B2 and B3.
TEST_F(Ruvo, ThreeBeaconsCentroid) {
  const IndoorLocation answer = tickUntil(kStart + 7.0, {{1, -60}, {2, -62}, {3, -64}});
  ASSERT_TRUE(answer.isValid());
  const IndoorLocation a = at(venue, 1), b = at(venue, 2), c = at(venue, 3);
  EXPECT_EQ(answer.floorId, 101);
  EXPECT_NEAR(answer.latitude, (a.latitude + b.latitude + c.latitude) / 3, 1e-12);
  EXPECT_NEAR(answer.longitude, (a.longitude + b.longitude + c.longitude) / 3, 1e-12);
  EXPECT_FLOAT_EQ(answer.confidenceFactor, 0.5f);
}

TEST_F(Ruvo, ThreeBeaconsWithAFarThirdInterpolateTheFirstTwo) {
  const IndoorLocation answer = tickUntil(kStart + 7.0, {{1, -60}, {2, -64}, {3, -75}});
  ASSERT_TRUE(answer.isValid());
  const IndoorLocation a = at(venue, 1), b = at(venue, 2);
  EXPECT_NEAR(answer.latitude, (a.latitude + b.latitude) / 2, 1e-12);
  EXPECT_NEAR(answer.longitude, (a.longitude + b.longitude) / 2, 1e-12);
}

// A leader by more than 5 dB moves toward the middle of the next two, by w times the distance to the
// second, at most half the way.
TEST_F(Ruvo, ThreeBeaconsWithALeaderMoveTowardTheMiddleOfTheOthers) {
  const IndoorLocation answer = tickUntil(kStart + 7.0, {{1, -60}, {2, -66}, {3, -68}});
  ASSERT_TRUE(answer.isValid());
  const IndoorLocation a = at(venue, 1), b = at(venue, 2), c = at(venue, 3);
  const IndoorLocation middle((b.latitude + c.latitude) / 2, (b.longitude + c.longitude) / 2);
  const double h = helpers::computeDistance2D(a, middle);
  const double l = std::min(0.5 * helpers::computeDistance2D(a, b), h / 2);
  EXPECT_NEAR(helpers::computeDistance2D(a, answer), l, 0.01);
  EXPECT_NEAR(helpers::computeDistance2D(answer, middle), h - l, 0.01);
  EXPECT_FLOAT_EQ(answer.confidenceFactor, 0.5f);
}

class RuvoOnFloor102 : public Ruvo {
protected:
  RuvoOnFloor102() {
    const IndoorLocation answer = tickUntil(kStart + 7.0, floor102);
    EXPECT_EQ(answer.floorId, 102);
    EXPECT_TRUE(answer.isValid());
  }
  std::vector<Chirp> floor102 = {{5, -70}, {6, -70}};
  std::vector<Chirp> withPortal(float rssi) const {
    std::vector<Chirp> chirps = floor102;
    chirps.push_back({4, rssi});
    return chirps;
  }
};

// The stairs portal of floor 101 heard at its family's nearby power takes the master to floor 101 as
// soon as it is healthy, answering the portal's own position with full confidence.
TEST_F(RuvoOnFloor102, ANearPortalBeaconChangesTheFloor) {
  EXPECT_EQ(tick(withPortal(-60)).floorId, 102);
  EXPECT_EQ(tick(withPortal(-60)).floorId, 102);
  const IndoorLocation answer = tick(withPortal(-60));
  EXPECT_EQ(ruvo->getCurrentFloorId(), 101);
  EXPECT_EQ(answer.floorId, 101);
  EXPECT_EQ(answer.latitude, at(venue, 4).latitude);
  EXPECT_EQ(answer.longitude, at(venue, 4).longitude);
  EXPECT_EQ(answer.confidenceFactor, 1.0f);
  EXPECT_EQ(answer.provider, settings::Ruvo);
  EXPECT_EQ(answer.timestamp, clock.now());
  EXPECT_EQ(ruvo->getBeaconList()->size(), 4u);
}

TEST_F(RuvoOnFloor102, AFaintLonePortalBeaconDoesNot) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tick(withPortal(-70)).floorId, 102);
  }
  EXPECT_EQ(ruvo->getCurrentFloorId(), 102);
}

// A portal beacon without a family has no portal powers: it never moves the master, and nothing
// reads the missing family.
TEST_F(Ruvo, APortalBeaconWithoutFamilyIsNoPortal) {
  std::vector<BeaconSpec> specs;
  for (const BeaconSpec *spec : venue.beacons.list) {
    specs.push_back(*spec);
  }
  BeaconList list;
  for (BeaconSpec &spec : specs) {
    if (spec.isPortal) {
      spec.family = nullptr;
    }
    list.addBeacon(&spec);
  }
  start(&list);
  tickUntil(kStart + 7.0, {{5, -70}, {6, -70}});
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tick({{5, -70}, {6, -70}, {4, -40}}).floorId, 102);
  }
  EXPECT_EQ(ruvo->getCurrentFloorId(), 102);
  EXPECT_TRUE(ruvo->getPortalRegistrar()->strongestHealthyBeacon(0).isHealthy(&venue.settings));
}

// After a turn the registrar keeps only the last second and no position comes for 4 2/3 s.
TEST_F(RuvoOnFloor102, NoPositionForFourAndTwoThirdSecondsAfterATurn) {
  tickUntil(kStart + 10.0, floor102);
  gyroscope::GyroNotification turn;
  turn.fill(gyroscope::TURN_COMPLETE, clock.now(), 90, 90, 0, 1.0f);
  ruvo->heartbeat(turn);
  EXPECT_EQ(ruvo->getFloorRegistrar()->longestQueueSize(), 3u);
  EXPECT_FALSE(tickUntil(kStart + 14.5, floor102).isValid());
  EXPECT_TRUE(tick(floor102).isValid());
}

// B1 leads on floor 101 until its chirps go silent; losing it pauses positions for 1 s.
TEST_F(Ruvo, ALostTopBeaconBlacksOutForASecond) {
  ASSERT_TRUE(tickUntil(kStart + 7.0, {{1, -60}, {2, -66}, {3, -68}}).isValid());
  std::vector<bool> valid;
  for (int i = 0; i < 8; ++i) {
    valid.push_back(tick({{1, 0}, {2, -66}, {3, -68}}).isValid());
  }
  EXPECT_EQ(valid, (std::vector<bool>{true, true, true, true, false, false, true, true}));
  EXPECT_EQ(ruvo->getCurrentFloorId(), 101);
}

TEST_F(RuvoOnFloor102, TooFewBeaconsLeftReturnToSearching) {
  tickUntil(kStart + 12.0, floor102);
  const std::vector<Chirp> onlyB5 = {{5, -70}};
  EXPECT_TRUE(tick(onlyB5).isValid());
  tickUntil(kStart + 20.0, onlyB5);
  EXPECT_EQ(ruvo->getCurrentFloorId(), -1);
  EXPECT_EQ(ruvo->getBeaconList(), nullptr);
  EXPECT_FALSE(tick(onlyB5).isValid());
}

// A list that arrives after an empty one is used: both registrars are rebuilt over it.
TEST_F(Ruvo, AListAfterAnEmptyOneIsUsed) {
  BeaconList empty;
  start(&empty);
  EXPECT_FALSE(tickUntil(kStart + 2.0, {{5, -70}, {6, -70}}).isValid());
  ruvo->feedData(settings::FeedWithBeaconList, &venue.beacons.list);
  const double fed = clock.now();
  EXPECT_EQ(ruvo->getPortalRegistrar()->getBeaconList()->size(), 1u);
  EXPECT_EQ(ruvo->getFloorRegistrar()->getBeaconList()->size(), 6u);
  const IndoorLocation answer = tickUntil(fed + 7.0, {{5, -70}, {6, -70}});
  EXPECT_TRUE(answer.isValid());
  EXPECT_EQ(answer.floorId, 102);
  // A held list with beacons is kept.
  ruvo->feedData(settings::FeedWithBeaconList, &empty);
  EXPECT_EQ(ruvo->getFloorRegistrar()->getBeaconList()->size(), 2u);
}

TEST_F(Ruvo, MotionSetsTheMinimumAndTheSampleAge) {
  venue.settings.ruvo.minSamplesToCalculateWalking = 4;
  venue.settings.ruvo.minSamplesToCalculateStationary = 5;
  tickUntil(kStart + 8.0, {{5, -70}, {6, -70}});
  accelerometer::AccelerometerData walking;
  walking.clear(settings::MT_WALKING);
  ruvo->setAccelData(walking);
  EXPECT_EQ(venue.settings.minSamplesToCalculate, 4);
  EXPECT_FALSE(ruvo->motionChanged);
  EXPECT_EQ(ruvo->getFloorRegistrar()->getMaxSampleAge(), 2.0);
  EXPECT_LE(ruvo->getFloorRegistrar()->oldestQueueAge(), 2.0);
  // Walking answers at once, without the stationary wait.
  EXPECT_TRUE(tick({{5, -70}, {6, -70}}).isValid());
  accelerometer::AccelerometerData standing;
  standing.clear(settings::MT_STATIONARY);
  ruvo->setAccelData(standing);
  EXPECT_EQ(venue.settings.minSamplesToCalculate, 5);
  EXPECT_EQ(ruvo->getFloorRegistrar()->size(), 0u);
}

TEST_F(Ruvo, AdjustsTheRssiOfKnownBeacons) {
  venue.settings.ruvo.receiverSensitivity = 1.5f;
  venue.family->attenuation = 1.0f;
  BeaconSpec orphan(9, 0.0f, IndoorLocation(52.5, 13.4, 101, 1, settings::Corvo), nullptr, "orphan",
                    wrentest::kVenueUuid, wrentest::kVenueMajor, std::uint16_t{9}, 0.0f, 5.0f, false);
  BeaconList list(&venue.beacons.list);
  list.addBeacon(&orphan);
  start(&list);
  // The venue's beacons carry an attenuation of 2.
  const auto batch = batchOf({{1, -70}, {2, 0}, {9, -70}, {42, -70}});
  ruvo->adjustRSSI(batch.get());
  EXPECT_EQ((*batch)[0]->rssi, -65.5f);
  EXPECT_EQ((*batch)[1]->rssi, 0.0f);
  EXPECT_EQ((*batch)[2]->rssi, -68.5f);
  EXPECT_EQ((*batch)[3]->rssi, -68.5f);
}

// Sixty ticks through floor 102, a portal and floor 101, as answer texts.
std::vector<std::string> script(const std::function<IndoorLocation(const std::vector<Chirp> &)> &tick) {
  std::vector<std::string> answers;
  const std::vector<std::vector<Chirp>> batches = {
      {{5, -70}, {6, -71}, {1, -90}},           {{5, -69}, {6, -72}, {6, 0}, {1, -88}},
      {{5, -71}, {6, -70}, {4, -75}},           {{5, -70}, {6, -70}, {4, -58}, {4, -59}},
      {{1, -62}, {2, -63}, {3, -64}, {4, -60}},
  };
  for (int i = 0; i < 60; ++i) {
    const IndoorLocation answer = tick(batches[static_cast<std::size_t>(i / 12)]);
    answers.push_back(answer.toStringLog() + std::to_string(answer.provider));
  }
  return answers;
}

TEST_F(Ruvo, TheSameChirpsGiveTheSameAnswers) {
  const auto tickOnce = [this](const std::vector<Chirp> &chirps) { return tick(chirps); };
  const std::vector<std::string> first = script(tickOnce);
  start();
  const std::vector<std::string> second = script(tickOnce);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.front(), first.back());
}

// Batches with silent, repeated and unknown chirps, borrowed or owned, null and mismatched payloads,
// before and after the list: nothing throws, and a borrowed batch is left as it was.
TEST(RuvoFeeds, NoFeedOrTickThrows) {
  helpers::VirtualClock clock(kStart);
  wrentest::VenueBeacons venue;
  RuvoMaster ruvo(&venue.settings);
  const auto owned = batchOf({{1, 0}, {1, 0}, {1, -60}, {1, -60}, {99, -50}, {5, 0}, {6, -70}});
  const auto foreign = batchOf({{1, -60}}, "FOREIGN");
  std::vector<BeaconReading> readings(3, BeaconReading(wrentest::kVenueUuid, "100", "2", -65.0f, -1.0f));
  readings[1].rssi = 0;
  BeaconReadingPtrList borrowed;
  for (BeaconReading &reading : readings) {
    borrowed.push_back(&reading);
  }
  BeaconReadingPtrList empty;
  const auto exercise = [&] {
    ruvo.feedData(settings::FeedWithBeaconChirps, owned.get());
    ruvo.feedData(settings::FeedWithBeaconChirps, foreign.get());
    ruvo.feedData(settings::FeedWithBeaconChirps, &borrowed);
    ruvo.feedData(settings::FeedWithBeaconChirps, &empty);
    ruvo.feedData(settings::FeedWithBeaconChirps, static_cast<BeaconReadingPtrList *>(nullptr));
    ruvo.feedData(settings::FeedWithBeaconChirps, &venue.beacons.list);
    ruvo.feedData(settings::FeedWithBeaconChirps, FeedPayload());
    ruvo.feedData(settings::FeedWithBeaconList, static_cast<BeaconList *>(nullptr));
    ruvo.feedData(settings::FeedWithBeaconList, owned.get());
    ruvo.feedData(settings::FeedWithGPS, owned.get());
    ruvo.getCookedEstimatedLocation();
    clock.advance(0.5);
  };
  EXPECT_NO_THROW(exercise());
  EXPECT_FALSE(ruvo.getCookedEstimatedLocation().getLocation().isValid());
  ruvo.feedData(settings::FeedWithBeaconList, &venue.beacons.list);
  for (int i = 0; i < 40; ++i) {
    EXPECT_NO_THROW(exercise());
    if (i % 10 == 3) {
      ruvo.reset(static_cast<settings::ResetType>(i / 10));
      gyroscope::GyroNotification turn;
      turn.fill(gyroscope::TURN_COMPLETE, clock.now(), 45, 45, 0, 1.0f);
      ruvo.heartbeat(turn);
    }
  }
  ASSERT_EQ(borrowed.size(), 3u);
  EXPECT_EQ(borrowed[0], &readings[0]);
  EXPECT_EQ(readings[0].rssi, -65.0f);
  EXPECT_EQ(readings[1].rssi, 0.0f);
  EXPECT_EQ(owned->size(), 7u);
}

} // namespace
} // namespace algorithm::beacons
