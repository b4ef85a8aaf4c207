/*
 * Turns each CMX request into an operation of its own: build it, hand it the caller's completion,
 * queue it. The static entry points keep no record of what they started and return no handle to
 * cancel by, so a caller has to ignore late answers itself. The single instance holds no state and
 * serves only to find the queue.
 */
#include "lxlocation/providers/cmx/LXLocationCommunicator.h"

#include <utility>

#include "lxlocation/platform/Platform.h"

namespace lxlocation {

LXLocationCommunicator &LXLocationCommunicator::sharedInstance() {
  static LXLocationCommunicator communicator;
  return communicator;
}

std::shared_ptr<Executor> LXLocationCommunicator::operationQueue() const {
  return Platform::shared()->background;
}

void LXLocationCommunicator::initiateZEPHRequestWithBSSID(const std::string &bssid,
                                                          const std::optional<std::string> &venueGUID,
                                                          RegistrationCompletion completion) {
  auto operation = std::make_shared<LXZEPHRegistrationOperation>(bssid, venueGUID);
  // Set before queuing, because the operation may start on another thread at once.
  operation->setRegistrationCompletionBlock(std::move(completion));
  LXAPIOperation::addToQueue(operation, *sharedInstance().operationQueue());
}

void LXLocationCommunicator::getLocationForHashedMACAddress(const std::string &hashedMACAddress,
                                                            const std::optional<std::string> &venueGUID,
                                                            FetchLocationCompletion completion) {
  auto operation = std::make_shared<LXFetchMSELocationOperation>(hashedMACAddress, venueGUID);
  operation->setFetchLocationCompletionBlock(std::move(completion));
  LXAPIOperation::addToQueue(operation, *sharedInstance().operationQueue());
}

} // namespace lxlocation
