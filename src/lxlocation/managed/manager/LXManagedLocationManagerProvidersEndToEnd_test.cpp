// The internal providers end to end through a managed manager, in virtual time: the real CMX provider
// against a loopback ZEPH registration and coordinates service over real HTTP, the real GPS provider
// over the test platform's scripted location service, the real Senion provider over a scripted Senion
// SDK, and a Mist provider made by a scripted outside factory. What the engine was fed is read from the
// engine itself: the fix each of its provider masters holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lxlocation/managed/manager/LXManagedLocationManager.h"
#include "lxlocation/providers/cmx/CMXServiceURLs.h"
#include "lxlocation/providers/cmx/LXMSELocationManager.h"
#include "lxlocation/providers/cmx/LXZEPH.h"
#include "lxlocation/providers/gps/LXGPSLocationManager.h"
#include "lxlocation/providers/mock/LXMockLocationManager.h"
#include "lxlocation/providers/senion/LXSLLocationManager.h"
#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/CountingHttpClient.h"
#include "lxlocation/testing/FakeSenionSdk.h"
#include "lxlocation/testing/FakeVirtualBeaconProvider.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/ManagedManagerFixture.h"
#include "wren/engine/Algorithm.h"
#include "wren/rawestimates/EstimatedLocationMaster.h"
#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace lxlocation {
namespace {

using testing::FakeSenionSdk;
using testing::FakeVirtualBeaconLocationManager;
using testing::FakeVirtualBeaconProviderClass;
using testing::LoopbackServer;
namespace engine = algorithm::settings;

enum class Provider { kCMX, kGPS, kSenion, kMist }; // in the order of sectionOf
const std::vector<Provider> kProviders = {Provider::kCMX, Provider::kGPS, Provider::kSenion, Provider::kMist};

constexpr char kZephPath[] = "/v1.1/client";
constexpr char kCoordinatesPath[] = "/v1.1/coordinates";
constexpr char kHashedMAC[] = "hashed-mac-e2e";
constexpr char kCmxVenue[] = "cmx-venue-guid";
constexpr std::int64_t kLower = algorithm::wrentest::SyntheticVenue::kLowerFloorId;
constexpr std::int64_t kUpper = algorithm::wrentest::SyntheticVenue::kUpperFloorId;

// Each provider's name and venue section (the building's member and its value). CMX reports its floor
// 3 and Senion its floor "2"; the venue maps them.
struct ProviderSection {
  const char *name;
  const char *key;
  Value section;
};

const ProviderSection &sectionOf(Provider provider) {
  static const ProviderSection sections[] = {
      {"CMX", "cmxConfig", {{"venueGuid", kCmxVenue}, {"floorIDMapping", {{"3", kUpper}}}}},
      {"GPS", "gpsConfig", {{"acceptanceRadius", 30}, {"confidenceFactor", 0.5}, {"defaultFloorId", kLower}}},
      {"Senion",
       "senionConfig",
       {{"customerId", "customer-1"}, {"mapKey", "map-1"}, {"floorIDMapping", {{"2", kLower}}}}},
      {"Mist",
       "vbleConfig",
       {{"type", 1},
        {"mobileSdkKey", "mist-token"},
        {"floors", Value::array({{{"id", "mist-1"}, {"corvoId", kLower}}})}}},
  };
  return sections[static_cast<int>(provider)];
}

std::string nameOf(Provider provider) { return sectionOf(provider).name; }

// The n-th test place, in degrees that a short decimal text and a binary number both hold exactly, so
// every road (the JSON reply included) can be compared exactly.
CLLocationCoordinate2D place(int n) { return {52.5078125 + n / 1024.0, 13.390625 + n / 1024.0}; }

class ManagedProvidersEndToEndTest : public testing::ManagedManagerTest {
protected:
  ManagedProvidersEndToEndTest() {
    http = std::make_shared<testing::CountingHttpClient>(platform.platform->http);
    platform.platform->http = http;
    platform.wifi->setBSSID("A0:B1:C2:D3:E4:F5");
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL(server.baseURL() + kZephPath);
    CMXServiceURLs::setLocationAPIURL(server.baseURL() + kCoordinatesPath);
    server.route("POST", kZephPath, [](const LoopbackServer::Request &) {
      return LoopbackServer::Response{200, R"({"data":{"hashedMACAddress":")" + std::string(kHashedMAC) +
                                               R"("}})"};
    });
    cmxAnswers(place(0));
    senion = FakeSenionSdk::install();
    mist = FakeVirtualBeaconProviderClass::install(LXMistLocationManager::kClassName);
  }
  ~ManagedProvidersEndToEndTest() override {
    if (manager) {
      manager->stopUpdatingLocation();
    }
    settle();
    FakeSenionSdk::uninstall();
    FakeVirtualBeaconProviderClass::uninstall(LXMistLocationManager::kClassName);
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL(std::nullopt);
    CMXServiceURLs::setLocationAPIURL(std::nullopt);
  }

  // A manager started on the synthetic venue with the sections of these providers.
  void start(const std::vector<Provider> &providers) {
    serve(kBuildingPath, bundle(
                             [&](Value &building) {
                               for (const Provider provider : providers) {
                                 building[sectionOf(provider).key] = sectionOf(provider).section;
                               }
                             },
                             nameMistMarkers));
    manager = LXManagedLocationManager::initWithBuildingId(kBuilding);
    manager->setDelegate(delegate);
    manager->startUpdatingLocation();
    ASSERT_TRUE(pumpUntil([&] { return manager->isUpdatingLocation(); }));
    settle(); // the deferred Senion start, the factory's answer and the ZEPH registration
  }

  void settle() { ASSERT_TRUE(http->settle(platform.time)) << "requests still waiting for their answer"; }
  // Virtual time runs on by `seconds`, every answer of the polls it brings handled.
  void advance(double seconds) {
    platform.time.advance(seconds);
    settle();
  }

  // The CMX service answers the place on its floor 3 from now on.
  void cmxAnswers(const CLLocationCoordinate2D &at) {
    const std::string reply = Value{
        {"location", {{"latitude", at.latitude}, {"longitude", at.longitude}, {"horizontalAccuracy", 4.0}}},
        {"floorId", 3}}.dump();
    server.route("GET", kCoordinatesPath, [reply](const LoopbackServer::Request &) {
      return LoopbackServer::Response{200, reply};
    });
  }
  std::size_t cmxRequests() const { return requestsFor(kZephPath) + requestsFor(kCoordinatesPath); }

  std::shared_ptr<FakeVirtualBeaconLocationManager> mistProvider() const {
    return manager
               ? std::dynamic_pointer_cast<FakeVirtualBeaconLocationManager>(manager->vbleLocationManager())
               : nullptr;
  }

  // Whether the provider's outside world is at work for the manager: the CMX service polled, the
  // location service updating, the Senion SDK started, the Mist provider started.
  bool running(Provider provider) {
    switch (provider) {
    case Provider::kCMX: {
      const std::size_t before = cmxRequests();
      advance(2 * LXMSELocationManagerDefaultUpdateInterval);
      return cmxRequests() > before;
    }
    case Provider::kGPS:
      return platform.location->isUpdatingLocation();
    case Provider::kSenion:
      return senion->isStarted();
    case Provider::kMist:
      return mistProvider() && mistProvider()->isStarted();
    }
    return false;
  }

  // One fix at the place from the provider's outside world, handed on as far as it goes.
  void deliver(Provider provider, const CLLocationCoordinate2D &at) {
    switch (provider) {
    case Provider::kCMX:
      cmxAnswers(at);
      advance(LXMSELocationManagerDefaultUpdateInterval);
      return;
    case Provider::kGPS:
      platform.location->deliverLocations(
          {CLLocation(at, 0.0, 5.0, -1.0, dateFromSecondsSince1970(platform.time.now()))});
      break;
    case Provider::kSenion:
      senion->deliverLocation({at.latitude, at.longitude, 3.0, "2"});
      break;
    case Provider::kMist:
      ASSERT_TRUE(mistProvider());
      mistProvider()->deliverFix(
          LXIndoorLocation(at, kLower, 3.0, dateFromSecondsSince1970(platform.time.now())));
      break;
    }
    platform.time.runUntilIdle();
  }

  // The engine's provider masters that hold a fix at the place, with the floor of that fix.
  std::vector<std::pair<std::string, std::int64_t>> mastersHolding(const CLLocationCoordinate2D &at) const {
    const auto *arbiter = manager->wrapper().algorithm()->getEstimatedLocationMaster();
    const struct {
      const char *name;
      engine::EstimatedLocationProviderType bit;
    } masters[] = {
        {"CMX", engine::CMX}, {"GPS", engine::GPS}, {"Senion", engine::Zir}, {"Mist", engine::Mist}};
    std::vector<std::pair<std::string, std::int64_t>> holding;
    for (const auto &master : masters) {
      const auto *stored =
          dynamic_cast<const algorithm::StoredFixRawEstimateMaster *>(arbiter->getMaster(master.bit));
      if (stored != nullptr && stored->storedFix.latitude == at.latitude &&
          stored->storedFix.longitude == at.longitude) {
        holding.emplace_back(master.name, stored->storedFix.floorId);
      }
    }
    return holding;
  }

  std::shared_ptr<testing::CountingHttpClient> http;
  std::shared_ptr<FakeSenionSdk> senion;
  std::shared_ptr<FakeVirtualBeaconProviderClass> mist;
  std::shared_ptr<LXManagedLocationManager> manager;
};

