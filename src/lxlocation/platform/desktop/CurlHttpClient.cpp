/*
 * Runs blocking libcurl transfers on per-origin worker queues and turns each outcome into either a
 * response or an error of the URL error domain. `send` picks the queue from the URL, and a worker
 * there calls `perform`, which makes an easy handle for that one transfer. While it runs, curl
 * calls back into a `Reception` on the worker's stack, which gathers headers and body and notes
 * why a callback cut the transfer short. Those notes are looked at before curl's own code, which
 * would show such an abort only as a general write error.
 */
#include "lxlocation/platform/desktop/CurlHttpClient.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include <curl/curl.h>

#include "lxlocation/foundation/GuardedCall.h"

namespace lxlocation::desktop {
namespace {

// Both the constructor and `perform` come through here, since `perform` is static and can run
// before any client exists.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char above 127 can be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool equalsIgnoringCase(std::string_view text, std::string_view other) {
  return text.size() == other.size() && startsWithIgnoringCase(text, other);
}

// Folds curl's finer causes into the fewer codes callers know. What is not listed ends as unknown,
// so a new case matters only where callers should tell it apart.
std::int64_t urlErrorCode(CURLcode code) {
  switch (code) {
  case CURLE_OPERATION_TIMEDOUT:
    return LXURLErrorTimedOut;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
    return LXURLErrorCannotFindHost;
  case CURLE_COULDNT_CONNECT:
    return LXURLErrorCannotConnectToHost;
  case CURLE_URL_MALFORMAT:
    return LXURLErrorBadURL;
  case CURLE_UNSUPPORTED_PROTOCOL:
    return LXURLErrorUnsupportedURL;
  case CURLE_TOO_MANY_REDIRECTS:
    return LXURLErrorTooManyRedirects;
  case CURLE_PEER_FAILED_VERIFICATION:
    return LXURLErrorServerCertificateUntrusted;
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
    return LXURLErrorSecureConnectionFailed;
  case CURLE_GOT_NOTHING:
  case CURLE_SEND_ERROR:
  case CURLE_RECV_ERROR:
  case CURLE_PARTIAL_FILE:
    return LXURLErrorNetworkConnectionLost;
  case CURLE_WEIRD_SERVER_REPLY:
    return LXURLErrorBadServerResponse;
  default:
    return LXURLErrorUnknown;
  }
}

// Fills only the error, as a finished transfer fills only the response, so callers can test either
// one. The URL goes in without its query, which may carry keys.
HttpResult failure(std::int64_t code, const std::string &description, const std::string &url) {
  Value userInfo = Value::object();
  userInfo[NSLocalizedDescriptionKey] = description;
  userInfo["NSErrorFailingURLStringKey"] = urlWithoutQuery(url);
  return {std::nullopt, LXError(kLXURLErrorDomain, code, std::move(userInfo))};
}

// What the callbacks gather of one answer. The body stops at the request's limit and the encoding is
// checked as its header arrives, so a hostile answer is cut off before it takes more memory.
struct Reception {
  // Counted in bytes as `appendBody` gets them, so after decoding when curl unpacks gzip.
  std::size_t maxBodyBytes = 0;
  bool acceptsGzip = false;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool tooLarge = false;
  std::optional<std::string> refusedEncoding;
};

// Header lines come from curl with their line ending, so CR and LF go from the end as well: "
// gzip\r\n" becomes "gzip".
std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() &&
         (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// The first encoding of a Content-Encoding value that this answer may not use, if any.
std::optional<std::string> refusedEncoding(std::string_view value, bool acceptsGzip) {
  while (!value.empty()) {
    const auto comma = value.find(',');
    std::string coding = trimmed(value.substr(0, comma));
    std::transform(coding.begin(), coding.end(), coding.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // With gzip accepted, "gzip, br" passes its first item and returns "br"; without, it returns
    // "gzip". Empty items are skipped, so an empty value refuses nothing.
    if (!coding.empty() && coding != "identity" &&
        !(acceptsGzip && (coding == "gzip" || coding == "x-gzip"))) {
      return coding;
    }
    // The last item needs its own case: npos + 1 wraps to 0, and the loop would take the same text
    // again without end.
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
  return std::nullopt;
}

// Decoded body bytes; returning less than was given aborts the transfer.
std::size_t appendBody(char *data, std::size_t size, std::size_t count, void *target) {
  auto *reception = static_cast<Reception *>(target);
  const std::size_t bytes = size * count;
  // The body never outgrows the limit, so this subtraction cannot wrap, whereas a sum of sizes
  // could. With a limit of 1000 and 900 bytes held, 100 more fit and 101 abort.
  if (bytes > reception->maxBodyBytes - reception->body.size()) {
    reception->tooLarge = true;
    return 0;
  }
  reception->body.append(data, bytes);
  return bytes;
}

std::size_t appendHeader(char *data, std::size_t size, std::size_t count, void *target) {
  auto *reception = static_cast<Reception *>(target);
  const std::string_view line(data, size * count);
  if (startsWithIgnoringCase(line, "HTTP/")) {
    reception->headers.clear(); // a new response (after a redirect or a 100 Continue)
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    // The first colon divides, so a value with colons of its own, such as a URL, stays whole. The
    // blank line that ends the headers has none and is passed over.
    std::string name(line.substr(0, colon));
    std::string value = trimmed(line.substr(colon + 1));
    if (equalsIgnoringCase(name, "content-encoding")) {
      if (auto refused = refusedEncoding(value, reception->acceptsGzip)) {
        reception->refusedEncoding = std::move(refused);
        // A count other than the one given makes curl abort, here before any of the body is taken.
        return 0;
      }
    }
    reception->headers.emplace_back(std::move(name), std::move(value));
  }
  return size * count;
}

// The origin a request goes to ("https://host:port", in lower case, without any user name or
// password): the requests of one origin share its workers.
std::string originOf(const std::string &url) {
  const auto scheme = url.find("://");
  const std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  const auto end = std::min(url.find_first_of("/?#", authority), url.size());
  // The search starts just before `end`, so an "@" in the path or query is not taken for the end
  // of a user name. An `end` of 0 is kept from wrapping.
  const auto at = url.rfind('@', end == 0 ? 0 : end - 1);
  const std::size_t host = at != std::string::npos && at >= authority ? at + 1 : authority;
  std::string origin = url.substr(0, authority) + url.substr(host, end - host);
  std::transform(origin.begin(), origin.end(), origin.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return origin;
}

// Owns the handle and its header list, so every early return in `perform` frees both. curl keeps
// only a pointer to the list, which therefore has to live until the transfer is over. Both free
// functions accept null.
struct EasyHandle {
  CURL *handle = curl_easy_init();
  curl_slist *headers = nullptr;
  ~EasyHandle() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
  }
};

} // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : options_(options) { initialiseCurlOnce(); }

CurlHttpClient::~CurlHttpClient() = default;

ThreadExecutor &CurlHttpClient::workersFor(const std::string &url) {
  // The SDK talks to a handful of hosts; past that many, the others share one set of workers, so
  // the threads stay bounded whatever URLs come.
  constexpr std::size_t kMostOrigins = 16;
  std::string origin = originOf(url);
  std::lock_guard lock(lanesMutex_);
  // An origin that already has its workers keeps them when the map is full. The 17th origin is
  // turned into "other hosts", which becomes the 17th and last entry.
  if (lanes_.size() >= kMostOrigins && lanes_.count(origin) == 0) {
    origin = "other hosts";
  }
  auto &lane = lanes_[origin];
  if (!lane) {
    lane = std::make_unique<ThreadExecutor>("http " + origin, options_.workersPerHost);
  }
  // The reference stays good after the lock is released: entries are not removed while the client
  // lives, and the map holds pointers, so later insertions move no executor.
  return *lane;
}

void CurlHttpClient::send(HttpRequest request, Completion completion) {
  // Copied so that the task captures no `this`; `perform` is static for the same use.
  const bool allowPlainHttp = options_.allowPlainHttp;
  ThreadExecutor &workers = workersFor(request.url);
  workers.async([request = std::move(request), completion = std::move(completion), allowPlainHttp] {
    HttpResult result;
    if (!callGuarded("an HTTP request", [&] { result = perform(request, allowPlainHttp); })) {
      // Replaces whatever `result` held when the guarded call did not succeed, so the completion
      // still gets an answer.
      result = failure(LXURLErrorUnknown, "The request failed inside the HTTP client.", request.url);
    }
    // A completion that throws is the worker queue's to report, as any task's.
    if (completion) {
      completion(std::move(result));
    }
  });
}

HttpResult CurlHttpClient::perform(const HttpRequest &request, bool allowPlainHttp) {
  initialiseCurlOnce();
  const bool https = startsWithIgnoringCase(request.url, "https://");
  const bool plain = startsWithIgnoringCase(request.url, "http://");
  if (!https && !(plain && allowPlainHttp)) {
    return failure(plain ? LXURLErrorSecureConnectionFailed : LXURLErrorUnsupportedURL,
                   plain ? "Plain http is not allowed for this request."
                         : "The URL's scheme is not supported.",
                   request.url);
  }
  EasyHandle easy;
  if (easy.handle == nullptr) {
    return failure(LXURLErrorUnknown, "The HTTP client could not be created.", request.url);
  }
  CURL *curl = easy.handle;
  const char *protocols = allowPlainHttp ? "http,https" : "https";
  Reception reception;
  reception.maxBodyBytes = request.maxResponseBytes;
  reception.acceptsGzip = request.acceptsGzip;
  // Starts empty, which later shows whether curl wrote a message of its own or the general text
  // for the code is needed.
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects obey the same list; otherwise an https answer could lead the request on to plain
  // http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate names this host; the check above covers only who
  // issued it.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its timeouts, which would disturb a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The request holds seconds as a fraction and curl takes whole milliseconds: 0.2 becomes 200.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout * 1000.0));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout * 1000.0));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reception);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reception);
  // Without this, curl decodes nothing and the body arrives as sent.
  if (request.acceptsGzip) {
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
  }
  for (const auto &[name, value] : request.headers) {
    // curl copies the string, so the temporary may go at once.
    easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
  }
  // No "Expect: 100-continue" round trip for bodies.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers);
  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    // This changes only the method's name; the POSTFIELDS option below is what makes curl send a
    // body, so PUT and POST take the same way.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "HEAD") {
      // curl keeps this pointer without copying, which holds because `request` outlives the
      // transfer. The size is given apart so that a body with zero bytes in it is sent whole.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }
  const CURLcode code = curl_easy_perform(curl);
  if (reception.tooLarge) {
    return failure(LXURLErrorDataLengthExceedsMaximum,
                   "The response is larger than the " + std::to_string(request.maxResponseBytes) +
                       " bytes allowed.",
                   request.url);
  }
  if (reception.refusedEncoding) {
    return failure(LXURLErrorCannotDecodeContentData,
                   "The response's content encoding \"" + *reception.refusedEncoding + "\" is not accepted.",
                   request.url);
  }
  // Only failures of the transfer end here. A status such as 404 leaves CURLE_OK and goes out as a
  // response.
  if (code != CURLE_OK) {
    return failure(urlErrorCode(code), errorText[0] != '\0' ? errorText : curl_easy_strerror(code),
                   request.url);
  }
  long status = 0;
  // After redirects this is the last answer's status, matching the headers, which `appendHeader`
  // cleared at each new status line.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  HttpResponse response;
  response.statusCode = status;
  response.headers = std::move(reception.headers);
  response.body = std::move(reception.body);
  return {std::move(response), std::nullopt};
}

} // namespace lxlocation::desktop
