/*
 * Checks the platform pieces that need no network or real clock: lifecycle notifications, the
 * provider registry, archive entry names and URL text. The lifecycle test drives a virtual main
 * loop by hand, so it can look at the state both before and after the queued notifications are
 * delivered. The other tests call plain functions or a local registry and share no state.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/AppLifecycle.h"
#include "lxlocation/platform/Archive.h"
#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/platform/ProviderRegistry.h"
#include "lxlocation/platform/desktop/DesktopAppLifecycle.h"
#include "lxlocation/testing/VirtualTime.h"

namespace lxlocation {
namespace {

TEST(AppLifecycleTest, TransitionsPostInThePhonesOrderOnTheMainLoop) {
  testing::VirtualTime time;
  NotificationCenter center;
  desktop::DesktopAppLifecycle lifecycle(time.mainLoop(), center);
  std::vector<std::string> names;
  center.addObserver("", &lifecycle, [&](const Notification &n) { names.push_back(n.name); });
  EXPECT_EQ(lifecycle.applicationState(), UIApplicationState::Active);
  lifecycle.setApplicationState(UIApplicationState::Background);
  EXPECT_TRUE(names.empty()); // not before the main loop runs
  // The state changes at once; only the notifications wait for the loop.
  EXPECT_EQ(lifecycle.applicationState(), UIApplicationState::Background);
  time.runUntilIdle();
  lifecycle.setApplicationState(UIApplicationState::Active);
  // Setting the state it already has posts nothing. The six expected names are two for Background,
  // two for the return to Active, none here, one for Inactive and one for terminate.
  lifecycle.setApplicationState(UIApplicationState::Active);
  lifecycle.setApplicationState(UIApplicationState::Inactive);
  lifecycle.terminate();
  time.runUntilIdle();
  EXPECT_EQ(names, (std::vector<std::string>{
                       UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
                       UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification,
                       UIApplicationWillResignActiveNotification, UIApplicationWillTerminateNotification}));
}

struct Provider {
  virtual ~Provider() = default;
  virtual std::string name() const = 0;
};
struct SenionProvider : Provider {
  std::string name() const override { return "senion"; }
};

TEST(ProviderRegistryTest, FindsFactoriesByNameAndKind) {
  ProviderRegistry registry;
  EXPECT_EQ(registry.make<Provider>("LXSenionProvider"), nullptr);
  // The kind remembered is the T given here, Provider, although the object made is a
  // SenionProvider. Lookup compares the stored function type exactly, which is why asking for the
  // derived class below gives nullptr.
  registry.registerFactory<Provider>("LXSenionProvider", [] { return std::make_shared<SenionProvider>(); });
  ASSERT_NE(registry.make<Provider>("LXSenionProvider"), nullptr);
  EXPECT_EQ(registry.make<Provider>("LXSenionProvider")->name(), "senion");
  // Registered, but not as the kind asked for: not available.
  EXPECT_EQ(registry.make<SenionProvider>("LXSenionProvider"), nullptr);
  EXPECT_TRUE(registry.contains("LXSenionProvider"));
  registry.unregisterFactory("LXSenionProvider");
  EXPECT_EQ(registry.make<Provider>("LXSenionProvider"), nullptr);
}

// Only a whole component of "." or ".." is refused, so "..json" and "a/..b/c" pass, while "a/.."
// fails even though it would not leave the directory.
TEST(ArchiveEntryNameTest, OnlyRelativeNamesInsideTheDirectory) {
  for (const char *safe :
       {"building.json", "a/b.json", "dir/", "a//b", "..json", "a/..b/c", "...", "fingerprint_12.json"}) {
    EXPECT_TRUE(isSafeArchiveEntryName(safe)) << safe;
  }
  for (const char *unsafe : {"", "/etc/passwd", "../x", "a/../../x", "a/..", "..", "./a", "a/./b"}) {
    EXPECT_FALSE(isSafeArchiveEntryName(unsafe)) << unsafe;
  }
  // The explicit length of 3 keeps the zero byte in the view; without it the view would end after
  // "a".
  EXPECT_FALSE(isSafeArchiveEntryName(std::string_view("a\0b", 3)));
}

TEST(HttpTextTest, QueriesAreCutAndTextsEncoded) {
  EXPECT_EQ(urlWithoutQuery("https://h/v1.1/coordinates?macAddress=secret&x=1"),
            "https://h/v1.1/coordinates");
  EXPECT_EQ(urlWithoutQuery("https://h/p#frag"), "https://h/p");
  // The two UTF-8 bytes of "é" are encoded one by one, as %C3%A9; "~" stays as it is, while "/"
  // does not.
  EXPECT_EQ(percentEncode("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
}

} // namespace
} // namespace lxlocation