class OneProviderVenueTest : public ManagedProvidersEndToEndTest,
                             public ::testing::WithParamInterface<Provider> {};

TEST_P(OneProviderVenueTest, TheVenueSectionStartsThatProviderAndNoOther) {
  const Provider active = GetParam();
  start({active});
  for (const Provider provider : kProviders) {
    EXPECT_EQ(running(provider), provider == active) << nameOf(provider);
  }
  EXPECT_EQ(cmxRequests() > 0, active == Provider::kCMX) << "a venue without CMX never calls its service";
}

INSTANTIATE_TEST_SUITE_P(Providers, OneProviderVenueTest, ::testing::ValuesIn(kProviders),
                         [](const auto &info) { return nameOf(info.param); });

TEST_F(ManagedProvidersEndToEndTest, AVenueWithoutProviderSectionsStartsNone) {
  start({});
  for (const Provider provider : kProviders) {
    EXPECT_FALSE(running(provider)) << nameOf(provider);
  }
  EXPECT_EQ(cmxRequests(), 0U);
  EXPECT_TRUE(senion->calls().empty());
  EXPECT_FALSE(mist->lastProvider());
  EXPECT_FALSE(manager->internalProviderLocation());
}

TEST_F(ManagedProvidersEndToEndTest, EachFixTakesTheRoadOfItsProvider) {
  start(kProviders);
  // The CMX provider registered once, with the access point and its venue, and polls with the address.
  ASSERT_EQ(requestsFor(kZephPath), 1U);
  const auto requests = server.requests();
  const auto zeph =
      std::find_if(requests.begin(), requests.end(),
                   [](const LoopbackServer::Request &request) { return request.path == kZephPath; });
  const Value registration = *parseJson(zeph->body);
  EXPECT_EQ(registration["device"]["apBSSID"], "a0:b1:c2:d3:e4:f5");
  EXPECT_EQ(registration["app"]["venueGuid"], kCmxVenue);

  const struct {
    Provider provider;
    std::int64_t internalFloor; // the manager's internal fix
    std::vector<std::pair<std::string, std::int64_t>> engine;
  } roads[] = {
      {Provider::kCMX, kUpper, {{"CMX", kUpper}}},
      {Provider::kGPS, kLower, {{"GPS", -1}}}, // the engine takes GPS without a floor
      {Provider::kSenion, kLower, {}},         // kept by the manager, never fed
      {Provider::kMist, kLower, {{"Mist", kLower}}},
  };
  int n = 1;
  for (const auto &road : roads) {
    SCOPED_TRACE(nameOf(road.provider));
    const CLLocationCoordinate2D at = place(n++);
    deliver(road.provider, at);
    const auto internal = manager->internalProviderLocation();
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->coordinate().latitude, at.latitude);
    EXPECT_EQ(internal->floorID(), road.internalFloor);
    EXPECT_EQ(mastersHolding(at), road.engine);
  }
  // The app heard only the first CMX poll's error, sent before the registration had answered.
  const auto errors = delegate->errors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].code, 400);
  const auto request = server.requests().back();
  EXPECT_EQ(request.path, kCoordinatesPath);
  EXPECT_EQ(request.query.find("macAddress")->second, kHashedMAC);
  EXPECT_EQ(request.query.find("venueGuid")->second, kCmxVenue);
}

