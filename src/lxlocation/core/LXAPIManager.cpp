/*
 * Sends JSON requests through the platform's HTTP client and turns each result into a decoded
 * value or an error. The verb shortcuts feed one common function, which puts the parameters in the
 * query or the body and gives the client a callback. That callback decodes the result, logs a
 * failure and then calls the completion. The manager keeps no state of its own, so requests need
 * no order among themselves.
 */
#include "lxlocation/core/LXAPIManager.h"

#include <memory>
#include <utility>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/foundation/GuardedCall.h"
#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/platform/Platform.h"

namespace lxlocation {
namespace {

constexpr char kService[] = "LXCore";

std::string reasonPhrase(std::int64_t status) {
  switch (status) {
  case 400:
    return "bad request";
  case 401:
    return "unauthorized";
  case 403:
    return "forbidden";
  case 404:
    return "not found";
  case 500:
    return "internal server error";
  case 502:
    return "bad gateway";
  case 503:
    return "service unavailable";
  default:
    // Statuses without a phrase of their own fall into ranges: 504 gives "server error", 418
    // "client error", and 302 or 0 "unexpected status".
    return status >= 500 ? "server error" : status >= 400 ? "client error" : "unexpected status";
  }
}

// The decoded answer of a result, or the error it stands for.
std::optional<LXError> decode(HttpResult &result, const std::string &url, std::optional<Value> &answer) {
  // A transport error is checked first, since the client's own error says more than the missing
  // response that may come with it.
  if (result.error) {
    return std::move(result.error);
  }
  if (!result.response) {
    return LXError::withDescription(kLXURLErrorDomain, LXURLErrorBadServerResponse, "No response.");
  }
  if (result.response->statusCode < 200 || result.response->statusCode >= 300) {
    return LXAPIManager::errorForStatus(result.response->statusCode, url);
  }
  // An empty body, as a 204 has, is a success holding a null Value; the parser would reject it as
  // invalid JSON.
  if (result.response->body.empty()) {
    answer = Value();
    return std::nullopt;
  }
  if (auto parsed = parseJson(result.response->body)) {
    answer = std::move(*parsed);
    return std::nullopt;
  }
  return LXError::withDescription(kLXURLErrorDomain, LXURLErrorCannotDecodeContentData,
                                  "The response is not valid JSON.");
}

} // namespace

LXAPIManager &LXAPIManager::sharedInstance() {
  static LXAPIManager manager;
  return manager;
}

std::string LXAPIManager::urlWithQuery(const std::string &url, const Value &parameters) {
  if (!parameters.is_object() || parameters.empty()) {
    return url;
  }
  std::string query;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    // Null parameters are left out. If all of them are null, the query stays empty and the URL
    // comes back without a bare "?".
    if (it->is_null()) {
      continue;
    }
    const auto text = stringValue(*it);
    query += (query.empty() ? "" : "&") + percentEncode(it.key()) + "=" + percentEncode(text ? *text : it->dump());
  }
  if (query.empty()) {
    return url;
  }
  // With {"a":"1"}, "/x" becomes "/x?a=1", while "/x?b=2" becomes "/x?b=2&a=1".
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

LXError LXAPIManager::errorForStatus(std::int64_t status, const std::string &url) {
  Value userInfo = Value::object();
  userInfo[NSLocalizedDescriptionKey] = "Request failed: " + reasonPhrase(status) + " (" + std::to_string(status) + ")";
  userInfo[kLXHTTPResponseKey] = Value{{"statusCode", status}, {"URL", urlWithoutQuery(url)}};
  return LXError(kLXAPIErrorDomain, status, std::move(userInfo));
}

void LXAPIManager::get(const std::string &url, const std::optional<Value> &parameters, Completion completion) {
  request("GET", url, parameters, std::move(completion));
}

void LXAPIManager::post(const std::string &url, const std::optional<Value> &parameters, Completion completion) {
  request("POST", url, parameters, std::move(completion));
}

void LXAPIManager::request(const std::string &method, const std::string &url, const std::optional<Value> &parameters,
                           Completion completion) {
  HttpRequest request;
  request.method = method;
  request.headers.emplace_back("Accept", "application/json");
  if (method == "GET" || method == "DELETE") {
    request.url = parameters ? urlWithQuery(url, *parameters) : url;
  } else {
    request.url = url;
    request.headers.emplace_back("Content-Type", "application/json");
    // The replace handler substitutes invalid UTF-8; the default one would throw out of this call.
    // Without parameters the body is still a JSON object.
    request.body = parameters ? parameters->dump(-1, ' ', false, Value::error_handler_t::replace) : "{}";
  }
  if (LXLogger::isEnabled(3)) {
    // The address without its query and the body's size only: both can carry identifiers.
    LXLOG(kService, 3,
          method + " " + urlWithoutQuery(request.url) + " (" + std::to_string(request.body.size()) + " bytes)", nullptr);
  }
  auto http = Platform::shared()->http;
  // The callback may run after this call has returned, so it owns copies of the method and URL
  // instead of references to the caller's strings.
  http->send(std::move(request), [method, url, completion = std::move(completion)](HttpResult result) {
    std::optional<Value> answer;
    std::optional<LXError> error;
    const bool decoded = callGuarded("decoding an API answer", [&] { error = decode(result, url, answer); });
    if (!decoded) {
      // An exception can leave a partial result behind, so the answer is cleared before the error
      // is set and the completion never gets both.
      answer.reset();
      error = LXError::withDescription(kLXURLErrorDomain, LXURLErrorCannotDecodeContentData,
                                       "The response could not be read.");
    }
    if (error && LXLogger::isEnabled(1)) {
      LXLOG(kService, 1,
            method + " " + urlWithoutQuery(url) + " failed: " + error->domain + " " + std::to_string(error->code),
            nullptr);
    }
    // Calling an empty std::function throws, so a request without a completion ends here.
    if (completion) {
      completion(answer, error);
    }
  });
}

} // namespace lxlocation
