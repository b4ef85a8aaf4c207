// Every alternative provider through the interface the managed manager drives them by: started, its
// fixes reach its delegate on the main queue; stopped, nothing more comes.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "lxlocation/providers/cmx/CMXServiceURLs.h"
#include "lxlocation/providers/cmx/LXMSELocationManager.h"
#include "lxlocation/providers/cmx/LXZEPH.h"
#include "lxlocation/providers/gps/LXGPSLocationManager.h"
#include "lxlocation/providers/mock/LXMockLocationManager.h"
#include "lxlocation/providers/senion/LXSLLocationManager.h"
#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/providers/vb/LXVBLocationManagerFactory.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/FakeSenionSdk.h"
#include "lxlocation/testing/FakeVirtualBeaconProvider.h"
#include "lxlocation/testing/RecordingLocationManagerDelegate.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::FakeSenionSdk;
using testing::FakeVirtualBeaconProviderClass;
using testing::TestPlatform;

// A provider, and what makes its source produce one fix as the platform or SDK would (nothing while
// the provider has it stopped).
struct Subject {
  std::shared_ptr<LXLocationManager> manager;
  // Must not outlive the TestPlatform given to `make`, since several of these capture it by
  // reference.
  std::function<void()> produceFix;
};

struct Provider {
  // Becomes part of the test name, so it has to be unique within the list.
  const char *name;
  std::function<Subject(TestPlatform &)> make;
};

// The list is built on the first call. Its `make` functions run only inside a test body, so
// listing the providers installs no fakes and changes no shared settings.
const std::vector<Provider> &providers() {
  static const std::vector<Provider> all = {
      {"CMX",
       [](TestPlatform &platform) {
         CMXServiceURLs::setZEPHClientURL("https://zeph.test/v1.1/client");
         CMXServiceURLs::setLocationAPIURL("https://location.test/v1.1/coordinates");
         platform.http->respond("POST", "https://zeph.test/v1.1/client", 200,
                                R"({"data":{"hashedMACAddress":"mac"}})");
         // The query must match to the letter: "mac" is the address from the reply above and "G"
         // the venue passed below.
         platform.http->respond("GET", "https://location.test/v1.1/coordinates?macAddress=mac&venueGuid=G",
                                200, R"({"location":{"latitude":1,"longitude":2},"floorId":1})");
         auto manager = LXMSELocationManager::initWithVenueGUID("G");
         platform.time.runUntilIdle();
         // This provider asks for its location at intervals, so a fix comes from moving the fake
         // clock forward by one interval.
         return Subject{manager,
                        [&platform] { platform.time.advance(LXMSELocationManagerDefaultUpdateInterval); }};
       }},
      {"GPS",
       [](TestPlatform &platform) {
         auto manager = LXGPSLocationManager::initWithCLLocationManager(platform.location);
         manager->setDefaultFloorId(4);
         return Subject{manager, [&platform] {
                          // The check plays the platform's part, which delivers only while updates
                          // are on. If the provider failed to stop them, the fix would go out and
                          // the count after the stop would be wrong.
                          if (platform.location->isUpdatingLocation()) {
                            platform.location->deliverLocations({CLLocation(1, 2)});
                          }
                        }};
       }},
      {"Senion",
       [](TestPlatform &) {
         const auto sdk = FakeSenionSdk::install();
         // Captures `sdk` by value, because the local is gone by the time the test calls this.
         return Subject{LXSLLocationManager::initWithMapIdentifier("map", "customer"), [sdk] {
                          if (sdk->isStarted()) {
                            sdk->deliverLocation({1, 2, 3, "1"});
                          }
                        }};
       }},
      {"mock",
       [](TestPlatform &platform) {
         auto configuration = LXMockLocationManagerConfiguration::unpack(
             Value::parse(R"({"repeats":true,"locations":[{"latitude":1,"longitude":2}]})"));
         // The one configured location is 1, 2, the coordinate the test expects from every
         // provider.
         return Subject{LXMockLocationManager::initWithMockLocationManagerWithConfiguration(configuration),
                        [&platform] {
                          platform.time.advance(LXMockLocationManagerConfiguration::kDefaultUpdateInterval);
                        }};
       }},
      {"virtual beacon",
       [](TestPlatform &platform) {
         FakeVirtualBeaconProviderClass::install(LXMistLocationManager::kClassName);
         std::shared_ptr<testing::FakeVirtualBeaconLocationManager> provider;
         LXVBLocationManagerFactory::createProvider(
             1, "token", Value::array(),
             [&provider](std::shared_ptr<LXVBLocationManager> made, std::optional<LXError>) {
               provider = std::dynamic_pointer_cast<testing::FakeVirtualBeaconLocationManager>(made);
             });
         // The callback writes to the local `provider` by reference, so it has to run before this
         // function returns. If it delivers nothing usable, `provider` stays null and the test
         // stops at its check of the manager.
         platform.time.runUntilIdle();
         return Subject{provider, [provider] { provider->deliverFix(LXIndoorLocation(1, 2, Date{})); }};
       }},
  };
  return all;
}

