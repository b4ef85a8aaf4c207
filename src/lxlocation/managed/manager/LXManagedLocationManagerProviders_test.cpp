#include <gtest/gtest.h>

#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/platform/ProviderRegistry.h"
#include "lxlocation/providers/cmx/CMXServiceURLs.h"
#include "lxlocation/providers/gps/LXGPSLocationManager.h"
#include "lxlocation/providers/senion/LXSLLocationManager.h"
#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/FakeSenionSdk.h"
#include "lxlocation/testing/FakeVirtualBeaconProvider.h"
#include "lxlocation/testing/ManagedManagerFixture.h"

namespace lxlocation {
namespace {

using testing::FakeSenionSdk;
using testing::FakeVirtualBeaconLocationManager;
using testing::FakeVirtualBeaconProviderClass;

// The mapping leads from the SDK's floor name to a venue floor id, here "1" to 401; the first test
// reads it back unchanged from the provider.
const Value kSenion = {{"customerId", "customer-1"}, {"mapKey", "map-1"}, {"floorIDMapping", {{"1", 401}}}};
// Type 0 selects the Way Post class, the name under which the fixture installs its fake factory.
// Tests that need a broken or different section copy this value and change the copy.
const Value kWayPost = {{"type", 0},
                        {"mobileSdkKey", "sdk-token"},
                        {"floors", Value::array({{{"id", "mist-1"}, {"corvoId", 101}}})}};
// The default floor is required: without it the manager reports error 500 and makes no GPS
// provider. The factor 0.5 returns in the provider summary.
const Value kGps = {{"acceptanceRadius", 30}, {"confidenceFactor", 0.5}, {"defaultFloorId", 301}};

// The fakes and the service URLs are static state shared by the whole test process, so the
// constructor sets them and the destructor takes them away again.
class ManagedProvidersTest : public testing::ManagedManagerTest {
protected:
  ManagedProvidersTest() {
    senion = FakeSenionSdk::install();
    wayPost = FakeVirtualBeaconProviderClass::install(LXWaypostLocationManager::kClassName);
    // No venue here has a CMX section; pointing both URLs at the loopback server keeps a stray CMX
    // request inside the test.
    CMXServiceURLs::setZEPHClientURL(server.baseURL() + "/zeph");
    CMXServiceURLs::setLocationAPIURL(server.baseURL() + "/cmx");
  }
  // Without this clean-up the next test in the same process would start with this test's factories
  // and with URLs of a server that is gone.
  ~ManagedProvidersTest() override {
    FakeSenionSdk::uninstall();
    FakeVirtualBeaconProviderClass::uninstall(LXWaypostLocationManager::kClassName);
    CMXServiceURLs::setZEPHClientURL(std::nullopt);
    CMXServiceURLs::setLocationAPIURL(std::nullopt);
  }

  // The venue with the provider sections; three of its points named as the map markers a virtual-beacon
  // venue needs.
  std::shared_ptr<LXManagedLocationManager> startedWith(const Value &sections) {
    serve(kBuildingPath, bundle(
                             [&](Value &building) {
                               // Sections are copied member by member into the building, so an
                               // empty value leaves a venue without any provider section.
                               for (const auto &[key, value] : sections.items()) {
                                 building[key] = value;
                               }
                             },
                             nameMistMarkers));
    auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
    manager->setDelegate(delegate);
    manager->startUpdatingLocation();
    // A reported error ends the wait too, because a start that fails may never reach the updating
    // state. Tests that expect errors check them afterwards from the delegate.
    EXPECT_TRUE(pumpUntil([&] { return manager->isUpdatingLocation() || !delegate->errors().empty(); }));
    platform.time.runUntilIdle(); // the deferred Senion start and the factory's answer
    return manager;
  }
  // Null when the manager holds no virtual-beacon provider or one that is not the fake, hence the
  // assertion before each use.
  std::shared_ptr<FakeVirtualBeaconLocationManager> wayPostProvider(const LXManagedLocationManager &manager) {
    return std::dynamic_pointer_cast<FakeVirtualBeaconLocationManager>(manager.vbleLocationManager());
  }
  // Place, accuracy and time stay the same for each fix, so the floor alone tells which one the
  // manager has stored.
  static LXIndoorLocation fixOnFloor(std::int64_t floor) {
    return LXIndoorLocation(CLLocationCoordinate2D{52.0, 4.0}, floor, 3.0,
                            dateFromSecondsSince1970(1700000000.0));
  }

