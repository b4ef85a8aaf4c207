#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// Errors of a request that reached the server and failed: the code is the HTTP status, and the user info
// holds the HTTP client's response (its status and URL, without query; never its body).
inline constexpr char kLXAPIErrorDomain[] = "LXAPIErrorDomain";
inline constexpr char kLXHTTPResponseKey[] = "LXHTTPURLResponse";

// The core framework's request hub. GET parameters go into the query; POST parameters are the JSON body.
// The completion gets the decoded JSON answer (null for an empty one) or an error, exactly once, on a
// thread of the HTTP client's choosing. A transport failure passes the client's error on (negative
// codes, never an HTTP status). An answer may be gzip-encoded and may decode to at most
// kDefaultMaxResponseBytes; a larger one fails with LXURLErrorDataLengthExceedsMaximum.
class LXAPIManager {
public:
  using Completion = std::function<void(const std::optional<Value> &responseObject, const std::optional<LXError> &error)>;

  static LXAPIManager &sharedInstance();

  void get(const std::string &url, const std::optional<Value> &parameters, Completion completion);
  void post(const std::string &url, const std::optional<Value> &parameters, Completion completion);
  void request(const std::string &method, const std::string &url, const std::optional<Value> &parameters,
               Completion completion);

  // The URL with the parameters appended as a query (in their order, percent-encoded).
  static std::string urlWithQuery(const std::string &url, const Value &parameters);
  // The error for a response status outside 2xx.
  static LXError errorForStatus(std::int64_t status, const std::string &url);
};

} // namespace lxlocation
