/*
 * Drives the factory with fake implementations installed under the two class names and records
 * what the completion receives. The tests tell two timings apart: the not-configured error arrives
 * inside the call, while an implementation's answer waits until runUntilIdle runs the queue. The
 * last test leaves the factory out and uses the library's own class directly.
 */
#include "lxlocation/providers/vb/LXVBLocationManagerFactory.h"

#include <gtest/gtest.h>

#include "lxlocation/providers/vb/LXVBLocationManager.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/FakeVirtualBeaconProvider.h"
#include "lxlocation/testing/RecordingLocationManagerDelegate.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::FakeVirtualBeaconProviderClass;

// The count separates a completion that never ran from one that ran without a provider, since the
// provider is null in both cases.
struct Made {
  int calls = 0;
  std::shared_ptr<LXVBLocationManager> provider;
  std::optional<LXError> error;
};

class LXVBLocationManagerFactoryTest : public ::testing::Test {
protected:
  // Takes out both names, whichever of them a test installed, so that no fake carries over into
  // the next test.
  ~LXVBLocationManagerFactoryTest() override {
    FakeVirtualBeaconProviderClass::uninstall(LXMistLocationManager::kClassName);
    FakeVirtualBeaconProviderClass::uninstall(LXWaypostLocationManager::kClassName);
  }
  // The completion holds a reference to made, so made must live until a queued answer has run; the
  // tests run the queue before their Made goes out of scope.
  bool create(std::uint64_t type, Made &made) {
    return LXVBLocationManagerFactory::createProvider(
        type, "sdk-token", floorConfigurations,
        [&made](std::shared_ptr<LXVBLocationManager> provider, std::optional<LXError> error) {
          ++made.calls;
          made.provider = std::move(provider);
          made.error = std::move(error);
        });
  }

  testing::TestPlatform platform;
  const Value floorConfigurations = Value::array({Value{{"id", 1}, {"corvoId", 101}}});
};

TEST_F(LXVBLocationManagerFactoryTest, WithoutAnImplementationTheAnswerIsError600AtOnce) {
  for (const std::uint64_t type : {0u, 1u}) {
    SCOPED_TRACE(type);
    Made made;
    EXPECT_TRUE(create(type, made));
    ASSERT_EQ(made.calls, 1);
    EXPECT_EQ(made.provider, nullptr);
    ASSERT_TRUE(made.error);
    EXPECT_EQ(made.error->domain, kLXLocationErrorDomain);
    EXPECT_EQ(made.error->code, 600);
    EXPECT_EQ(made.error->localizedDescription(), kLXLocationProviderNotConfigured);
  }
}

TEST_F(LXVBLocationManagerFactoryTest, ATypeWithoutAClassMakesNothingAndNeverAnswers) {
  // With an implementation installed, the silence for type 2 can only come from the type having no
  // class. Running the queue afterwards shows that no late answer arrives either.
  FakeVirtualBeaconProviderClass::install(LXMistLocationManager::kClassName);
  Made made;
  EXPECT_FALSE(create(2, made));
  platform.time.runUntilIdle();
  EXPECT_EQ(made.calls, 0);
}

TEST_F(LXVBLocationManagerFactoryTest, TheTypesImplementationMakesTheProviderOnTheMainQueue) {
  const auto mist = FakeVirtualBeaconProviderClass::install(LXMistLocationManager::kClassName);
  Made made;
  // Only the Mist name is installed, so error 600 for type 0 shows that one type's implementation
  // does not serve the other.
  ASSERT_TRUE(create(0, made)); // Way Post has no implementation here
  EXPECT_EQ(made.error->code, 600);

  // Clears the count and the error 600 left by the first request, so the checks below see the
  // second one alone.
  made = {};
  ASSERT_TRUE(create(1, made));
  EXPECT_EQ(made.calls, 0); // not before the main queue runs
  platform.time.runUntilIdle();
  ASSERT_EQ(made.calls, 1);
  EXPECT_FALSE(made.error);
  ASSERT_TRUE(made.provider);
  EXPECT_EQ(made.provider->sdkToken(), "sdk-token");
  EXPECT_EQ(mist->floorConfigurations(), floorConfigurations);

  const LXError refused(kLXLocationErrorDomain, 401);
  // The implementation's own error must come through unchanged, not replaced by the factory's 600.
  mist->failWith(refused);
  made = {};
  create(1, made);
  platform.time.runUntilIdle();
  EXPECT_EQ(made.error, refused);
}

TEST_F(LXVBLocationManagerFactoryTest, TheLibrarysOwnClassesOfferNoService) {
  auto base = std::make_shared<LXMistLocationManager>();
  auto delegate = std::make_shared<testing::RecordingLocationManagerDelegate>();
  base->setDelegate(delegate);
  EXPECT_FALSE(base->locationServicesAvailable());
  base->startUpdatingLocation();
  // Lets test time pass between start and stop, so that a delayed report would be recorded too.
  platform.time.advance(10.0);
  base->stopUpdatingLocation();
  EXPECT_TRUE(delegate->reports().empty());
  EXPECT_EQ(base->location(), nullptr);
  EXPECT_EQ(base->sdkToken(), "");
}

} // namespace
} // namespace lxlocation
