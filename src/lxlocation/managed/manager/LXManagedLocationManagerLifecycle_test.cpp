// A managed manager's start and stop as an app meets them, in virtual time over real HTTP: a stop made at
// any moment of a start (while the bundle loads, after it loaded, from inside one of the delegate's
// callbacks) wins over whatever the start still had to do.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/providers/cmx/CMXServiceURLs.h"
#include "lxlocation/providers/cmx/LXMSELocationManager.h"
#include "lxlocation/providers/cmx/LXZEPH.h"
#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/CountingHttpClient.h"
#include "lxlocation/testing/FakeVirtualBeaconProvider.h"
#include "lxlocation/testing/ManagedManagerFixture.h"
#include "wren/settings/Settings.h"

namespace lxlocation {
namespace {

using testing::FakeVirtualBeaconProviderClass;
using testing::LoopbackServer;

// Drives managers through starts and stops against a loopback server and checks that nothing goes
// on after a stop. Virtual time moves only when a test pumps or advances it, whereas HTTP answers
// arrive in real time, so the fixture's helpers keep the two in step. The delegates act from
// inside their error callbacks, where a stop or restart meets a start that is still unfinished.
// After a stop, the tests compare request counts and the engine's last run time with values noted
// earlier. Managers made through makeManager are stopped and drained by the fixture's destructor.
constexpr char kZephPath[] = "/v1.1/client";
constexpr char kCoordinatesPath[] = "/v1.1/coordinates";
constexpr std::int64_t kLower = algorithm::wrentest::SyntheticVenue::kLowerFloorId;

const Value kCmx = {{"venueGuid", "cmx-venue-guid"}};
// The section is present but empty, which is different from leaving cmxConfig out: the provider is
// configured and its start has to fail.
const Value kCmxWithoutGuid = Value::object();
const Value kWayPost = {{"type", 0},
                        {"mobileSdkKey", "sdk-token"},
                        {"floors", Value::array({{{"id", "mist-1"}, {"corvoId", kLower}}})}};
const Value kGps = {{"acceptanceRadius", 30}, {"confidenceFactor", 0.5}, {"defaultFloorId", kLower}};

// Takes the section by value, so the shared constant stays complete for the other rows.
Value without(Value section, const char *key) {
  section.erase(key);
  return section;
}

// Keeps what it hears; on the first error it stops the manager and notes what the manager says the
// moment the stop returns.
class StopOnFirstError : public testing::RecordingLocationManagerDelegate {
public:
  using RecordingLocationManagerDelegate::locationManager;
  // The using declaration above keeps the base's other overloads of this name visible, which the
  // override would otherwise hide.
  void locationManager(LXLocationManager &source, const LXError &error) override {
    // Recorded before the stop, so the error that triggers the stop is itself in the list.
    RecordingLocationManagerDelegate::locationManager(source, error);
    const auto owner = manager.lock();
    // The optional doubles as the "already stopped" flag. A later error is still recorded but
    // causes no second stop, so the test can see that it came.
    if (owner && !updatingAfterStop) {
      owner->stopUpdatingLocation();
      updatingAfterStop = owner->isUpdatingLocation();
      startedAfterStop = owner->startedAndNotStopped();
    }
  }

