/*
 * Checks the address format, the back-off and the shared registration against a simulated platform
 * with scripted HTTP replies and a clock the tests move by hand. The fixture gives each test a
 * fresh shared instance; registerOnce drives one registration to its completion. The last test
 * goes through a CMX manager to see monitoring start and stop with it and with the app's
 * lifecycle.
 */
#include "lxlocation/providers/cmx/LXZEPH.h"

#include <gtest/gtest.h>

#include "lxlocation/platform/AppLifecycle.h"
#include "lxlocation/providers/cmx/CMXServiceURLs.h"
#include "lxlocation/providers/cmx/LXMSELocationManager.h"
#include "lxlocation/providers/cmx/LXZEPHRegistrationBackoff.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

TEST(LXZEPHFormatTest, EveryPartHasTwoLowerCaseDigits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0:1a:b:c:d:e", "00:1a:0b:0c:0d:0e"},
      {"A0:B1:C2:D3:E4:F5", "a0:b1:c2:d3:e4:f5"},
      {"a", "0a"},
      {"", ""},
  };
  for (const auto &[given, formatted] : cases) {
    EXPECT_EQ(LXZEPH::formatMACAddress(given), formatted) << given;
  }
}

// The table's index is the number of failures: the sixth would wait 64 s and is cut to 60, and the
// seventh stays there.
TEST(LXZEPHRegistrationBackoffTest, DoublesFromTwoSecondsUpToAMinuteAndResetsOnAStoredAddress) {
  const std::vector<double> delays = {0, 2, 4, 8, 16, 32, 60, 60};
  for (int failures = 0; failures < static_cast<int>(delays.size()); ++failures) {
    EXPECT_EQ(LXZEPHRegistrationBackoff::delayAfterFailures(failures), delays[failures]) << failures;
  }
  LXZEPHRegistrationBackoff backoff;
  EXPECT_TRUE(backoff.mayRegister(100.0));
  backoff.registrationSent();
  EXPECT_FALSE(backoff.mayRegister(1000.0)); // one in flight
  // The first failure at 100 s sets the retry to 102 s, and that very moment is already allowed.
  backoff.registrationFailed(100.0);
  EXPECT_FALSE(backoff.mayRegister(101.9));
  EXPECT_TRUE(backoff.mayRegister(102.0));
  backoff.registrationSent();
  // The second failure in a row waits 4 s, so the retry moves to 106 s.
  backoff.registrationFailed(102.0);
  EXPECT_FALSE(backoff.mayRegister(105.9));
  // Marked as sent without asking mayRegister, which would still refuse; the stored address then
  // clears the wait, so even time 0 is allowed.
  backoff.registrationSent();
  backoff.registrationStored();
  EXPECT_TRUE(backoff.mayRegister(0.0));
}

class LXZEPHTest : public ::testing::Test {
protected:
  // The platform member is built before this body runs and destroyed after the destructor's body,
  // so both resets happen while the test platform exists.
  LXZEPHTest() {
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL("https://zeph.test/v1.1/client");
  }
  ~LXZEPHTest() override {
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL(std::nullopt);
  }
  void storeAddress(const std::string &address) {
    platform.userDefaults->setValue(Value(address), kLXZEPHAPIHashedMACAddressKey);
  }
  // The registration's answers, in turn.
  void registrationAnswers(const std::vector<std::string> &replies) {
    for (const auto &reply : replies) {
      platform.http->respond("POST", "https://zeph.test/v1.1/client", 200, reply);
    }
  }
  // Registers once and answers what the completion got.
  bool registerOnce() {
    // Optional, to tell a completion that never ran from one that reported false.
    std::optional<bool> stored;
    EXPECT_TRUE(LXZEPH::sharedInstance()->initiateZEPHRequestWithVenueGUID(
        "G", [&](bool isStored, const std::optional<LXError> &) { stored = isStored; }));
    // Must run the completion before this method returns, because the lambda refers to the local
    // above.
    platform.time.runUntilIdle();
    EXPECT_TRUE(stored.has_value());
    return stored.value_or(false);
  }

  testing::TestPlatform platform;
};

