// The last-heard upload against a loopback server.
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/managed/beacons/LXBeaconManager.h"
#include "lxlocation/platform/desktop/JsonFileStore.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/LoopbackServer.h"
#include "lxlocation/testing/TestPlatform.h"
#include "lxlocation/utility/DateHelper.h"

namespace lxlocation {
namespace {

using testing::LoopbackServer;

const Uuid kVenueUuid = *Uuid::fromString("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
constexpr char kPath[] = "/v1.0/beacons-last-heard";
constexpr char kCacheName[] = "com.vantrel.location.beacons";
constexpr double kHour = 3600.0;

// The fixed UUID and major 4 match those of ranged(), so the same minor gives the same identifier.
// Without a floor the beacon isn't valid for the server.
LXBeacon registered(std::int64_t minor, std::optional<std::int64_t> floor) {
  LXBeacon beacon(kVenueUuid.UUIDString(), 4, minor);
  beacon.setFloorId(floor);
  return beacon;
}

CLBeacon ranged(std::int64_t minor) { return CLBeacon{kVenueUuid, 4, minor, CLProximity::Near, 2.0, -60}; }

std::int64_t ms(double seconds) {
  return timeIntervalSince1970Milliseconds(dateFromSecondsSince1970(seconds));
}

struct Upload {
  double at;
  Value body;
};

// Runs a manager on the test platform's hand-moved clock while its requests go over real HTTP to
// the loopback server. The route records each body with the platform time and answers with the
// next status from statuses_, or with 200 when none is left.
class LXBeaconManagerUploadTest : public ::testing::Test {
protected:
  LXBeaconManagerUploadTest() {
    platform.useRealHttp();
    server.route("POST", kPath, [this](const LoopbackServer::Request &request) {
      std::lock_guard lock(mutex_);
      uploads_.push_back({platform.time.now(), Value::parse(request.body)});
      int status = 200;
      if (!statuses_.empty()) {
        status = statuses_.front();
        statuses_.pop_front();
      }
      return LoopbackServer::Response{status, "{}"};
    });
    manager = makeManager();
  }

  // Beacons 1 and 2 can be uploaded; beacon 3 has no floor, so it can be cached but not sent.
  std::shared_ptr<LXBeaconManager> makeManager() {
    auto made = LXBeaconManager::create(platform.platform, dataManager);
    made->setBeaconsById({{registered(1, 10).beaconIdString(), registered(1, 10)},
                          {registered(2, 20).beaconIdString(), registered(2, 20)},
                          {registered(3, std::nullopt).beaconIdString(), registered(3, std::nullopt)}});
    made->setUploadURL(server.baseURL() + kPath);
    return made;
  }
  void answer(std::vector<int> statuses) {
    std::lock_guard lock(mutex_);
    statuses_.assign(statuses.begin(), statuses.end());
  }
  std::vector<Upload> uploads() {
    std::lock_guard lock(mutex_);
    return uploads_;
  }
  // Hands the beacons straight to the manager, so no test needs start() or real ranging.
  void hear(const std::vector<CLBeacon> &beacons) {
    manager->locationManager(*dataManager, beacons);
    settle();
  }
  // Runs what is due and waits for an upload under way to finish.
  void settle() {
    // The deadline uses the real clock, because the request takes real time while the platform's
    // clock stands still. The loop keeps running the queues, since the answer's follow-up work
    // waits there until the test runs it. ASSERT_LT returns from the function when it fails, which
    // needs a void return type.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    platform.time.runUntilIdle();
    while (manager->updateInProgress()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the upload never finished";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      platform.time.runUntilIdle();
    }
  }
  void advance(double seconds) {
    // Moves in half-second steps so that an upload is finished, and the next timer set, before
    // time goes on. In one large jump, the next wait would count from the end of the jump. Halves
    // are exact in binary, so the tests can compare times directly.
    for (double passed = 0.0; passed < seconds; passed += 0.5) {
      platform.time.advance(0.5);
      settle();
    }
  }
  LXBeaconManager::BeaconsById cached() {
    LXBeaconManager::BeaconsById copy;
    // Capturing the local by reference works because runUntilIdle runs the task before this
    // function returns. The map is copied, as the reference points into the live cache.
    manager->cachedBeacons([&copy](const LXBeaconManager::BeaconsById &beacons) { copy = beacons; });
    platform.time.runUntilIdle();
    return copy;
  }
  // Must run before the manager first touches its cache, which reads the store just once.
  void seedCache(const std::vector<LXBeacon> &beacons) {
    Value archive = Value::object();
    for (const auto &beacon : beacons) {
      beacon.encodeWithCoder(archive[beacon.beaconIdString()]);
    }
    platform.platform->objectCache(kCacheName)->setObject(archive, LXBeaconLastHeardCache::kCacheKey);
  }

  testing::TestPlatform platform;
  LoopbackServer server;
  std::shared_ptr<LXLocationDataManager> dataManager = LXLocationDataManager::create(platform.platform);
  std::shared_ptr<LXBeaconManager> manager;

private:
  std::mutex mutex_; // guards uploads_ and statuses_
  std::vector<Upload> uploads_;
  std::deque<int> statuses_;
};

// The first hearing starts the 5-second timer. At 2 seconds beacon 2 gets a later time and beacon
// 1 is added, without restarting the timer, so one upload at 5 seconds carries both with the time
// of second 2.
TEST_F(LXBeaconManagerUploadTest, UploadsEachHeardBeaconOnceWithItsLatestTime) {
  const double start = platform.time.now();
  hear({ranged(2)});
  advance(2.0);
  hear({ranged(1), ranged(2), ranged(3)});
  advance(3.0);
  const auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_DOUBLE_EQ(sent[0].at, start + 5.0);
  const Value expected{{"beacons",
                        {{{"heard", ms(start + 2.0)},
                          {"eventType", "BEACON_LAST_HEARD"},
                          {"version", "1.0"},
                          {"uuid", "F7826DA6-4FA2-4E98-8024-BC5B71E0893E"},
                          {"major", 4},
                          {"minor", 1},
                          {"floorId", 10}},
                         {{"heard", ms(start + 2.0)},
                          {"eventType", "BEACON_LAST_HEARD"},
                          {"version", "1.0"},
                          {"uuid", "F7826DA6-4FA2-4E98-8024-BC5B71E0893E"},
                          {"major", 4},
                          {"minor", 2},
                          {"floorId", 20}}}},
                       {"deviceSentTime", ms(start + 5.0)}};
  // Comparing the texts makes the order of the members count as well.
  EXPECT_EQ(sent[0].body.dump(), expected.dump());
  // The beacon without a floor was not sent, but it was read, so it goes with the others.
  EXPECT_TRUE(cached().empty());
}

struct AnswerCase {
  int status;
  bool kept;
  double nextWait;
};

TEST_F(LXBeaconManagerUploadTest, TheAnswerDecidesWhatIsKeptAndWhenTheNextUploadIsDue) {
  for (const auto &c : std::vector<AnswerCase>{{200, false, 5.0}, {400, false, 5.0}, {500, true, 10.0}}) {
    SCOPED_TRACE(c.status);
    // A new manager has heard nothing yet, so beacon 1 counts as a first hearing and enters the
    // cache again.
    manager = makeManager();
    answer({c.status});
    hear({ranged(1)});
    advance(5.0);
    EXPECT_EQ(cached().size(), c.kept ? 1u : 0u);
    EXPECT_DOUBLE_EQ(manager->currentTimerInterval(), c.nextWait);
    EXPECT_FALSE(manager->updateInProgress());
    EXPECT_TRUE(manager->hasServerUpdateTimer());
    answer({});
    // An empty list of statuses means 200 from here on, and 10 seconds is long enough for the
    // longer of the two waits, so the entry kept after the 500 is now sent and removed.
    advance(10.0);
    EXPECT_TRUE(cached().empty());
  }
}

// The first upload comes after 5 seconds and the five failures add waits of 10, 20, 40, 60 and 60,
// so the sixth, successful one falls at 195 seconds.
TEST_F(LXBeaconManagerUploadTest, FailuresDoubleTheWaitUpToAMinuteAndASuccessRestoresIt) {
  answer({500, 500, 500, 500, 500, 200});
  hear({ranged(1)});
  advance(5.0 + 10.0 + 20.0 + 40.0 + 60.0 + 60.0);
  const auto sent = uploads();
  ASSERT_EQ(sent.size(), 6u);
  std::vector<double> waits;
  for (std::size_t i = 1; i < sent.size(); ++i) {
    waits.push_back(sent[i].at - sent[i - 1].at);
  }
  EXPECT_EQ(waits, (std::vector<double>{10.0, 20.0, 40.0, 60.0, 60.0}));
  EXPECT_DOUBLE_EQ(manager->currentTimerInterval(), 5.0);
  // A beacon this manager hasn't heard before gives the next round something to send.
  hear({ranged(2)});
  advance(5.0);
  ASSERT_EQ(uploads().size(), 7u);
  EXPECT_DOUBLE_EQ(uploads()[6].at - sent[5].at, 5.0);
}

// The limit is 504 hours, so the seeded entries lie one hour to either side of it. Beacon 5 is
// sent although it isn't registered, because the upload reads the cache and not the registrations.
TEST_F(LXBeaconManagerUploadTest, EntriesOlderThanThreeWeeksAreNotSentAndGoWithTheUpload) {
  const double now = platform.time.now();
  auto old = registered(2, 20);
  old.setLastHeard(dateFromSecondsSince1970(now - 505.0 * kHour));
  auto recent = registered(5, 50);
  recent.setLastHeard(dateFromSecondsSince1970(now - 503.0 * kHour));
  seedCache({old, recent});
  hear({ranged(1)});
  advance(5.0);
  const auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].body["beacons"].size(), 2u);
  EXPECT_EQ(sent[0].body["beacons"][0]["minor"], 1);
  EXPECT_EQ(sent[0].body["beacons"][1]["minor"], 5);
  EXPECT_TRUE(cached().empty());
}

// Beacon 3 is cached but has no floor, so the list of beacons comes out empty. The round then ends
// without a request, at the normal wait and with the entry kept.
TEST_F(LXBeaconManagerUploadTest, WithNothingSendableNoRequestIsMade) {
  hear({ranged(3)});
  advance(5.0);
  EXPECT_TRUE(uploads().empty());
  EXPECT_DOUBLE_EQ(manager->currentTimerInterval(), 5.0);
  EXPECT_TRUE(manager->hasServerUpdateTimer());
  EXPECT_EQ(cached().size(), 1u);
}

TEST_F(LXBeaconManagerUploadTest, TheCacheOnDiskSurvivesARestart) {
  const auto caches = platform.files.path() / "caches";
  // A fresh cache object per name, so that only the disk carries the entries over.
  platform.platform->objectCache = [caches](const std::string &name) -> std::shared_ptr<ObjectCache> {
    return std::make_shared<desktop::FileObjectCache>(caches, name);
  };
  manager = makeManager();
  // Without an interval no timer starts, so the entries are still unsent when this manager is
  // destroyed.
  manager->setBundleTimerInterval(std::nullopt);
  const double heard = platform.time.now();
  hear({ranged(1), ranged(2)});
  manager.reset();

  manager = makeManager();
  // The second manager has heard nothing, so no timer has been started and 30 seconds pass without
  // an upload; the call below starts it by hand. The time sent must be that of the hearing, not of
  // the restart.
  advance(30.0);
  manager->updateServer();
  settle();
  const auto sent = uploads();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].body["beacons"].size(), 2u);
  EXPECT_EQ(sent[0].body["beacons"][1]["heard"], ms(heard));
  EXPECT_TRUE(cached().empty());
}

