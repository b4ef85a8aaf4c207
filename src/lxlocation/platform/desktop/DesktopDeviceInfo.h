#pragma once

#include <filesystem>
#include <string>

#include "lxlocation/platform/DeviceInfo.h"

namespace lxlocation::desktop {

// The machine as uname, /etc/machine-id, getifaddrs and /sys describe it.
class DesktopDeviceInfo : public DeviceInfo {
public:
  explicit DesktopDeviceInfo(std::string applicationIdentifier,
                             std::filesystem::path machineIdFile = "/etc/machine-id");

  std::string machine() const override;
  // HMAC-SHA256 keyed with the machine identifier over the app's identifier, cut to a version-4 UUID:
  // stable for one app on one machine, different for another app, and the machine identifier cannot
  // be read back from it.
  std::string uniqueGlobalDeviceIdentifier() const override { return identifier_; }
  std::string ipAddress() const override;
  std::string connection() const override;
  std::string systemName() const override;
  std::string systemVersion() const override;

  // The identifier for a machine identifier text and an app identifier (the 32 hexadecimal digits of
  // the machine-id file).
  static std::string appSpecificIdentifier(const std::string &machineId,
                                           const std::string &applicationIdentifier);

private:
  std::string identifier_;
};

// No Wi-Fi information on a desktop: the BSSID is always empty.
class NoWifiInfo : public WifiInfo {
public:
  std::string currentBSSID() const override { return ""; }
};

} // namespace lxlocation::desktop