  // Asked directly whether the SDK runs, which shows more than the manager merely holding a Senion
  // provider object.
  std::shared_ptr<FakeSenionSdk> senion;
  std::shared_ptr<FakeVirtualBeaconProviderClass> wayPost;
};

TEST_F(ManagedProvidersTest, ActiveProvidersStartAndInactiveOnesAreNotMade) {
  const auto manager =
      startedWith({{"senionConfig", kSenion}, {"vbleConfig", kWayPost}, {"gpsConfig", kGps}});
  ASSERT_TRUE(manager->senionLocationManager());
  EXPECT_TRUE(senion->isStarted());
  const auto provider = wayPostProvider(*manager);
  ASSERT_TRUE(provider);
  EXPECT_EQ(provider->sdkToken(), "sdk-token");
  ASSERT_TRUE(manager->gpsLocationManager());
  EXPECT_EQ(manager->gpsLocationManager()->defaultFloorId(), 301);
  // The venue has no CMX section, so the provider is not even made, as opposed to made and left
  // idle.
  EXPECT_FALSE(manager->cmxLocationManager());
  EXPECT_EQ(manager->senionLocationManager()->floorIDMapping(), (Value{{"1", 401}}));

  std::vector<std::string> summary;
  for (const auto &info : manager->internalProviderInformation()) {
    summary.push_back(info.description());
  }
  // Rows and their order are compared exactly, but the factors of Senion, Way Post and Mist are
  // taken from the actual row, the text after its last space, so the test does not pin them down.
  // GPS shows the 0.5 of its section, and Tessel is listed as active with 0.9 although no section
  // names it.
  EXPECT_EQ(summary,
            (std::vector<std::string>{
                "CMX: isActive: NO, confidenceFactor: N/A",
                "Senion: isActive: YES, confidenceFactor: " + summary[1].substr(summary[1].rfind(' ') + 1),
                "Way Post: isActive: YES, confidenceFactor: " + summary[2].substr(summary[2].rfind(' ') + 1),
                "Mist: isActive: NO, confidenceFactor: " + summary[3].substr(summary[3].rfind(' ') + 1),
                "Tessel: isActive: YES, confidenceFactor: 0.9",
                "GPS: isActive: YES, confidenceFactor: 0.5",
            }));
}

TEST_F(ManagedProvidersTest, MissingIdentifiersAreReportedOnceAndTheOthersStillStart) {
  Value wayPostWithoutToken = kWayPost;
  wayPostWithoutToken.erase("mobileSdkKey");
  Value gpsWithoutFloor = kGps;
  gpsWithoutFloor.erase("defaultFloorId");
  const auto manager = startedWith(
      {{"senionConfig", kSenion}, {"vbleConfig", wayPostWithoutToken}, {"gpsConfig", gpsWithoutFloor}});
  std::vector<std::pair<std::int64_t, std::string>> errors;
  for (const auto &error : delegate->errors()) {
    errors.emplace_back(error.code, error.localizedDescription());
  }
  // Comparing whole vectors fixes the number and the order as well: the Way Post error comes
  // before the GPS one, and a repeated report would fail.
  EXPECT_EQ(errors,
            (std::vector<std::pair<std::int64_t, std::string>>{
                {405, "The Way Post SDK token is invalid."},
                {500, "GPS provider requires a default floor but no default floor has been set. Please set "
                      "a default floor on the Corvo portal."}}));
  EXPECT_TRUE(senion->isStarted());
  EXPECT_FALSE(manager->vbleLocationManager());
  EXPECT_FALSE(manager->gpsLocationManager());
}

TEST_F(ManagedProvidersTest, StopStopsProvidersAndARestartReusesThem) {
  const auto manager = startedWith({{"senionConfig", kSenion}, {"vbleConfig", kWayPost}});
  const auto senionProvider = manager->senionLocationManager();
  const auto provider = wayPostProvider(*manager);
  ASSERT_TRUE(provider);
  manager->stopUpdatingLocation();
  EXPECT_FALSE(senion->isStarted());
  // The fake can still deliver after the stop; the manager must not store such a late fix.
  provider->deliverFix(fixOnFloor(101));
  platform.time.runUntilIdle();
  EXPECT_FALSE(manager->internalProviderLocation());

  manager->startUpdatingLocation();
  platform.time.runUntilIdle();
  // Identity is compared, not equality of settings: the restart has to reuse the objects made by
  // the first start.
  EXPECT_EQ(manager->senionLocationManager(), senionProvider);
  EXPECT_EQ(manager->vbleLocationManager(), provider);
  EXPECT_TRUE(senion->isStarted());
  // The same fix that was dropped while stopped is now stored, so the reused provider is connected
  // to the manager again.
  provider->deliverFix(fixOnFloor(101));
  platform.time.runUntilIdle();
  ASSERT_TRUE(manager->internalProviderLocation());
  EXPECT_EQ(manager->internalProviderLocation()->floorID(), 101);
}

TEST_F(ManagedProvidersTest, AReplacedProviderIsStopped) {
  const auto manager = startedWith({{"vbleConfig", kWayPost}});
  const auto first = wayPostProvider(*manager);
  ASSERT_TRUE(first);
  // Preset to an error, so that an empty answer below proves the callback ran and reported
  // success; an optional left empty from the start would prove nothing.
  std::optional<LXError> answer = LXError();
  manager->configureVirtualBeaconLocationProviderForSDKToken(
      "other-token", [&](std::optional<LXError> error) { answer = error; });
  platform.time.runUntilIdle();
  EXPECT_FALSE(answer);
  const auto second = wayPostProvider(*manager);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  // The local pointer keeps the replaced provider alive, so it can deliver once more; nothing may
  // arrive, since the manager now listens to the second one.
  first->deliverFix(fixOnFloor(101));
  platform.time.runUntilIdle();
  EXPECT_FALSE(manager->internalProviderLocation());
}

TEST_F(ManagedProvidersTest, StartsThatArriveAfterAStopAreDropped) {
  serve(kBuildingPath, bundle([](Value &building) {
          building["senionConfig"] = kSenion;
          building["vbleConfig"] = kWayPost;
        }));
  auto manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
  manager->startUpdatingLocation();
  // The loading flag first: it is cleared under the lock after the venue is set, on the loading thread.
  ASSERT_TRUE(pumpUntil([&] { return !manager->currentlyLoadingBundle() && manager->venue().has_value(); }));
  // Ends the start that was waiting for the bundle. With the venue already loaded, the next start
  // has nothing to wait for.
  manager->stopUpdatingLocation();
  manager->startUpdatingLocation(); // runs at once: the Senion start and the factory answer are queued
  // Comes before the loop runs, so the queued Senion start finds a stopped manager when its turn
  // comes and must make no provider.
  manager->stopUpdatingLocation();
  platform.time.runUntilIdle();
  EXPECT_FALSE(senion->isStarted());
  EXPECT_FALSE(manager->senionLocationManager());
}

// A factory that answers at once with neither a provider nor an error, the one outcome a caller
// could mistake for success.
class NothingFactory : public LXVBLocationManagerProviderClass {
public:
  std::shared_ptr<LXVBLocationManagerProvider> sharedInstance() override { return nullptr; }
  void createVBLocationManagerProviderWithSDKToken(const std::string &, const Value &,
                                                   Completion done) override {
    done(nullptr, std::nullopt);
  }
};

TEST_F(ManagedProvidersTest, AFactoryAnsweringNothingIsAnError) {
  // Registered under the name the fixture's fake uses, and before the start, so that the Way Post
  // section leads to this factory.
  ProviderRegistry::shared().registerFactory<LXVBLocationManagerProviderClass>(
      LXWaypostLocationManager::kClassName, [] { return std::make_shared<NothingFactory>(); });
  const auto manager = startedWith({{"vbleConfig", kWayPost}});
  EXPECT_FALSE(manager->vbleLocationManager());
  ASSERT_EQ(delegate->errors().size(), 1U);
  EXPECT_EQ(delegate->errors()[0].code, 600);
}

TEST_F(ManagedProvidersTest, AnUnknownVirtualBeaconTypeStartsNothingAndReportsNothing) {
  Value other = kWayPost;
  // Types 0 and 1 stand for Way Post and Mist; 2 matches neither and is passed over silently,
  // unlike a missing token, which is reported.
  other["type"] = 2;
  const auto manager = startedWith({{"vbleConfig", other}});
  EXPECT_FALSE(manager->vbleLocationManager());
  EXPECT_TRUE(delegate->errors().empty());
}

TEST_F(ManagedProvidersTest, StabilisationTurnsTheAltimeterOnOnceAndOffCleanly) {
  platform.motion->setRelativeAltitudeAvailable(true);
  const auto manager = startedWith({});
  manager->setStabilizeFloorSwitching(true);
  // Held for comparison: switching on a second time must keep this floor switch manager, and with
  // it whatever it has gathered so far.
  const auto floorSwitch = manager->floorSwitchManager();
  manager->setStabilizeFloorSwitching(true);
  EXPECT_EQ(manager->floorSwitchManager(), floorSwitch);
  EXPECT_TRUE(platform.motion->isDeliveringAltitude());
  manager->setStabilizeFloorSwitching(false);
  EXPECT_FALSE(manager->floorSwitchManager());
  EXPECT_FALSE(platform.motion->isDeliveringAltitude());
  manager->setStabilizeFloorSwitching(false); // off twice is harmless
  EXPECT_FALSE(manager->stabilizeFloorSwitching());
}

TEST_F(ManagedProvidersTest, StabilisationDropsARefusedFloorChange) {
  // The same six fixes go through both cases. With stabilisation the sixth, on 102, is refused and
  // 101 stays stored; without it the last fix wins and 102 is stored.
  const struct {
    bool stabilize;
    std::int64_t storedFloor;
  } cases[] = {{true, 101}, {false, 102}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.stabilize);
    const auto manager = startedWith({{"vbleConfig", kWayPost}});
    manager->setStabilizeFloorSwitching(c.stabilize);
    const auto provider = wayPostProvider(*manager);
    ASSERT_TRUE(provider);
    // Five fixes on one floor make it the majority that refuses a change.
    for (int fix = 0; fix < 5; ++fix) {
      provider->deliverFix(fixOnFloor(101));
    }
    provider->deliverFix(fixOnFloor(102));
    platform.time.runUntilIdle();
    ASSERT_TRUE(manager->internalProviderLocation());
    EXPECT_EQ(manager->internalProviderLocation()->floorID(), c.storedFloor);
    // Each round makes its own manager, so this one is stopped before the next starts.
    manager->stopUpdatingLocation();
  }
}

TEST_F(ManagedProvidersTest, StabilisationKeepsTheAcceptedFloorOnATie) {
  const auto manager = startedWith({{"vbleConfig", kWayPost}});
  manager->setStabilizeFloorSwitching(true); // no barometer: the majority rule alone
  const auto provider = wayPostProvider(*manager);
  ASSERT_TRUE(provider);
  // The second 13 meets 13 13 12 12 11: a tie, since the first 13 was dropped.
  for (const std::int64_t floor : {10, 11, 12, 12, 13, 13}) {
    provider->deliverFix(fixOnFloor(floor));
  }
  platform.time.runUntilIdle();
  ASSERT_TRUE(manager->internalProviderLocation());
  EXPECT_EQ(manager->internalProviderLocation()->floorID(), 12);
}

TEST_F(ManagedProvidersTest, EngineLocationsAreHandedBackToTheVirtualBeaconProvider) {
  const auto manager = startedWith({{"vbleConfig", kWayPost}});
  const auto provider = wayPostProvider(*manager);
  ASSERT_TRUE(provider);
  // Called directly in the engine wrapper's place, so no beacon data is needed to produce an
  // engine location.
  manager->wrapperDidUpdateLocation(nullptr, {{"lat", 52.0},
                                              {"lon", 4.0},
                                              {"floorID", 101},
                                              {"confidenceRadius", 2.5},
                                              {"timestamp", 1700000000.0}});
  platform.time.runUntilIdle();
  // One engine location goes two ways: back to the provider as a sync, and on to the app's
  // delegate, exactly once each.
  ASSERT_EQ(provider->synced().size(), 1U);
  ASSERT_EQ(delegate->locations().size(), 1U);
  EXPECT_EQ(delegate->locations()[0]->floorID(), 101);
  // The delegate must be called on the main loop, whichever thread the engine reports from.
  EXPECT_EQ(delegate->reports()[0].loop, platform.time.mainLoop().get());
  EXPECT_EQ(manager->floorID(), 101);
}

} // namespace
} // namespace lxlocation