class ProviderContractTest : public ::testing::TestWithParam<Provider> {
protected:
  // These settings and fakes are shared by the whole process, so they are cleared after each test,
  // whichever provider ran. The body runs before the `platform` member is destroyed, so the shared
  // instance goes while its platform still exists.
  ~ProviderContractTest() override {
    FakeSenionSdk::uninstall();
    FakeVirtualBeaconProviderClass::uninstall(LXMistLocationManager::kClassName);
    CMXServiceURLs::setZEPHClientURL(std::nullopt);
    CMXServiceURLs::setLocationAPIURL(std::nullopt);
    LXZEPH::resetSharedInstance();
  }

  TestPlatform platform;
};

TEST_P(ProviderContractTest, StartedItsFixesReachTheDelegateOnTheMainQueueAndStoppedNothingMore) {
  // Drops an instance that an earlier test in the process may have left, before the provider is
  // made.
  LXZEPH::resetSharedInstance();
  Subject subject = GetParam().make(platform);
  ASSERT_TRUE(subject.manager);
  auto delegate = std::make_shared<testing::RecordingLocationManagerDelegate>();
  subject.manager->setDelegate(delegate);
  EXPECT_EQ(subject.manager->delegate().lock(), delegate);

  // The second round shows that a provider can be started again after a stop.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Without this the second round could pass on reports from the first.
    delegate->clear();
    subject.manager->startUpdatingLocation();
    subject.produceFix();
    platform.time.runUntilIdle();
    const auto reports = delegate->reports();
    ASSERT_FALSE(reports.empty());
    for (const auto &report : reports) {
      ASSERT_TRUE(report.location);
      EXPECT_EQ(report.manager, subject.manager.get());
      // Compares the loop a report arrived on with the main loop, which catches a provider that
      // calls its delegate directly from another queue.
      EXPECT_EQ(report.loop, platform.time.mainLoop().get());
      EXPECT_EQ(report.location->coordinate(), (CLLocationCoordinate2D{1, 2}));
    }
    // The manager's last location has to agree with what the delegate heard last.
    EXPECT_EQ(subject.manager->location(), reports.back().location);

    subject.manager->stopUpdatingLocation();
    // Lets reports already queued at the stop arrive before they are counted, so they are not
    // taken for new ones.
    platform.time.runUntilIdle();
    const std::size_t reported = delegate->reports().size();
    subject.produceFix();
    // Moves the clock well on, so that a timer left running after the stop would show itself.
    platform.time.advance(10.0);
    EXPECT_EQ(delegate->reports().size(), reported);
  }

  // A delegate that is gone hears nothing, and nothing breaks.
  subject.manager->startUpdatingLocation();
  // Managers hold the delegate weakly, so this ends its life while updates are still on. The steps
  // after it have no expectations: they pass by not crashing.
  delegate.reset();
  subject.produceFix();
  platform.time.runUntilIdle();
  subject.manager->stopUpdatingLocation();
}

INSTANTIATE_TEST_SUITE_P(EveryProvider, ProviderContractTest, ::testing::ValuesIn(providers()),
                         [](const ::testing::TestParamInfo<Provider> &info) {
                           std::string name = info.param.name;
                           // GoogleTest does not accept spaces in parameter names, so "virtual
                           // beacon" becomes "virtualbeacon".
                           std::erase(name, ' ');
                           return name;
                         });

} // namespace
} // namespace lxlocation
