/*
 * Turns a machine code into a readable model name. The lookup works on whatever table it is given,
 * and the deviceType() functions apply it to the table kept here; the one without an argument
 * first asks the shared platform's device for its code. A code that is not listed falls back to
 * its family name and then to "Unknown", so deviceType() has an answer for codes newer than the
 * table.
 */
#include "lxlocation/utility/DeviceType.h"

#include <algorithm>
#include <array>
#include <memory>

#include "lxlocation/platform/Platform.h"

namespace lxlocation {
namespace {

// The size is written out, so it must change with the rows: too many rows do not compile, and too
// few leave blank entries at the end. The codes are distinct, so the order of the rows does not
// affect a lookup.
constexpr std::array<DeviceModelEntry, 48> kDeviceTypes{{
    {"i386", "Simulator"},
    {"x86_64", "Simulator"},
    {"iPod1,1", "iPod Touch"},
    {"iPod2,1", "iPod Touch"},
    {"iPod3,1", "iPod Touch"},
    {"iPod4,1", "iPod Touch"},
    {"iPod7,1", "iPod Touch"},
    {"iPhone1,1", "iPhone"},
    {"iPhone1,2", "iPhone"},
    {"iPhone2,1", "iPhone"},
    {"iPad1,1", "iPad"},
    {"iPad3,1", "iPad"},
    {"iPad3,4", "iPad"},
    {"iPad2,1", "iPad 2"},
    {"iPad2,5", "iPad Mini"},
    {"iPad4,4", "iPad Mini"},
    {"iPad4,5", "iPad Mini"},
    {"iPad4,7", "iPad Mini"},
    {"iPad4,1", "iPad Air"},
    {"iPad4,2", "iPad Air"},
    {"iPad6,7", "iPad Pro (12.9\")"},
    {"iPad6,8", "iPad Pro (12.9\")"},
    {"iPad6,3", "iPad Pro (9.7\")"},
    {"iPad6,4", "iPad Pro (9.7\")"},
    {"iPhone3,1", "iPhone 4"},
    {"iPhone3,3", "iPhone 4"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5"},
    {"iPhone5,2", "iPhone 5"},
    {"iPhone5,3", "iPhone 5c"},
    {"iPhone5,4", "iPhone 5c"},
    {"iPhone6,1", "iPhone 5s"},
    {"iPhone6,2", "iPhone 5s"},
    {"iPhone7,2", "iPhone 6"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone8,1", "iPhone 6S"},
    {"iPhone8,2", "iPhone 6S Plus"},
    {"iPhone8,4", "iPhone SE"},
    {"iPhone9,1", "iPhone 7"},
    {"iPhone9,3", "iPhone 7"},
    {"iPhone9,2", "iPhone 7 Plus"},
    {"iPhone9,4", "iPhone 7 Plus"},
    {"iPhone10,1", "iPhone 8"},
    {"iPhone10,4", "iPhone 8"},
    {"iPhone10,2", "iPhone 8 Plus"},
    {"iPhone10,5", "iPhone 8 Plus"},
    {"iPhone10,3", "iPhone X"},
    {"iPhone10,6", "iPhone X"},
}};

} // namespace

// The returned view refers to the table's names or to a literal, never to machineCode. The caller
// may drop the code but must keep the table's names alive while using the result.
std::string_view modelNameForMachineCode(std::span<const DeviceModelEntry> table,
                                         std::string_view machineCode) {
  // Compares whole codes, so "iPhone1,1" does not match "iPhone10,1".
  const auto hit = std::find_if(table.begin(), table.end(), [machineCode](const DeviceModelEntry &e) {
    return e.machineCode == machineCode;
  });
  if (hit != table.end()) {
    return hit->modelName;
  }
  // Reached only without an exact match. The family may stand anywhere in the code and its case
  // matters: "iPhone99,1" gives "iPhone".
  for (const std::string_view family : {"iPod", "iPad", "iPhone"}) {
    if (machineCode.find(family) != std::string_view::npos) {
      // The table calls these models "iPod Touch", so the fallback does too; the other two
      // families are their own names.
      return family == "iPod" ? std::string_view("iPod Touch") : family;
    }
  }
  return "Unknown";
}

std::span<const DeviceModelEntry> deviceTypeTable() { return kDeviceTypes; }

std::string deviceType(std::string_view machineCode) {
  return std::string(modelNameForMachineCode(kDeviceTypes, machineCode));
}

std::string deviceType() {
  // Needs an installed platform, since the result of shared() is dereferenced. The local pointer
  // keeps the device alive during the call.
  const std::shared_ptr<DeviceInfo> device = Platform::shared()->device;
  // Without a device the code is empty, which matches no row and no family and so gives "Unknown".
  return deviceType(device ? device->machine() : std::string());
}

} // namespace lxlocation
