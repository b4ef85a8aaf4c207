/*
 * Checks how machine codes turn into model names: exact matches in the engine's table, the family
 * names used when a code is missing, and the reading of this device's own code. Most checks go
 * through deviceType and so depend on the engine's table, while the fallback test hands a small
 * table of its own to modelNameForMachineCode. The last test needs a TestPlatform, because
 * deviceType without an argument asks the platform for the code.
 */
#include "lxlocation/utility/DeviceType.h"

#include <gtest/gtest.h>

#include <set>

#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

TEST(DeviceType, NamesMachineCodes) {
  const struct {
    const char *code;
    const char *model;
  } cases[] = {
      {"x86_64", "Simulator"},
      {"i386", "Simulator"},
      {"iPod7,1", "iPod Touch"},
      {"iPad2,1", "iPad 2"},
      {"iPad6,7", "iPad Pro (12.9\")"},
      {"iPad6,4", "iPad Pro (9.7\")"},
      {"iPhone8,4", "iPhone SE"},
      {"iPhone10,3", "iPhone X"},
      {"iPhone10,5", "iPhone 8 Plus"},
      // Codes missing from the table fall back to their family, in the order iPod, iPad, iPhone.
      {"iPhone12,1", "iPhone"},
      {"iPad13,1", "iPad"},
      {"iPod9,1", "iPod Touch"},
      {"iPodiPhone", "iPod Touch"},
      {"AppleTV5,3", "Unknown"},
      {"aarch64", "Unknown"},
      {"", "Unknown"},
      // Lookup is exact: case matters.
      {"iphone10,3", "Unknown"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(deviceType(c.code), c.model) << c.code;
  }
}

TEST(DeviceType, TableHoldsEachCodeOnce) {
  const auto table = deviceTypeTable();
  // Adding or removing a table entry means changing this count too.
  EXPECT_EQ(table.size(), 48u);
  std::set<std::string_view> codes;
  for (const auto &entry : table) {
    // The second member of insert's result is false when the code is already in the set, so a
    // duplicate fails here and is printed.
    EXPECT_TRUE(codes.insert(entry.machineCode).second) << entry.machineCode;
  }
}

TEST(DeviceType, FallbackServesAnyTable) {
  const DeviceModelEntry table[] = {{"iPhone9,1", "iPhone 7"}};
  EXPECT_EQ(modelNameForMachineCode(table, "iPhone9,1"), "iPhone 7");
  // The engine's table calls this code "iPhone X"; getting the family name shows that only the
  // table passed in is searched.
  EXPECT_EQ(modelNameForMachineCode(table, "iPhone10,3"), "iPhone");
  EXPECT_EQ(modelNameForMachineCode(table, "Watch3,1"), "Unknown");
}

TEST(DeviceType, ReadsThisDevicesMachineCode) {
  testing::TestPlatform platform;
  platform.device->set({.machine = "iPhone8,4"});
  EXPECT_EQ(deviceType(), "iPhone SE");
  // A second code on the same platform shows that the answer is not kept from the first call.
  platform.device->set({.machine = "x86_64"});
  EXPECT_EQ(deviceType(), "Simulator");
}

} // namespace
} // namespace lxlocation