  // Set after construction, because the manager is created with its delegate already in hand.
  // Being weak, it does not keep the manager alive.
  std::weak_ptr<LXManagedLocationManager> manager;
  std::optional<bool> updatingAfterStop;
  std::optional<bool> startedAfterStop;
};

class ManagedLifecycleTest : public testing::ManagedManagerTest {
protected:
  ManagedLifecycleTest() {
    // Wraps the platform's own client and takes its place before any manager exists, so that
    // settle and waitUntilAnswered can see the requests still in flight.
    http = std::make_shared<testing::CountingHttpClient>(platform.platform->http);
    platform.platform->http = http;
    // The shared instance and the two URLs are static state. They are set here for this test's
    // server and reset in the destructor, or the next test would inherit them.
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL(server.baseURL() + kZephPath);
    CMXServiceURLs::setLocationAPIURL(server.baseURL() + kCoordinatesPath);
    server.route("POST", kZephPath, [](const LoopbackServer::Request &) {
      return LoopbackServer::Response{200, R"({"data":{"hashedMACAddress":"hashed-mac"}})"};
    });
    server.route("GET", kCoordinatesPath, [](const LoopbackServer::Request &) {
      return LoopbackServer::Response{
          200, R"({"location":{"latitude":52.5,"longitude":13.4,"horizontalAccuracy":4.0},"floorId":3})"};
    });
  }
  ~ManagedLifecycleTest() override {
    // Stopping comes first, then the open answers are drained, and only then is the static state
    // reset; a manager still polling would otherwise meet the changed URLs.
    for (const auto &manager : managers) {
      manager->stopUpdatingLocation();
    }
    settle();
    FakeVirtualBeaconProviderClass::uninstall(LXWaypostLocationManager::kClassName);
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL(std::nullopt);
    CMXServiceURLs::setLocationAPIURL(std::nullopt);
  }

  // The synthetic venue with these building members (a broken engine: registered beacons it refuses).
  std::string venueBundle(const Value &sections, bool brokenEngine = false) {
    return bundle(
        [&](Value &building) {
          // Each section replaces the building's member of the same name or adds it; other members
          // stay as the synthetic venue has them.
          for (const auto &[key, value] : sections.items()) {
            building[key] = value;
          }
        },
        [brokenEngine](const std::filesystem::path &directory) {
          nameMistMarkers(directory);
          if (brokenEngine) {
            // The file is well-formed JSON, but its major is text, so the bundle still loads and
            // the failure comes later, when the engine is built.
            std::ofstream(directory / "beaconFloorMap.json", std::ios::trunc)
                << R"({"data": [{"major": "x", "minor": 1}]})";
          }
        });
  }
  std::shared_ptr<LXManagedLocationManager>
  makeManager(std::int64_t building, const std::shared_ptr<LXLocationManagerDelegate> &app) {
    auto manager = LXManagedLocationManager::initWithBuildingId(building);
    manager->setDelegate(app);
    // The fixture shares ownership, so its destructor can stop the manager even when a test ends
    // early on a fatal assertion.
    managers.push_back(manager);
    return manager;
  }

