/*
 * Drives the managed location manager against a test server, a clock moved by hand and a recording
 * delegate, from creation by building, campus, bundle URL or venue list through load, start, pause
 * and stop. A typical test serves a bundle under a path, possibly edited first, starts a manager
 * and waits for the outcome to show. pumpUntil is used where an answer from the server is awaited;
 * advance and runUntilIdle are enough where only the simulated loop has work left. Because a
 * second manager cannot run beside a running one, the loops over cases stop a started manager
 * before the next case begins.
 */
#include "lxlocation/managed/manager/LXManagedLocationManager.h"

#include <gtest/gtest.h>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/BundleBuilder.h"
#include "lxlocation/testing/HostileInput.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/ManagedManagerFixture.h"
#include "wren/settings/Settings.h"

namespace lxlocation {
namespace {

using testing::ManagedManagerTest;

// 64 hexadecimal digits. The same text seals the bundle and is handed out by the keys route, so
// the sealed case opens only if the fetched key really reaches the decoder.
constexpr char kKey[] = "8f1c0a4e2b7d69358f1c0a4e2b7d69358f1c0a4e2b7d69358f1c0a4e2b7d6935";

// The label comes from process-wide state, so each case sets the environment before it builds a
// URL. The values 3 and -1 lie just outside the valid range on either side, and both must fall
// back to "-prod".
TEST(LXManagedLocationManagerURLs, BundleURLsCarryTheEnvironmentLabelAndOutOfRangeIsProduction) {
  const struct {
    std::int64_t environment;
    const char *label;
  } cases[] = {{0, "-prod"}, {1, "-stage"}, {2, "-dev"}, {3, "-prod"}, {-1, "-prod"}};
  for (const auto &c : cases) {
    LXCore::setEnvironment(c.environment);
    const std::string host = std::string("https://location-provider-bundles") + c.label + ".vantrel.com";
    EXPECT_EQ(LXManagedLocationManager::generateBundleURLWithBuildingID(42),
              host + "/location-provider-bundles/live/42/building.bndl")
        << c.environment;
    EXPECT_EQ(LXManagedLocationManager::generateBundleURLWithCampusID(7),
              host + "/location-provider-bundles/live/campus/7/campus.zip")
        << c.environment;
  }
  // The environment outlives this test; without the reset, later tests in the process would run
  // with the last case's value of -1.
  LXCore::reset();
}

// The simulated clock moves by exactly one interval per round, so the engine's last run time must
// land on the new time each round. Starting at t, the three rounds expect t + 0.5, t + 1.0 and t +
// 1.5.
TEST_F(ManagedManagerTest, BuildingRoadStartsTheEngineTimerOnTheMainLoopEveryHalfSecond) {
  const auto manager = startedBuilding();
  EXPECT_TRUE(manager->startedAndNotStopped());
  EXPECT_EQ(manager->buildingId(), kBuilding);
  ASSERT_TRUE(manager->venue());
  EXPECT_EQ(manager->algorithmInterval(), 0.5);
  EXPECT_TRUE(manager->locationServicesAvailable());
  auto *settings = manager->wrapper().algorithmSettings();
  // Fatal on purpose: the loop below dereferences the pointer.
  ASSERT_NE(settings, nullptr);
  for (int tick = 0; tick < 3; ++tick) {
    const double before = platform.time.now();
    platform.time.advance(0.5);
    EXPECT_DOUBLE_EQ(settings->lastRunTime, before + 0.5) << tick;
  }
  EXPECT_TRUE(delegate->errors().empty());
}

// The draft switch is read from the app's information and the kind of identifier picks the path,
// which gives four combinations. Each must ask for its own path exactly once.
TEST_F(ManagedManagerTest, BuildingAndCampusRoadsLoadTheLiveOrTheDraftBundle) {
  const struct {
    const char *name;
    bool campus;
    bool draft;
    const char *path;
  } cases[] = {
      {"building, live", false, false, "/location-provider-bundles/live/9001/building.bndl"},
      {"building, draft", false, true, "/location-provider-bundles/draft/9001/building.bndl"},
      {"campus, live", true, false, "/location-provider-bundles/live/campus/12/campus.zip"},
      {"campus, draft", true, true, "/location-provider-bundles/draft/campus/12/campus.zip"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Replaced before the manager is created, so the manager under test sees this case's draft
    // flag from the start.
    platform.platform->app =
        std::make_shared<desktop::DesktopAppInfo>("com.example.test", Value{{"DraftBundleEnabled", c.draft}});
    serve(c.path, bundle());
    // Requests are compared with the count taken here, so the check measures what this one start
    // adds.
    const std::size_t before = requestsFor(c.path);
    auto manager = c.campus ? LXManagedLocationManager::initWithCampusId(12)
                            : LXManagedLocationManager::initWithBuildingId(kBuilding);
    manager->startUpdatingLocation();
    ASSERT_TRUE(pumpUntil([&] { return manager->isUpdatingLocation(); }));
    EXPECT_EQ(requestsFor(c.path), before + 1);
    EXPECT_EQ(manager->buildingId(), kBuilding); // a campus takes the venue's own building
    // A manager made from a building has no campus and reports -1.
    EXPECT_EQ(manager->campusId(), c.campus ? 12 : -1);
    // A campus answer's user info is not kept.
    EXPECT_EQ(manager->userInfo().empty(), c.campus);
    // Frees the single running slot; otherwise the next case's manager would be refused and its
    // wait would fail.
    manager->stopUpdatingLocation();
  }
}

// Two states are told apart here. isUpdatingLocation says whether the engine runs now, and
// startedAndNotStopped says whether the caller still wants it to. Going inactive clears just the
// first, so becoming active resumes; an explicit stop clears both.
TEST_F(ManagedManagerTest, StopThenStartReusesTheVenueAndPauseResumeFollowTheApp) {
  const auto manager = startedBuilding();
  platform.lifecycle->setApplicationState(UIApplicationState::Inactive);
  // The effect of a lifecycle change is checked only after the main loop has drained.
  platform.time.runUntilIdle();
  EXPECT_FALSE(manager->isUpdatingLocation());
  EXPECT_TRUE(manager->startedAndNotStopped());
  platform.lifecycle->setApplicationState(UIApplicationState::Active);
  platform.time.runUntilIdle();
  EXPECT_TRUE(manager->isUpdatingLocation());

  manager->stopUpdatingLocation();
  EXPECT_FALSE(manager->isUpdatingLocation());
  EXPECT_FALSE(manager->startedAndNotStopped());
  // Stopped: becoming active again starts nothing.
  platform.lifecycle->setApplicationState(UIApplicationState::Inactive);
  platform.lifecycle->setApplicationState(UIApplicationState::Active);
  platform.time.runUntilIdle();
  EXPECT_FALSE(manager->isUpdatingLocation());

  // No pumping is needed before the next check: the venue is still held, so the start completes
  // within the call, and the request count stays at 1.
  manager->startUpdatingLocation();
  EXPECT_TRUE(manager->isUpdatingLocation());
  EXPECT_EQ(requestsFor(kBuildingPath), 1U);
}

// A download failure passes its HTTP status on as the error code and leaves location services
// marked available. A bundle that arrives but has no usable floors gives 405 and marks them
// unavailable. In both cases no venue is kept and nothing runs.
TEST_F(ManagedManagerTest, LoadFailuresReachTheDelegateOnTheMainLoop) {
  const struct {
    const char *name;
    int status;
    std::function<void(Value &)> edit;
    std::int64_t code;
    bool servicesAvailable;
  } cases[] = {
      {"missing bundle", 404, {}, 404, true},
      {"no floors", 200, [](Value &b) { b["floors"] = Value::array(); }, 405, false},
      {"floors not an array", 200, [](Value &b) { b["floors"] = "none"; }, 405, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The wait below ends as soon as there is an error, so one left from the previous case would
    // end it at once and be checked in place of the new one.
    delegate->clear();
    serve(kBuildingPath, bundle(c.edit), c.status);
    auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
    manager->setDelegate(delegate);
    manager->startUpdatingLocation();
    ASSERT_TRUE(pumpUntil([&] { return !delegate->errors().empty(); }));
    const auto report = delegate->reports().front();
    // Pointer comparison: the report must arrive on the main loop itself, whichever loop did the
    // loading.
    EXPECT_EQ(report.loop, platform.time.mainLoop().get());
    EXPECT_EQ(report.error->code, c.code);
    EXPECT_EQ(manager->locationServicesAvailable(), c.servicesAvailable);
    EXPECT_FALSE(manager->venue());
    EXPECT_FALSE(manager->isUpdatingLocation());
  }
}

// Pins the message text, and shows that a failed load is not remembered: the second start adds a
// second request and a second error. Compare the failed engine build in the next test, where the
// venue stays and no new request is made.
TEST_F(ManagedManagerTest, AnEmptyFloorListIsReportedAsNoFloors) {
  serve(kBuildingPath, bundle([](Value &b) { b["floors"] = Value::array(); }));
  auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
  manager->setDelegate(delegate);
  manager->startUpdatingLocation();
  ASSERT_TRUE(pumpUntil([&] { return !delegate->errors().empty(); }));
  EXPECT_EQ(delegate->errors().front().localizedDescription(), "No floors found in building");
  // No venue was kept: the next start loads again.
  manager->startUpdatingLocation();
  ASSERT_TRUE(pumpUntil([&] { return delegate->errors().size() == 2; }));
  EXPECT_EQ(requestsFor(kBuildingPath), 2U);
}

// Here the bundle loads and only the engine set-up fails, because "x" is no usable major value.
// The manager keeps the venue together with the error, and repeats that same error on the next
// start instead of downloading again.
TEST_F(ManagedManagerTest, AFailedEngineBuildIsReportedOnEveryLaterStartWithoutReloading) {
  // Registered beacons the engine refuses.
  serve(kBuildingPath, bundle({}, [](const std::filesystem::path &directory) {
          std::ofstream(directory / "beaconFloorMap.json", std::ios::trunc)
              << R"({"data": [{"major": "x", "minor": 1}]})";
        }));
  auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
  manager->setDelegate(delegate);
  manager->startUpdatingLocation();
  ASSERT_TRUE(pumpUntil([&] { return delegate->errors().size() == 1; }));
  // Separates this case from a failed load, which leaves no venue.
  ASSERT_TRUE(manager->venue());
  manager->startUpdatingLocation();
  // Draining the loop is enough, since the second start has no answer from the server to wait for.
  platform.time.runUntilIdle();
  ASSERT_EQ(delegate->errors().size(), 2U);
  EXPECT_EQ(delegate->errors()[1], delegate->errors()[0]);
  EXPECT_EQ(requestsFor(kBuildingPath), 1U);
  EXPECT_FALSE(manager->isUpdatingLocation());
}

// The download is not thrown away by the stop: it completes and its venue is kept, but it must no
// longer lead to a start. The later start then runs at once from the kept venue, so the request
// count stays at 1 throughout.
TEST_F(ManagedManagerTest, AStopWhileLoadingCancelsTheStartButKeepsTheVenue) {
  serve(kBuildingPath, bundle());
  auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
  manager->startUpdatingLocation();
  manager->startUpdatingLocation(); // a second start while loading loads nothing more
  manager->stopUpdatingLocation();
  ASSERT_TRUE(pumpUntil([&] { return !manager->currentlyLoadingBundle() && manager->venue().has_value(); }));
  // Gives a wrongly pending start or timer time to show itself: 1.0 second covers two engine steps
  // of 0.5.
  platform.time.advance(1.0);
  EXPECT_FALSE(manager->isUpdatingLocation());
  EXPECT_FALSE(manager->startedAndNotStopped());
  EXPECT_EQ(requestsFor(kBuildingPath), 1U);
  manager->startUpdatingLocation();
  EXPECT_TRUE(manager->isUpdatingLocation());
  EXPECT_EQ(requestsFor(kBuildingPath), 1U);
}

// Checks that venue and building id change together as seen from the main loop. The recording is
// started before the building is known, so its file name also shows that the id is looked up when
// the recording is written and not when it begins.
TEST_F(ManagedManagerTest, TheLoadedVenueBecomesTheManagersOnTheMainLoopOnly) {
  // A campus names its building only once its venue is in.
  serve("/location-provider-bundles/live/campus/12/campus.zip", bundle());
  auto manager = LXManagedLocationManager::initWithCampusId(12);
  manager->startRecording();
  manager->startUpdatingLocation();
  bool sawVenueWithoutItsBuilding = false;
  ASSERT_TRUE(pumpUntil([&] {
    const std::int64_t building = manager->buildingId();
    const bool loaded = manager->venue().has_value();
    // True when just one of the two has changed: a venue without its building id, or the id
    // without the venue. The |= keeps a mismatch seen in any round, even if the next round looks
    // right.
    sawVenueWithoutItsBuilding |= loaded != (building == kBuilding);
    return manager->isUpdatingLocation();
  }));
  EXPECT_FALSE(sawVenueWithoutItsBuilding);
  // The recording is named after the venue's building.
  const auto archive = manager->stopRecording();
  ASSERT_TRUE(archive);
  // rfind with position 0 can match only at the start, so a result of 0 means the file name begins
  // with the building id and a dash.
  EXPECT_EQ(std::filesystem::path(*archive).filename().string().rfind(std::to_string(kBuilding) + "-", 0),
            0U);
  manager->stopUpdatingLocation();
}

// The second manager may load its venue while the first one runs, but it is refused at the point
// of starting, with a log line. The refusal does not queue the start: after the first stops, the
// second has to be started again.
TEST_F(ManagedManagerTest, OnlyOneManagerRunsAtATime) {
  const auto first = startedBuilding();
  serve("/location-provider-bundles/live/9002/building.bndl", bundle());
  auto second = LXManagedLocationManager::initWithBuildingId(9002);
  testing::LogCapture log;
  second->startUpdatingLocation();
  // Waits for the venue and not for updating, which is not going to happen while the first manager
  // runs.
  ASSERT_TRUE(pumpUntil([&] { return !second->currentlyLoadingBundle() && second->venue().has_value(); }));
  platform.time.runUntilIdle();
  EXPECT_FALSE(second->isUpdatingLocation());
  EXPECT_NE(log.all().find("A LXManagedLocationManager instance is already running."), std::string::npos);
  first->stopUpdatingLocation();
  second->startUpdatingLocation();
  EXPECT_TRUE(second->isUpdatingLocation());
  // A restart of the running one runs the sequence again.
  second->startUpdatingLocation();
  EXPECT_TRUE(second->isUpdatingLocation());
}

// Holds what a creation callback delivered and the loop it ran on. The called flag is needed
// because a failure also delivers a null manager, which would otherwise look like no callback at
// all.
struct Created {
  std::shared_ptr<LXManagedLocationManager> manager;
  std::optional<LXError> error;
  RunLoop *loop = nullptr;
  bool called = false;
};

// A failed or malformed key answer is not an error by itself: creation goes on without a key, and
// an unsealed bundle still opens. Only the sealed bundle then fails. The callback gives either a
// manager or an error, and runs on the main loop.
TEST_F(ManagedManagerTest, UrlRoadFetchesTheKeyAndCallsBackOnTheMainLoop) {
  const std::string sealed = testing::BundleBuilder::seal(bundle(), kKey);
  serve("/sealed.bndl", sealed);
  serve("/plain.zip", bundle());
  testing::LogCapture log;
  const struct {
    const char *name;
    std::string keyAnswer;
    int keyStatus;
    std::string path;
    bool succeeds;
  } cases[] = {
      {"sealed with its key", std::string(R"({"bundleSecretKey": ")") + kKey + "\"}", 200, "/sealed.bndl",
       true},
      {"key answer not a dictionary", "[1, 2]", 200, "/plain.zip", true},
      {"key not text", R"({"bundleSecretKey": 5})", 200, "/plain.zip", true},
      {"key fetch failed", "{}", 500, "/plain.zip", true},
      {"sealed without key", "{}", 500, "/sealed.bndl", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The case is captured by value because the server belongs to the fixture and keeps the
    // handler beyond this loop. Setting the route in each round gives every case its own key
    // answer.
    server.route("GET", "/v3.0/keys", [c](const testing::LoopbackServer::Request &) {
      return testing::LoopbackServer::Response{c.keyStatus, c.keyAnswer};
    });
    Created created;
    LXManagedLocationManager::createWithBundleURL(server.baseURL() + c.path,
                                                  [&](auto manager, std::optional<LXError> error) {
                                                    created = {manager, error, RunLoop::current(), true};
                                                  });
    ASSERT_TRUE(pumpUntil([&] { return created.called; }));
    EXPECT_EQ(created.loop, platform.time.mainLoop().get());
    EXPECT_EQ(created.manager != nullptr, c.succeeds);
    EXPECT_EQ(!created.error, c.succeeds);
    if (created.manager) {
      // The engine already exists when the callback runs, although nobody has started the manager.
      EXPECT_NE(created.manager->wrapper().algorithm(), nullptr);
    }
  }
  // Checked after all cases, so it covers the successful use of the key as well as the failures:
  // its text must not appear in the log.
  EXPECT_EQ(log.all().find(kKey), std::string::npos);
}

// The error comes through the same callback and on the same loop as any other result, not as a
// return value. Draining the main loop is enough to receive it.
TEST_F(ManagedManagerTest, UrlRoadWithoutAUrlIsAnInvalidParameter) {
  const std::optional<std::string> urls[] = {std::nullopt, std::string()};
  for (const auto &url : urls) {
    Created created;
    LXManagedLocationManager::createWithBundleURL(url, [&](auto manager, std::optional<LXError> error) {
      created = {manager, error, RunLoop::current(), true};
    });
    platform.time.runUntilIdle();
    ASSERT_TRUE(created.called);
    EXPECT_EQ(created.loop, platform.time.mainLoop().get());
    EXPECT_EQ(created.manager, nullptr);
    // Fatal, because the next lines read the error through the optional.
    ASSERT_TRUE(created.error);
    EXPECT_EQ(created.error->code, 405);
    EXPECT_EQ(created.error->localizedDescription(), "The passed parameter is invalid.");
  }
}

// One invalid entry rejects the whole list, so the valid {"id": 1} beside an array still yields no
// managers. A list with one building comes back with its venue loaded; with several, the managers
// are returned unloaded and each loads when it is started.
TEST_F(ManagedManagerTest, VenueListRoad) {
  // Needed by the single-building case, the only one here that loads a bundle before it calls
  // back.
  serve(kBuildingPath, bundle());
  const struct {
    const char *name;
    std::optional<std::string> guid;
    std::string list;
    std::int64_t code; // 0: success
    std::size_t managers;
  } cases[] = {
      {"no guid", std::nullopt, "{}", 405, 0},
      {"not a dictionary", "g", "[]", 406, 0},
      {"no buildings", "g", R"({"buildings": []})", 406, 0},
      {"a number for a building", "g", R"({"buildings": [1]})", 406, 0},
      {"null for a building", "g", R"({"buildings": [null]})", 406, 0},
      {"a text for a building", "g", R"({"buildings": ["x"]})", 406, 0},
      {"one of several not a building", "g", R"({"buildings": [{"id": 1}, []]})", 406, 0},
      {"buildings nested too deep", "g",
       testing::HostileInput::dictionaryWithNestedArrays("buildings",
                                                         testing::HostileInput::kStackBreakingDepth),
       LXURLErrorCannotDecodeContentData, 0},
      {"one building, loaded", "g", R"({"buildings": [{"id": 9001}]})", 0, 1},
      {"several, not loaded", "g", R"({"buildings": [{"id": 1}, {"id": 2}]})", 0, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    serveJson("/sdk/files/venue.json", c.list);
    bool called = false;
    RunLoop *loop = nullptr;
    std::vector<std::shared_ptr<LXManagedLocationManager>> managers;
    std::optional<LXError> error;
    LXManagedLocationManager::createWithVenueGUID(c.guid, [&](auto made, std::optional<LXError> failure) {
      managers = made;
      error = failure;
      loop = RunLoop::current();
      called = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    EXPECT_EQ(loop, platform.time.mainLoop().get());
    // A missing error counts as 0, which matches the success marker in the table.
    EXPECT_EQ(error ? error->code : 0, c.code);
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(managers.size(), c.managers);
    if (c.managers == 1) {
      EXPECT_TRUE(managers[0]->venue());
    } else if (c.managers == 2) {
      // The managers follow the order of the list, so the second one has id 2.
      EXPECT_EQ(managers[1]->buildingId(), 2);
      EXPECT_FALSE(managers[1]->venue());
    }
  }
}

// Nesting this deep must be turned into an ordinary error, not exhaust the stack. The outcome
// depends on who reads the file: building, hardware, points and segments fail the load, the beacon
// floor map fails the engine set-up, and a fingerprint file does not prevent the start.
TEST_F(ManagedManagerTest, BundleFilesNestedTooDeepFailTheLoadOrAreSetAside) {
  using testing::HostileInput;
  const std::string deep = HostileInput::nestedArrays(HostileInput::kStackBreakingDepth);
  // building.json with one member's value replaced by the deep nesting.
  const auto buildingWithDeep = [deep](const char *key) {
    return [deep, key](const std::filesystem::path &directory) {
      Value building = *parseJson(read(directory / "building.json"));
      building[key] = "deep-marker";
      std::string text = building.dump();
      text.replace(text.find("\"deep-marker\""), 13, deep);
      std::ofstream(directory / "building.json", std::ios::trunc) << text;
    };
  };
  // Unlike the helper above, this replaces the whole file with a dictionary whose one member is
  // nested too deep.
  const auto fileWithDeep = [](const char *name, const char *key) {
    return [name, key](const std::filesystem::path &directory) {
      std::ofstream(directory / name, std::ios::trunc)
          << HostileInput::dictionaryWithNestedArrays(key, HostileInput::kStackBreakingDepth);
    };
  };
  // The error the delegate hears, or 0 when the manager starts.
  constexpr std::int64_t kStarts = 0;
  constexpr std::int64_t kUnreadable = 405;
  constexpr std::int64_t kNoBeacons = -1; // the engine set-up finds no beacons file
  const struct {
    const char *name;
    std::function<void(const std::filesystem::path &)> files;
    std::int64_t error;
  } cases[] = {
      {"building edges", buildingWithDeep("edges"), kUnreadable},
      {"building nodes", buildingWithDeep("nodes"), kUnreadable},
      {"building beacons", buildingWithDeep("beacons"), kUnreadable},
      {"building floors", buildingWithDeep("floors"), kUnreadable},
      {"hardware", fileWithDeep("hardware.json", "hardware"), kUnreadable},
      {"points", fileWithDeep("points.json", "data"), kUnreadable},
      {"segments", fileWithDeep("segments.json", "data"), kUnreadable},
      // An unreadable beacon floor map names no beacons file, which the engine set-up refuses.
      {"beacon floor map", fileWithDeep("beaconFloorMap.json", "data"), kNoBeacons},
      // The engine reads the fingerprints itself.
      {"fingerprints", fileWithDeep("fingerprint_201.json", "data"), kStarts},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    serve(kBuildingPath, bundle({}, c.files));
    // A new delegate for each case keeps the check for exactly one error free of earlier cases.
    auto failures = std::make_shared<testing::RecordingLocationManagerDelegate>();
    auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
    manager->setDelegate(failures);
    manager->startUpdatingLocation();
    // Ends on either outcome, so a case that starts when it should fail, or the reverse, is caught
    // by the checks below and not by a timeout.
    ASSERT_TRUE(pumpUntil([&] { return manager->isUpdatingLocation() || !failures->errors().empty(); }));
    if (c.error == kStarts) {
      EXPECT_TRUE(manager->isUpdatingLocation());
      // Releases the running slot for whichever case follows.
      manager->stopUpdatingLocation();
      continue;
    }
    ASSERT_EQ(failures->errors().size(), 1u);
    EXPECT_EQ(failures->errors()[0].domain, kLXErrorDomain);
    EXPECT_EQ(failures->errors()[0].code, c.error);
    EXPECT_FALSE(manager->isUpdatingLocation());
  }
}

// The GPS section in the bundle makes that provider active, so its lines must appear between the
// provider heading and the engine headings. A provider without a section contributes no lines at
// all.
TEST_F(ManagedManagerTest, SettingsReportListsActiveProvidersThenEngineSettings) {
  const auto manager = startedBuilding([](Value &b) {
    b["gpsConfig"] = {{"acceptanceRadius", 30}, {"confidenceFactor", 0.5}, {"defaultFloorId", 301}};
  });
  const std::string text = manager->settingsInformation();
  const auto provider = text.find("---INTERNAL PROVIDER SPECIFIC---");
  const auto gps = text.find("configGPS_defaultFloorId: 301\n");
  const auto init = text.find("---ALGORITHM INIT SETTINGS---");
  const auto dynamic = text.find("---ALGORITHM DYNAMIC SETTINGS---");
  EXPECT_EQ(provider, 0U);
  EXPECT_LT(provider, gps);
  EXPECT_LT(gps, init);
  EXPECT_LT(init, dynamic);
  // A missing heading gives npos, the largest value. The comparisons above would catch that for
  // the earlier headings, but a missing last one would still compare as greater, so it needs its
  // own check.
  EXPECT_NE(dynamic, std::string::npos);
  EXPECT_EQ(text.find("configCMX_"), std::string::npos);
}

} // namespace
} // namespace lxlocation
