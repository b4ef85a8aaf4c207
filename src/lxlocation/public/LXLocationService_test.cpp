/*
 * Checks the host suffix against a table of core environments, then the fixed name and the
 * identity of the shared instance.
 */
#include "lxlocation/public/LXLocationService.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "lxlocation/core/LXCore.h"

namespace lxlocation {
namespace {

TEST(LXLocationService, ServerSuffixFollowsTheCoreEnvironment) {
  const struct {
    std::int64_t environment;
    const char *suffix;
  } cases[] = {{2, "-dev"}, {1, "-stage"}, {0, ""}, {3, ""}, {-1, ""}};
  for (const auto &c : cases) {
    LXCore::setEnvironment(c.environment);
    EXPECT_EQ(LXLocationService::server(), c.suffix) << c.environment;
  }
  // The environment is process-wide state, so it is put back before other tests read it.
  LXCore::reset();
}

TEST(LXLocationService, NameAndSharedInstance) {
  EXPECT_EQ(LXLocationService::serviceName(), "LXLocation");
  EXPECT_EQ(&LXLocationService::sharedInstance(), &LXLocationService::sharedInstance());
}

} // namespace
} // namespace lxlocation