  // A void method of its own because a destructor cannot contain ASSERT_TRUE. A failure leaves
  // only this method, and the caller carries on.
  void settle() { ASSERT_TRUE(http->settle(platform.time)) << "requests still waiting for their answer"; }
  // One poll interval at a time, each answer in before the next poll: a poll waits for the previous
  // one's answer, so a longer jump would hear fewer polls than the intervals it spans.
  void advance(double seconds) {
    while (seconds > 0) {
      // The last step may be shorter: 2.5 intervals become two whole steps and one half step.
      const double step = std::min(seconds, LXMSELocationManagerDefaultUpdateInterval);
      platform.time.advance(step);
      settle();
      seconds -= step;
    }
  }
  // Real time passes, virtual time does not: answers that come meanwhile wait on the main queue.
  bool waitUntilAnswered() const {
    // The deadline uses the real clock, since virtual time stands still here and would never reach
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http->inFlight() > 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  std::size_t cmxRequests() const { return requestsFor(kZephPath) + requestsFor(kCoordinatesPath); }
  // Without algorithm settings the result is 0.0, so two readings from a manager whose engine was
  // never built compare equal.
  static double lastEngineRun(LXManagedLocationManager &manager) {
    const auto *settings = manager.wrapper().algorithmSettings();
    return settings != nullptr ? settings->lastRunTime : 0.0;
  }

  std::shared_ptr<testing::CountingHttpClient> http;
  std::vector<std::shared_ptr<LXManagedLocationManager>> managers;
};

// The first two moments stop the manager from the test body, the third from inside the delegate's
// callback.
enum class Moment { kBeforeTheLoadAnswers, kBeforeThePostedStart, kInTheFirstErrorCallback };

// One row of the table. The defaults describe a healthy set-up, so a row names only what it
// breaks.
struct StopMoment {
  const char *name;
  Moment moment;
  Value sections;
  bool brokenEngine = false;
  bool wayPostAvailable = true;
  // Also decides how many errors are expected: exactly one when non-zero, none when 0.
  std::int64_t error = 0; // the code of the error whose callback stops, 0 when there is none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StopMoment; without it a failure would print the row's raw bytes.
void PrintTo(const StopMoment &row, std::ostream *out) { *out << row.name; }

class StopMomentTest : public ManagedLifecycleTest, public ::testing::WithParamInterface<StopMoment> {};

TEST_P(StopMomentTest, NothingTheStopStopsRunsAgain) {
  const StopMoment &row = GetParam();
  // When the class is not installed, the row with a complete vbleConfig gets error 600 instead of
  // a provider.
  if (row.wayPostAvailable) {
    FakeVirtualBeaconProviderClass::install(LXWaypostLocationManager::kClassName);
  }
  const auto app = std::make_shared<StopOnFirstError>();
  const auto manager = makeManager(kBuilding, app);
  app->manager = manager;
  const std::string bytes = venueBundle(row.sections, row.brokenEngine);

  switch (row.moment) {
  case Moment::kBeforeTheLoadAnswers:
    // The server takes the request but holds back the answer until release(), which puts the stop
    // between the two for certain.
    server.routeHeld("GET", kBuildingPath, {200, bytes, "application/octet-stream"});
    manager->startUpdatingLocation();
    // Without this wait the stop could come before the request has left, which would be a
    // different moment.
    ASSERT_TRUE(pumpUntil([&] { return requestsFor(kBuildingPath) == 1; }));
    manager->stopUpdatingLocation();
    server.release();
    break;
  case Moment::kBeforeThePostedStart:
    serve(kBuildingPath, bytes);
    manager->startUpdatingLocation();
    platform.time.runUntilIdle(); // the load goes out
    // The answer has arrived, but the work it posted has not run because the main loop is not
    // pumped. The stop below falls exactly into that gap.
    ASSERT_TRUE(waitUntilAnswered());
    manager->stopUpdatingLocation();
    break;
  case Moment::kInTheFirstErrorCallback:
    serve(kBuildingPath, bytes);
    manager->startUpdatingLocation();
    // The stop has already happened inside the callback when this wait ends; the two values were
    // read right after it returned.
    ASSERT_TRUE(pumpUntil([&] { return app->updatingAfterStop.has_value(); }));
    EXPECT_FALSE(*app->updatingAfterStop);
    EXPECT_FALSE(*app->startedAfterStop);
    break;
  }
  // A stop does not throw the load away: in every row the bundle is still adopted. Waiting for
  // that gives all moments the same end state to measure from.
  ASSERT_TRUE(pumpUntil([&] { return !manager->currentlyLoadingBundle() && manager->venue().has_value(); }));
  settle();

  // Read after settling, so a request already under way at the stop does not count as a new one.
  const std::size_t requestsAtStop = cmxRequests();
  const double engineRunAtStop = lastEngineRun(*manager);
  advance(5 * LXMSELocationManagerDefaultUpdateInterval);
  EXPECT_EQ(cmxRequests(), requestsAtStop) << "no CMX or ZEPH request after the stop";
  // Exact comparison of doubles is intended: the value must be untouched, not merely close.
  EXPECT_EQ(lastEngineRun(*manager), engineRunAtStop) << "no engine tick after the stop";
  EXPECT_FALSE(manager->isUpdatingLocation());
  EXPECT_FALSE(manager->startedAndNotStopped());
  EXPECT_FALSE(LXManagedServices::current().motionManager->isRunning());
  EXPECT_FALSE(platform.location->isUpdatingHeading());
  EXPECT_FALSE(platform.location->isUpdatingLocation()) << "no GPS updates";
  const auto errors = app->errors();
  // The size check is fatal because errors[0] is read next.
  ASSERT_EQ(errors.size(), row.error != 0 ? 1U : 0U) << "nothing reported after the stop";
  if (row.error != 0) {
    EXPECT_EQ(errors[0].code, row.error);
  }

  // No manager counts as running: another one starts.
  serve("/location-provider-bundles/live/9002/building.bndl", venueBundle(Value::object()));
  // A manager that had stayed registered as running would keep this one from starting.
  const auto other = makeManager(9002, std::make_shared<testing::RecordingLocationManagerDelegate>());
  other->startUpdatingLocation();
  EXPECT_TRUE(pumpUntil([&] { return other->isUpdatingLocation(); }));
}

// The last three positions are brokenEngine, wayPostAvailable and error: "true, true, -1" means a
// broken engine, WayPost installed and code -1 expected. Each error row also has a working section
// beside the fault, so there is something left that the stop must prevent. The names become test
// names and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Moments, StopMomentTest,
    ::testing::Values(
        StopMoment{"BeforeTheLoadAnswers", Moment::kBeforeTheLoadAnswers, {{"cmxConfig", kCmx}}},
        StopMoment{"AfterTheLoadBeforeItsStartRuns", Moment::kBeforeThePostedStart, {{"cmxConfig", kCmx}}},
        StopMoment{
            "EngineBuildFailed", Moment::kInTheFirstErrorCallback, {{"cmxConfig", kCmx}}, true, true, -1},
        StopMoment{"WayPostTokenMissing",
                   Moment::kInTheFirstErrorCallback,
                   {{"vbleConfig", without(kWayPost, "mobileSdkKey")}, {"cmxConfig", kCmx}},
                   false,
                   true,
                   405},
        StopMoment{"WayPostNotAvailable",
                   Moment::kInTheFirstErrorCallback,
                   {{"vbleConfig", kWayPost}, {"cmxConfig", kCmx}},
                   false,
                   false,
                   600},
        StopMoment{"CmxVenueGuidMissing",
                   Moment::kInTheFirstErrorCallback,
                   {{"cmxConfig", kCmxWithoutGuid}, {"gpsConfig", kGps}},
                   false,
                   true,
                   405},
        StopMoment{"GpsDefaultFloorMissing",
                   Moment::kInTheFirstErrorCallback,
                   {{"cmxConfig", kCmx}, {"gpsConfig", without(kGps, "defaultFloorId")}},
                   false,
                   true,
                   500}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ManagedLifecycleTest, AStartCancelledAfterTheLoadKeepsTheVenueForTheNextStart) {
  serve(kBuildingPath, venueBundle({{"cmxConfig", kCmx}}));
  const auto manager = makeManager(kBuilding, delegate);
  manager->startUpdatingLocation();
  platform.time.runUntilIdle();
  ASSERT_TRUE(waitUntilAnswered());
  manager->stopUpdatingLocation();
  // Runs what the answer had posted: the venue is adopted, but the cancelled start does not
  // resume.
  platform.time.runUntilIdle();
  EXPECT_FALSE(manager->isUpdatingLocation());
  ASSERT_TRUE(manager->venue());

  manager->startUpdatingLocation();
  // No pumping in between: with the venue at hand, the start takes effect within the call.
  EXPECT_TRUE(manager->isUpdatingLocation());
  settle();
  const std::size_t polls = requestsFor(kCoordinatesPath);
  advance(5 * LXMSELocationManagerDefaultUpdateInterval);
  // One poll per interval, five in all; a leftover from the cancelled start would push the count
  // higher.
  EXPECT_EQ(requestsFor(kCoordinatesPath) - polls, 5U);
  EXPECT_EQ(requestsFor(kBuildingPath), 1U);
}

// Starts the manager again from each error, a number of times, noting how many of its own starts were
// still under way when each error came.
class RestartOnError : public LXLocationManagerDelegate {
public:
  void locationManager(LXLocationManager &, const LXError &) override {
    ++errors;
    // Rises above 0 only if an error is delivered while startUpdatingLocation is still on the
    // stack.
    deepest = std::max(deepest, startsUnderWay);
    // The budget ends what would otherwise be an endless loop, as each restart fails again.
    if (restartsLeft > 0) {
      --restartsLeft;
      ++startsUnderWay;
      manager.lock()->startUpdatingLocation();
      --startsUnderWay;
    }
  }

