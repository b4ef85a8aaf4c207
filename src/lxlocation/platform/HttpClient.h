#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lxlocation/foundation/LXError.h"

namespace lxlocation {

// Transport failures, in this domain, with negative codes so that they never collide with an HTTP
// status (callers branch on 400 and 404).
inline constexpr char kLXURLErrorDomain[] = "NSURLErrorDomain";
enum LXURLErrorCode : std::int64_t {
  LXURLErrorUnknown = -1,
  LXURLErrorCancelled = -999,
  LXURLErrorBadURL = -1000,
  LXURLErrorTimedOut = -1001,
  LXURLErrorUnsupportedURL = -1002,
  LXURLErrorCannotFindHost = -1003,
  LXURLErrorCannotConnectToHost = -1004,
  LXURLErrorNetworkConnectionLost = -1005,
  LXURLErrorTooManyRedirects = -1007,
  LXURLErrorBadServerResponse = -1011,
  LXURLErrorCannotDecodeContentData = -1016,
  LXURLErrorDataLengthExceedsMaximum = -1103,
  LXURLErrorSecureConnectionFailed = -1200,
  LXURLErrorServerCertificateUntrusted = -1202,
};

// The body limit of a request that sets none: ample for any JSON answer of the services.
inline constexpr std::size_t kDefaultMaxResponseBytes = std::size_t{4} << 20;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Seconds; the desktop defaults. Every request has both.
  double connectTimeout = 10.0;
  double totalTimeout = 30.0;
  // The most bytes of body the answer may bring, counted after decoding; past it the request is
  // aborted with LXURLErrorDataLengthExceedsMaximum and nothing of the body is kept.
  std::size_t maxResponseBytes = kDefaultMaxResponseBytes;
  // Whether the answer may come gzip-encoded (decoded on arrival). No other encoding is accepted: an
  // answer in one is refused with LXURLErrorCannotDecodeContentData.
  bool acceptsGzip = true;
};

struct HttpResponse {
  std::int64_t statusCode = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Either a response (of any status) or a transport error.
struct HttpResult {
  std::optional<HttpResponse> response;
  std::optional<LXError> error;
};

// Sends requests; the completion runs on a thread of the client's choosing, exactly once.
class HttpClient {
public:
  using Completion = std::function<void(HttpResult)>;
  virtual ~HttpClient() = default;
  virtual void send(HttpRequest request, Completion completion) = 0;
};

// The URL without its query and fragment: what may be shown of a URL (the query can carry identifiers).
std::string urlWithoutQuery(const std::string &url);

// Percent-encodes a text for a URL query (RFC 3986 unreserved characters stay).
std::string percentEncode(const std::string &text);

} // namespace lxlocation