TEST_F(ManagedProvidersEndToEndTest, StopStopsEveryProviderAndARestartStartsThemAgain) {
  start(kProviders);
  for (const Provider provider : kProviders) {
    EXPECT_TRUE(running(provider)) << nameOf(provider);
  }
  const auto cmx = manager->cmxLocationManager();
  const auto gps = manager->gpsLocationManager();
  EXPECT_TRUE(platform.location->isMonitoringSignificantChanges()) << "while the CMX provider polls";

  manager->stopUpdatingLocation();
  settle();
  const std::size_t atStop = cmxRequests();
  advance(5 * LXMSELocationManagerDefaultUpdateInterval);
  EXPECT_EQ(cmxRequests(), atStop) << "no request to the CMX service after the stop";
  EXPECT_FALSE(platform.location->isMonitoringSignificantChanges());
  for (const Provider provider : kProviders) {
    EXPECT_FALSE(running(provider)) << nameOf(provider);
  }

  manager->startUpdatingLocation();
  settle();
  EXPECT_EQ(manager->cmxLocationManager(), cmx);
  EXPECT_EQ(manager->gpsLocationManager(), gps);
  EXPECT_TRUE(platform.location->isMonitoringSignificantChanges());
  int n = 10;
  for (const Provider provider : kProviders) {
    SCOPED_TRACE(nameOf(provider));
    EXPECT_TRUE(running(provider));
    const CLLocationCoordinate2D at = place(n++);
    deliver(provider, at);
    ASSERT_TRUE(manager->internalProviderLocation());
    EXPECT_EQ(manager->internalProviderLocation()->coordinate().longitude, at.longitude);
    EXPECT_EQ(mastersHolding(at).size(), provider == Provider::kSenion ? 0U : 1U);
  }
}

