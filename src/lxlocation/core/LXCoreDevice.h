#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lxlocation/foundation/Date.h"

namespace lxlocation {

// Reads and writes the service's date texts: ISO 8601 in UTC with milliseconds
// ("2024-03-05T14:07:09.123Z"). Reading also takes no fraction or any number of its digits, and a
// "+hh:mm", "+hhmm" or "+hh" offset in place of "Z".
class LXDateFormatter {
public:
  std::optional<Date> dateFromString(std::string_view text) const;
  std::string stringFromDate(Date date) const;
};

// The device values of the core framework, from the current platform.
class LXCoreDevice {
public:
  // The current time as a service date text.
  static std::string timestamp();
  static std::string IPAddress();
  static std::string uniqueGlobalDeviceIdentifier();
  // "wifi" on a Wi-Fi network.
  static std::string connection();
  static const LXDateFormatter &standardDateFormatter();
};

} // namespace lxlocation
