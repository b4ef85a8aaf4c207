/*
 * Asks the location service for a device's position and turns whatever comes back into one set of
 * values for the completion. The constructor prepares the whole GET request, so a later change of
 * the service address does not reach an operation already built. Success and failure both end in
 * processResponseForOperation, which lets readReply judge the JSON, completes the error values and
 * calls the completion. That block must be set before the operation runs, or the result is
 * dropped.
 */
#include "lxlocation/providers/cmx/LXFetchMSELocationOperation.h"

#include <utility>

#include "lxlocation/core/LXCoreDevice.h"
#include "lxlocation/foundation/Floor.h"
#include "lxlocation/platform/CLLocation.h"
#include "lxlocation/platform/Platform.h"
#include "lxlocation/providers/cmx/CMXServiceURLs.h"
#include "lxlocation/public/LXLocationConstants.h"

namespace lxlocation {
namespace {

// The defaults are what an error reports: readReply sets accuracy and floor last, so its early
// returns leave kNoFloor and the accuracy marker in place.
struct Reply {
  std::int64_t floor = kNoFloor;
  std::optional<Date> timestamp;
  std::optional<LXError> error;
  CLLocationCoordinate2D coordinate{};
  double horizontalAccuracy = kLXMSEHorizontalAccuracyNotGiven;
};

// A missing key and an explicit null both give the fallback.
double numberOr(const Value &dictionary, const char *key, double absent) {
  const auto it = dictionary.find(key);
  return it == dictionary.end() || it->is_null() ? absent : doubleValue(*it);
}

Reply readReply(const Value &response) {
  Reply reply;
  // The lookup is made on an object only; a reply such as [1,2] goes straight to the parse error
  // below.
  const auto location = response.is_object() ? response.find("location") : response.end();
  if (!response.is_object() || location == response.end() || !location->is_object()) {
    reply.error = LXError::withDescription(kLXLocationErrorDomain, 0, kLXLocationProviderErrorResponseParse);
    return reply;
  }
  reply.coordinate = {numberOr(*location, "latitude", 0.0), numberOr(*location, "longitude", 0.0)};
  if (!CLLocationCoordinate2DIsValid(reply.coordinate)) {
    // Clears the rejected numbers, so a latitude of 95 reaches the completion as (0, 0) with the
    // error.
    reply.coordinate = {};
    reply.error = LXError::withDescription(kLXLocationErrorDomain, 0, kLXLocationProviderErrorResponseParse);
    return reply;
  }
  reply.horizontalAccuracy = numberOr(*location, "horizontalAccuracy", kLXMSEHorizontalAccuracyNotGiven);
  const auto updatedAt = location->find("updatedAt");
  if (updatedAt != location->end() && updatedAt->is_string()) {
    reply.timestamp = LXCoreDevice::standardDateFormatter().dateFromString(updatedAt->get<std::string>());
  }
  const auto floor = response.find("floorId");
  // A fix without a floorId is on floor 0, not kNoFloor, which is kept for errors.
  reply.floor = floor == response.end() ? 0 : integerValue(*floor);
  return reply;
}

} // namespace

LXFetchMSELocationOperation::LXFetchMSELocationOperation(std::string hashedMACAddress,
                                                         std::optional<std::string> venueGUID)
    : hashedMACAddress_(std::move(hashedMACAddress)), venueGUID_(std::move(venueGUID)) {
  setHTTPMethod("GET");
  setURL(CMXServiceURLs::locationAPIURL());
  Value parameters = Value::object();
  parameters["macAddress"] = hashedMACAddress_;
  if (venueGUID_) {
    parameters["venueGuid"] = *venueGUID_;
  }
  setParameters(std::move(parameters));
  setSuccessBlock(
      [this](LXAPIOperation &, const Value &response) { processResponseForOperation(response, {}); });
  setFailureBlock([this](LXAPIOperation &, const LXError &error) { processResponseForOperation({}, error); });
}

void LXFetchMSELocationOperation::setFetchLocationCompletionBlock(FetchLocationCompletionBlock block) {
  std::lock_guard lock(mutex_);
  completion_ = std::move(block);
}

void LXFetchMSELocationOperation::processResponseForOperation(const std::optional<Value> &responseObject,
                                                              const std::optional<LXError> &error) {
  Reply reply;
  if (responseObject && !error) {
    reply = readReply(*responseObject);
  } else {
    reply.error = error;
  }
  if (reply.error) {
    reply.timestamp = Platform::shared()->clock->now();
  }
  FetchLocationCompletionBlock completion;
  {
    std::lock_guard lock(mutex_);
    // Copied so that the block runs outside the lock; one that sets a new completion on this
    // operation would otherwise deadlock on the non-recursive mutex.
    completion = completion_;
  }
  if (completion) {
    completion(reply.floor, reply.timestamp, reply.error, reply.coordinate.latitude,
               reply.coordinate.longitude, reply.horizontalAccuracy);
  }
}

} // namespace lxlocation