TEST_F(ManagedProvidersEndToEndTest, RestartsAndRepeatedStartsLeaveOneCMXPollChain) {
  start({Provider::kCMX});
  manager->stopUpdatingLocation();
  manager->startUpdatingLocation();
  manager->startUpdatingLocation(); // while running: the sequence again, the provider already polling
  settle();
  const std::size_t before = requestsFor(kCoordinatesPath);
  testing::LogCapture log;
  for (int poll = 0; poll < 5; ++poll) {
    advance(LXMSELocationManagerDefaultUpdateInterval);
  }
  EXPECT_EQ(requestsFor(kCoordinatesPath) - before, 5U);
  // A second chain would find the first one's request under way and skip its poll.
  EXPECT_EQ(log.all().find("CMX poll skipped"), std::string::npos);
}

TEST_F(ManagedProvidersEndToEndTest, TheMockIsTheAppsOwnAndNeverReachesTheEngine) {
  start(kProviders);
  const CLLocationCoordinate2D at = place(20);
  const auto configuration = LXMockLocationManagerConfiguration::unpack(
      {{"updateInterval", 1.0},
       {"locations",
        Value::array({{{"latitude", at.latitude}, {"longitude", at.longitude}, {"floorID", kLower}}})}});
  ASSERT_TRUE(configuration);
  const auto mock = LXMockLocationManager::initWithMockLocationManagerWithConfiguration(configuration);
  const auto app = std::make_shared<testing::RecordingLocationManagerDelegate>();
  mock->setDelegate(app);
  const auto internalBefore = manager->internalProviderLocation();
  mock->startUpdatingLocation();
  platform.time.runUntilIdle();

  const auto reports = app->reports();
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].manager, mock.get());
  EXPECT_EQ(reports[0].location->coordinate().latitude, at.latitude);
  EXPECT_EQ(manager->internalProviderLocation(), internalBefore);
  EXPECT_TRUE(mastersHolding(at).empty());
  for (const auto &location : delegate->locations()) {
    EXPECT_NE(location->coordinate().latitude, at.latitude);
  }
  mock->stopUpdatingLocation();
}

} // namespace
} // namespace lxlocation
