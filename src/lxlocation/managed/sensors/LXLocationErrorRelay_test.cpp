/*
 * Connects a real headings manager to the relay and checks what arrives at the app's delegate. A
 * permission failure travels from the platform through the headings manager's notification to the
 * relay, which posts the delegate call to the main loop. The tests control when that loop runs, so
 * they can look at the state between the failure and its delivery.
 */
#include "lxlocation/managed/sensors/LXLocationErrorRelay.h"

#include <gtest/gtest.h>

#include "lxlocation/managed/sensors/LXHeadingsManager.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

struct App : LXLocationManagerDelegate {
  std::vector<LXError> errors;
  void locationManager(LXLocationManager &, const LXError &error) override { errors.push_back(error); }
};

// Just enough of a location manager to hold the app's delegate.
struct Manager : LXLocationManager {
  // Weak, so the manager does not own the app; the fixture's shared pointer keeps it alive.
  std::weak_ptr<LXLocationManagerDelegate> appDelegate;
  bool locationServicesAvailable() const override { return true; }
  void startUpdatingLocation() override {}
  void stopUpdatingLocation() override {}
  Value floorIDMapping() const override { return Value::object(); }
  void setFloorIDMapping(const Value &) override {}
  std::shared_ptr<LXIndoorLocation> location() const override { return nullptr; }
  std::weak_ptr<LXLocationManagerDelegate> delegate() const override { return appDelegate; }
  void setDelegate(std::weak_ptr<LXLocationManagerDelegate> delegate) override {
    appDelegate = std::move(delegate);
  }
};

class LXLocationErrorRelayTest : public ::testing::Test {
protected:
  // Members are initialised before the constructor body, so the app and the manager both exist
  // here although they are declared below.
  LXLocationErrorRelayTest() { manager.setDelegate(app); }

  testing::TestPlatform platform;
  std::shared_ptr<App> app = std::make_shared<App>();
  Manager manager;
  std::shared_ptr<LXHeadingsManager> headings =
      LXHeadingsManager::create(LXLocationDataManager::create(platform.platform));
};

TEST_F(LXLocationErrorRelayTest, DeniedPermissionReachesTheAppOnTheMainQueue) {
  LXLocationErrorRelay relay(manager, platform.time.mainLoop());
  headings->start();
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::Denied);
  // Nothing may arrive before the main loop runs; an error here would mean the delegate was called
  // directly from the status change.
  EXPECT_TRUE(app->errors.empty());
  platform.time.runUntilIdle();
  ASSERT_EQ(app->errors.size(), 1u);
  EXPECT_EQ(app->errors[0].domain, kLXLocationErrorDomain);
  EXPECT_EQ(app->errors[0].code, 500);
  EXPECT_EQ(app->errors[0].localizedDescription(),
            "Location service is unavailable since the authorization status is not denied");
}

TEST_F(LXLocationErrorRelayTest, NothingReachesTheAppOnceTheRelayIsGone) {
  // Held by pointer so that the test can destroy the relay while its delegate call is still
  // queued.
  auto relay = std::make_unique<LXLocationErrorRelay>(manager, platform.time.mainLoop());
  platform.location->setAuthorizationStatus(CLAuthorizationStatus::Restricted);
  // Drains the status change before the start, so that the failure arises inside the start call
  // and the queued delegate call is the one under test.
  platform.time.runUntilIdle();
  // The failure is posted; the relay goes before the main queue runs the call.
  headings->start();
  relay.reset();
  platform.time.runUntilIdle();
  EXPECT_TRUE(app->errors.empty());
}

} // namespace
} // namespace lxlocation