  std::weak_ptr<LXManagedLocationManager> manager;
  int restartsLeft = 200;
  int startsUnderWay = 0;
  int deepest = 0;
  int errors = 0;
};

TEST_F(ManagedLifecycleTest, AStartFromAnErrorCallbackRunsAfterItNeverInsideIt) {
  serve(kBuildingPath, venueBundle(Value::object(), true));
  const auto app = std::make_shared<RestartOnError>();
  const auto manager = makeManager(kBuilding, app);
  app->manager = manager;
  manager->startUpdatingLocation();
  // The budget reaches 0 at the 200th error, whose restart has yet to fail. Running until idle
  // then delivers error 201.
  ASSERT_TRUE(pumpUntil([&] { return app->restartsLeft == 0; }));
  platform.time.runUntilIdle();
  EXPECT_EQ(app->errors, 201); // the load's, then one per start
  EXPECT_EQ(app->deepest, 0);
  EXPECT_EQ(requestsFor(kBuildingPath), 1U);
}

// On its first error: the two calls in the order given.
class StartAndStopOnFirstError : public LXLocationManagerDelegate {
public:
  void locationManager(LXLocationManager &, const LXError &) override {
    const auto owner = manager.lock();
    if (!owner || acted) {
      return;
    }
    // Set before the calls, so an error delivered during them, or one from the new start, does not
    // trigger the pair again.
    acted = true;
    if (stopFirst) {
      owner->stopUpdatingLocation();
      owner->startUpdatingLocation();
    } else {
      owner->startUpdatingLocation();
      owner->stopUpdatingLocation();
    }
  }

