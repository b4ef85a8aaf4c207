#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/core/LXAPIOperation.h"
#include "lxlocation/foundation/Date.h"

namespace lxlocation {

// The accuracy handed on when a reply gives none: 2^63.
inline constexpr double kLXMSEHorizontalAccuracyNotGiven = 9223372036854775808.0;

// Fetches the CMX position of a registered device: a GET with its hashed MAC address and the venue
// GUID in the query, as the service expects them.
//
// A reply is a fix only when it holds a "location" dictionary whose coordinate is valid; any other
// reply is an error of kLXLocationErrorDomain, code 0, with the parse text.
class LXFetchMSELocationOperation : public LXAPIOperation {
public:
  // The provider's floor, the reply's time stamp (nothing when it gives none), the error (none for a
  // fix), the coordinate and the accuracy. With an error: floor kNoFloor, coordinate (0, 0), the
  // accuracy marker and the current date.
  using FetchLocationCompletionBlock = std::function<void(
      std::int64_t floor, const std::optional<Date> &timestamp, const std::optional<LXError> &error,
      double latitude, double longitude, double horizontalAccuracy)>;

  LXFetchMSELocationOperation(std::string hashedMACAddress, std::optional<std::string> venueGUID);

  const std::string &hashedMACAddress() const { return hashedMACAddress_; }
  const std::optional<std::string> &venueGUID() const { return venueGUID_; }
  void setFetchLocationCompletionBlock(FetchLocationCompletionBlock block);

private:
  void processResponseForOperation(const std::optional<Value> &responseObject,
                                   const std::optional<LXError> &error);

  const std::string hashedMACAddress_;
  const std::optional<std::string> venueGUID_;
  std::mutex mutex_; // guards completion_
  FetchLocationCompletionBlock completion_;
};

} // namespace lxlocation
