/*
 * Builds the registration request and turns its outcome into one callback. The constructor fixes
 * the whole request, and success and failure both end in processResponseForOperation, which picks
 * the address out of the reply and hands it, or the error, to the completion block.
 */
#include "lxlocation/providers/cmx/LXZEPHRegistrationOperation.h"

#include <utility>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/core/LXCoreDevice.h"
#include "lxlocation/providers/cmx/CMXServiceURLs.h"

namespace lxlocation {

LXZEPHRegistrationOperation::LXZEPHRegistrationOperation(std::string bssid,
                                                         std::optional<std::string> venueGUID)
    : apBSSID_(std::move(bssid)), venueGUID_(std::move(venueGUID)) {
  setHTTPMethod("POST");
  setURL(CMXServiceURLs::zephClientURL());
  // Reads the fields, as the arguments have been moved from. The body is built here, so its
  // timestamp is the time of construction, not of sending.
  setParameters(registrationParameters(apBSSID_, venueGUID_));
  // Both blocks hold a bare this, so they may run only while the operation lives.
  setSuccessBlock(
      [this](LXAPIOperation &, const Value &response) { processResponseForOperation(response, {}); });
  setFailureBlock([this](LXAPIOperation &, const LXError &error) { processResponseForOperation({}, error); });
}

Value LXZEPHRegistrationOperation::registrationParameters(const std::string &bssid,
                                                          const std::optional<std::string> &venueGUID) {
  Value device = Value::object();
  device["ipAddress"] = LXCoreDevice::IPAddress();
  device["deviceId"] = LXCoreDevice::uniqueGlobalDeviceIdentifier();
  device["platformId"] = "iOS";
  device["apBSSID"] = bssid;
  Value app = Value::object();
  app["clientId"] = LXCore::applicationID();
  // Without a venue the key is left out, not sent as null.
  if (venueGUID) {
    app["venueGuid"] = *venueGUID;
  }
  Value parameters = Value::object();
  parameters["timestamp"] = LXCoreDevice::timestamp();
  parameters["schemaVersion"] = "1.0";
  parameters["device"] = std::move(device);
  parameters["app"] = std::move(app);
  return parameters;
}

void LXZEPHRegistrationOperation::setRegistrationCompletionBlock(RegistrationCompletionBlock block) {
  std::lock_guard lock(mutex_);
  completion_ = std::move(block);
}

void LXZEPHRegistrationOperation::processResponseForOperation(const std::optional<Value> &responseObject,
                                                              const std::optional<LXError> &error) {
  std::optional<std::string> hashedMACAddress;
  if (responseObject) {
    const Value *address = valueForKeyPath(*responseObject, "data.hashedMACAddress");
    // A missing address or one of another type leaves the result empty, with no error added.
    if (address != nullptr && address->is_string()) {
      hashedMACAddress = address->get<std::string>();
    }
  }
  RegistrationCompletionBlock completion;
  {
    std::lock_guard lock(mutex_);
    // Copied so the block runs without the lock and may itself set another block.
    completion = completion_;
  }
  if (completion) {
    completion(hashedMACAddress, error);
  }
}

} // namespace lxlocation