  std::weak_ptr<LXManagedLocationManager> manager;
  bool stopFirst = false;
  bool acted = false;
};

TEST_F(ManagedLifecycleTest, OfAStartAndAStopMadeInOneCallbackTheLaterWins) {
  FakeVirtualBeaconProviderClass::install(LXWaypostLocationManager::kClassName);
  // The missing token supplies the error callback, while the intact CMX section supplies polls
  // that show whether the manager runs.
  serve(kBuildingPath, venueBundle({{"vbleConfig", without(kWayPost, "mobileSdkKey")}, {"cmxConfig", kCmx}}));
  const struct {
    const char *name;
    bool stopFirst;
    bool running;
  } cases[] = {{"stop, then start", true, true}, {"start, then stop", false, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto app = std::make_shared<StartAndStopOnFirstError>();
    app->stopFirst = c.stopFirst;
    const auto manager = makeManager(kBuilding, app);
    app->manager = manager;
    manager->startUpdatingLocation();
    ASSERT_TRUE(pumpUntil([&] { return app->acted; }));
    settle();
    EXPECT_EQ(manager->isUpdatingLocation(), c.running);
    const std::size_t polls = requestsFor(kCoordinatesPath);
    advance(5 * LXMSELocationManagerDefaultUpdateInterval);
    // Polls are counted and not just the flag: five for the manager that was started last, none
    // for the one that was stopped last.
    EXPECT_EQ(requestsFor(kCoordinatesPath) - polls, c.running ? 5U : 0U);
    // Requests are counted by path and not by manager, so polls from this case would spoil the
    // count of the next.
    manager->stopUpdatingLocation();
  }
}

} // namespace
} // namespace lxlocation
