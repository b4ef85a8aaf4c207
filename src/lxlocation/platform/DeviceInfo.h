#pragma once

#include <string>

namespace lxlocation {

// The device as the SDK describes it to servers and logs.
class DeviceInfo {
public:
  virtual ~DeviceInfo() = default;
  // The kernel's machine identifier (uname), e.g. "x86_64" or "iPhone10,3".
  virtual std::string machine() const = 0;
  // A stable identifier of this device for this app, as an upper-case UUID text; never the raw
  // machine identifier.
  virtual std::string uniqueGlobalDeviceIdentifier() const = 0;
  // The device's IPv4 address text, or "" when it has none.
  virtual std::string ipAddress() const = 0;
  // "wifi" on a Wi-Fi network, "wired" on another network, "none" without one.
  virtual std::string connection() const = 0;
  virtual std::string systemName() const = 0;
  virtual std::string systemVersion() const = 0;
};

// The network the device is connected to.
class WifiInfo {
public:
  virtual ~WifiInfo() = default;
  // The BSSID of the current access point as the platform gives it, or "" when there is none.
  virtual std::string currentBSSID() const = 0;
};

} // namespace lxlocation
