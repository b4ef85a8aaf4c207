/*
 * Replays scripted HTTP results and records what was asked. respond() files results under method
 * and URL, and send() logs the request, picks a result and passes it to the completion through the
 * queue.
 */
#include "lxlocation/testing/FakeHttpClient.h"

namespace lxlocation::testing {

void FakeHttpClient::respond(const std::string &method, const std::string &url, HttpResult result) {
  std::lock_guard lock(mutex_);
  answers_[{method, url}].push_back(std::move(result));
}

void FakeHttpClient::respond(const std::string &method, const std::string &url, std::int64_t status,
                             std::string body) {
  HttpResponse response;
  response.statusCode = status;
  response.body = std::move(body);
  respond(method, url, HttpResult{std::move(response), std::nullopt});
}

std::vector<HttpRequest> FakeHttpClient::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void FakeHttpClient::send(HttpRequest request, Completion completion) {
  HttpResult result;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the lookup, so requests without a script show up in requests() too.
    requests_.push_back(request);
    auto it = answers_.find({request.method, request.url});
    if (it == answers_.end() || it->second.empty()) {
      result.error = LXError::withDescription(kLXURLErrorDomain, LXURLErrorCannotConnectToHost,
                                              "No scripted answer for this request.");
    } else {
      result = it->second.front();
      // With A then B scripted, three identical requests get A, B, B.
      if (it->second.size() > 1) {
        it->second.pop_front();
      }
    }
  }
  // Queued after the lock is released, so a completion may send again or read requests().
  queue_->async([completion = std::move(completion), result = std::move(result)]() mutable {
    if (completion) {
      completion(std::move(result));
    }
  });
}

} // namespace lxlocation::testing
