#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/core/LXAPIOperation.h"

namespace lxlocation {

// Registers the device with ZEPH: a POST of the device, its access point and the app, answered with the
// device's hashed MAC address at "data.hashedMACAddress".
class LXZEPHRegistrationOperation : public LXAPIOperation {
public:
  // The hashed MAC address the reply holds (nothing when it holds none as a text), or the error.
  using RegistrationCompletionBlock = std::function<void(const std::optional<std::string> &hashedMACAddress,
                                                         const std::optional<LXError> &error)>;

  // `bssid` is "" without Wi-Fi; the venue GUID goes into the body when given.
  LXZEPHRegistrationOperation(std::string bssid, std::optional<std::string> venueGUID);

  const std::string &apBSSID() const { return apBSSID_; }
  const std::optional<std::string> &venueGUID() const { return venueGUID_; }
  void setRegistrationCompletionBlock(RegistrationCompletionBlock block);

  // The registration body for these values, as the service expects it.
  static Value registrationParameters(const std::string &bssid, const std::optional<std::string> &venueGUID);

private:
  void processResponseForOperation(const std::optional<Value> &responseObject,
                                   const std::optional<LXError> &error);

  const std::string apBSSID_;
  const std::optional<std::string> venueGUID_;
  std::mutex mutex_; // guards completion_
  RegistrationCompletionBlock completion_;
};

} // namespace lxlocation
