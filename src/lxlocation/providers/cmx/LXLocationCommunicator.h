#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lxlocation/platform/Executor.h"
#include "lxlocation/providers/cmx/LXFetchMSELocationOperation.h"
#include "lxlocation/providers/cmx/LXZEPHRegistrationOperation.h"

namespace lxlocation {

// The hub of the CMX requests: the device registration with ZEPH and the coordinates of a registered
// device, each an operation on the shared operation queue. Completions run on the HTTP client's thread.
class LXLocationCommunicator {
public:
  using RegistrationCompletion = LXZEPHRegistrationOperation::RegistrationCompletionBlock;
  using FetchLocationCompletion = LXFetchMSELocationOperation::FetchLocationCompletionBlock;

  static LXLocationCommunicator &sharedInstance();
  // The platform's concurrent background queue: several operations may run at once.
  std::shared_ptr<Executor> operationQueue() const;

  static void initiateZEPHRequestWithBSSID(const std::string &bssid,
                                           const std::optional<std::string> &venueGUID,
                                           RegistrationCompletion completion);
  static void getLocationForHashedMACAddress(const std::string &hashedMACAddress,
                                             const std::optional<std::string> &venueGUID,
                                             FetchLocationCompletion completion);

private:
  LXLocationCommunicator() = default;
};

} // namespace lxlocation
