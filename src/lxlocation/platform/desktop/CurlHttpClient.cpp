/*
 * Sends HTTP requests with libcurl's blocking interface on a pool of worker threads. A call to
 * send queues the request; a worker runs perform, which checks the scheme, sets up a new handle,
 * collects body and headers through callbacks and returns either a response or an error, never
 * both. The completion then runs on that same worker. Handles are not reused, so requests share no
 * connection or cookie state.
 */
#include "lxlocation/platform/desktop/CurlHttpClient.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include <curl/curl.h>

namespace lxlocation::desktop {
namespace {

// Global setup must not run twice at once, and perform may be the first to need it, so both the
// constructor and perform come through here.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The size test comes first because std::equal reads as many characters of the text as the prefix
// has. The casts matter too: tolower is undefined for negative char values.
bool startsWithIgnoringCase(const std::string &text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Folds libcurl's codes into the smaller set of URL errors callers know. Several codes may share
// one result, and any code not listed becomes LXURLErrorUnknown.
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

HttpResult failure(std::int64_t code, const std::string &description, const std::string &url) {
  Value userInfo = Value::object();
  userInfo[NSLocalizedDescriptionKey] = description;
  userInfo["NSErrorFailingURLStringKey"] = urlWithoutQuery(url);
  return {std::nullopt, LXError(kLXURLErrorDomain, code, std::move(userInfo))};
}

// Called once per chunk, so it appends. libcurl aborts the transfer if the returned count differs
// from what it passed in.
std::size_t appendBody(char *data, std::size_t size, std::size_t count, void *target) {
  static_cast<std::string *>(target)->append(data, size * count);
  return size * count;
}

// Receives one header line per call, line ending included: "Content-Type: text/plain\r\n" becomes
// the pair "Content-Type" and "text/plain". The blank line that ends the headers has no colon and
// is skipped. Repeated names stay as separate pairs in order of arrival.
std::size_t appendHeader(char *data, std::size_t size, std::size_t count, void *target) {
  auto *headers = static_cast<std::vector<std::pair<std::string, std::string>> *>(target);
  const std::string_view line(data, size * count);
  if (startsWithIgnoringCase(std::string(line.substr(0, 5)), "HTTP/")) {
    headers->clear(); // a new response (after a redirect or a 100 Continue)
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
      value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) {
      value.remove_suffix(1);
    }
    headers->emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * count;
}

// Frees the handle and its header list on every return path. libcurl does not copy the list, so it
// has to live until the transfer is over.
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

CurlHttpClient::CurlHttpClient(Options options)
    : options_(options), workers_(std::make_unique<ThreadExecutor>("http", options.workers)) {
  initialiseCurlOnce();
}

void CurlHttpClient::send(HttpRequest request, Completion completion) {
  const bool allowPlainHttp = options_.allowPlainHttp;
  // The flag is copied and the lambda does not capture this, so a queued request does not reach
  // back into the client object.
  workers_->async([request = std::move(request), completion = std::move(completion), allowPlainHttp] {
    HttpResult result = perform(request, allowPlainHttp);
    if (completion) {
      completion(std::move(result));
    }
  });
}

HttpResult CurlHttpClient::perform(const HttpRequest &request, bool allowPlainHttp) {
  initialiseCurlOnce();
  const bool https = startsWithIgnoringCase(request.url, "https://");
  const bool plain = startsWithIgnoringCase(request.url, "http://");
  // Refused before any connection is made. Plain http without permission counts as a
  // secure-connection failure, other schemes as unsupported.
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
  std::string body;
  HttpResponse response;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects obey the same rule as the first URL: an https address cannot lead to plain http
  // unless that is allowed.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes libcurl require that the certificate matches the host name.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Stops libcurl from using signals for timeouts, which would be unsafe with several worker
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The request gives seconds and libcurl takes whole milliseconds: 2.5 becomes 2500. A total
  // timeout of 0 means no limit to libcurl.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout * 1000.0));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout * 1000.0));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  // libcurl keeps only raw pointers to body, headers and error text, so these locals must not be
  // moved or destroyed before curl_easy_perform returns.
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  for (const auto &[name, value] : request.headers) {
    easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
  }
  // No "Expect: 100-continue" round trip for bodies.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers);
  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "HEAD") {
      // The body is not copied; request must outlive the transfer. The size is given explicitly,
      // so the body may contain zero bytes. libcurl adds a form Content-Type unless the request's
      // headers set one.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    // The buffer holds the more exact text but may be empty for some errors; then the general text
    // for the code is used.
    return failure(urlErrorCode(code), errorText[0] != '\0' ? errorText : curl_easy_strerror(code),
                   request.url);
  }
  // A status such as 404 or 500 is still a response, not an error, so callers must check
  // statusCode themselves. After redirects it is the status of the last response, as are the
  // headers.
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.statusCode = status;
  response.body = std::move(body);
  return {std::move(response), std::nullopt};
}

} // namespace lxlocation::desktop