TEST_F(LXZEPHTest, AReplyWithoutAnAddressStoresNothingAndKeepsTheStoredOne) {
  // In turn: no address, an address that is a number, and a proper text. The first two must both
  // count as failures.
  registrationAnswers({R"({"data":{}})", R"({"data":{"hashedMACAddress":7}})",
                       R"({"data":{"hashedMACAddress":"new-address"}})"});
  EXPECT_FALSE(registerOnce());
  EXPECT_FALSE(LXZEPH::storedHashedMACAddress());
  storeAddress("old-address");
  // The first failure waits 2 s, and the second, in a row, 4 s; without these advances
  // registerOnce would find its request refused.
  platform.time.advance(2.0); // past the back-off
  EXPECT_FALSE(registerOnce());
  EXPECT_EQ(LXZEPH::storedHashedMACAddress(), "old-address");
  platform.time.advance(4.0);
  EXPECT_TRUE(registerOnce());
  EXPECT_EQ(LXZEPH::storedHashedMACAddress(), "new-address");
}

TEST_F(LXZEPHTest, WithoutWifiTheRegistrationCarriesAnEmptyAccessPoint) {
  platform.wifi->setBSSID("");
  // This reply holds no address, but only the body that was sent matters here.
  registrationAnswers({"{}"});
  registerOnce();
  const auto body = Value::parse(platform.http->requests().back().body);
  EXPECT_EQ(body["device"]["apBSSID"], "");
}

TEST_F(LXZEPHTest, AChangedDeviceIdentifierDropsTheStoredAddress) {
  struct Case {
    const char *name;
    std::optional<std::string> remembered;
    bool addressKept;
  };
  const std::string current = platform.device->uniqueGlobalDeviceIdentifier();
  const std::vector<Case> cases = {
      {"first run", std::nullopt, true},
      {"same device", current, true},
      {"another device", "00000000-0000-0000-0000-000000000000", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The identifier is checked when the instance is set up, so each case needs a new one. The
    // defaults must be prepared before it is made.
    LXZEPH::resetSharedInstance();
    platform.userDefaults->clear();
    storeAddress("address");
    if (c.remembered) {
      platform.userDefaults->setValue(Value(*c.remembered), LXZEPH::deviceIdentifierKey());
    }
    // Making the instance is the step under test; its result isn't needed.
    LXZEPH::sharedInstance();
    EXPECT_EQ(LXZEPH::storedHashedMACAddress().has_value(), c.addressKept);
    // Whatever was remembered before, the current identifier is remembered afterwards.
    EXPECT_EQ(platform.userDefaults->valueForKey(LXZEPH::deviceIdentifierKey()), Value(current));
  }
}

TEST_F(LXZEPHTest, MonitorsSignificantChangesOnlyWhileAManagerRunsInTheForeground) {
  platform.userDefaults->setValue(Value("address"), kLXZEPHAPIHashedMACAddressKey);
  auto manager = LXMSELocationManager::initWithVenueGUID("G");
  platform.time.runUntilIdle();
  // Making a manager isn't enough; it counts as running only from startUpdatingLocation.
  EXPECT_FALSE(platform.location->isMonitoringSignificantChanges());

  manager->startUpdatingLocation();
  EXPECT_TRUE(platform.location->isMonitoringSignificantChanges());
  EXPECT_EQ(platform.location->desiredAccuracy(), 1000.0);
  EXPECT_EQ(platform.location->activityType(), CLActivityType::OtherNavigation);

  // The manager keeps running through the background, so monitoring must resume without another
  // start.
  platform.lifecycle->setApplicationState(UIApplicationState::Background);
  platform.time.runUntilIdle();
  EXPECT_FALSE(platform.location->isMonitoringSignificantChanges());
  platform.lifecycle->setApplicationState(UIApplicationState::Active);
  platform.time.runUntilIdle();
  EXPECT_TRUE(platform.location->isMonitoringSignificantChanges());

  platform.location->deliverLocations({CLLocation(40.0, -73.0)});
  platform.time.runUntilIdle();
  ASSERT_TRUE(LXZEPH::sharedInstance()->lastGoodLocation());
  EXPECT_EQ(LXZEPH::sharedInstance()->lastGoodLocation()->coordinate().latitude, 40.0);

  manager->stopUpdatingLocation();
  EXPECT_FALSE(platform.location->isMonitoringSignificantChanges());
  // With no manager running, a trip through the background must not start monitoring again.
  platform.lifecycle->setApplicationState(UIApplicationState::Background);
  platform.lifecycle->setApplicationState(UIApplicationState::Active);
  platform.time.runUntilIdle();
  EXPECT_FALSE(platform.location->isMonitoringSignificantChanges());
}

} // namespace
} // namespace lxlocation