TEST_F(LXBeaconManagerUploadTest, TheLogShowsHowManyBeaconsAreSentNeverWhich) {
  testing::LogCapture log;
  hear({ranged(1), ranged(2)});
  advance(5.0);
  ASSERT_EQ(uploads().size(), 1u);
  const auto text = log.all();
  EXPECT_NE(text.find("Updating beacon lastHeards"), std::string::npos);
  // The line names the function that logged it, not the logging helper.
  EXPECT_NE(log.lineWith("Updating beacon lastHeards").find(" upload)"), std::string::npos);
  EXPECT_NE(text.find("\"beaconCount\":2"), std::string::npos);
  EXPECT_NE(text.find("lastHeard update successful"), std::string::npos);
  EXPECT_EQ(text.find("F7826DA6"), std::string::npos);
  EXPECT_EQ(text.find("BEACON_LAST_HEARD"), std::string::npos);
}

TEST_F(LXBeaconManagerUploadTest, LeavingTheForegroundUploadsUnderABackgroundTaskThatEndsWithIt) {
  server.routeHeld("POST", kPath, LoopbackServer::Response{200, "{}"});
  // With a 60-second interval and the clock not moved, the timer can't be what starts the upload.
  manager->setBundleTimerInterval(60.0);
  hear({ranged(1)});
  platform.lifecycle->setApplicationState(UIApplicationState::Background);
  // Not settle(), which would wait for an answer the server holds back until release().
  platform.time.runUntilIdle();
  EXPECT_TRUE(manager->updateInProgress());
  EXPECT_EQ(platform.backgroundTasks->runningCount(), 1u);
  // No second upload while one is under way.
  manager->updateServer();
  server.release();
  settle();
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(platform.backgroundTasks->runningCount(), 0u);
  EXPECT_TRUE(cached().empty());
}

} // namespace
} // namespace lxlocation
