#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "lxlocation/platform/Executor.h"
#include "lxlocation/platform/HttpClient.h"

namespace lxlocation::testing {

// An HTTP client a test scripts by method and URL (query included). Answers go out through the given
// queue, in order; a request nobody scripted fails with "cannot connect".
class FakeHttpClient : public HttpClient {
public:
  explicit FakeHttpClient(std::shared_ptr<Executor> queue) : queue_(std::move(queue)) {}

  // Answers one request (scripted answers for the same request are used in turn; the last one stays).
  void respond(const std::string &method, const std::string &url, HttpResult result);
  void respond(const std::string &method, const std::string &url, std::int64_t status, std::string body);
  std::vector<HttpRequest> requests() const;

  void send(HttpRequest request, Completion completion) override;

private:
  std::shared_ptr<Executor> queue_;
  mutable std::mutex mutex_; // guards answers_ and requests_
  std::map<std::pair<std::string, std::string>, std::deque<HttpResult>> answers_;
  std::vector<HttpRequest> requests_;
};

} // namespace lxlocation::testing
