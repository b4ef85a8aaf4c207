#pragma once

// Shared pieces of the SDK's fuzz targets: a test platform on virtual time whose every HTTP request is
// answered with the fuzzer's bytes, and the SDK's log lines formatted but kept off the terminal.

#include <memory>
#include <string>
#include <utility>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/core/LXLogger.h"
#include "lxlocation/managed/manager/LXManagedServiceURLs.h"
#include "lxlocation/managed/manager/LXManagedServices.h"
#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/testing/TestPlatform.h"

namespace sdkfuzz {

// Every log line is built (so its formatting is fuzzed too) and dropped.
inline void quietLogs() {
  static const bool quiet = [] {
    lxlocation::LXLogger::consoleLoggingEnabled(false, "LXLocation");
    lxlocation::LXLogger::addObserver([](int, const std::string &) {});
    return true;
  }();
  (void)quiet;
}

// Answers every request with 200 and one body, through a queue of virtual time.
class AnswerEveryRequest : public lxlocation::HttpClient {
public:
  AnswerEveryRequest(std::shared_ptr<lxlocation::Executor> queue, std::string body)
      : queue_(std::move(queue)), body_(std::move(body)) {}
  void send(lxlocation::HttpRequest, Completion completion) override {
    queue_->async([completion = std::move(completion), body = body_] {
      completion(lxlocation::HttpResult{lxlocation::HttpResponse{200, {}, body}, std::nullopt});
    });
  }

private:
  std::shared_ptr<lxlocation::Executor> queue_;
  std::string body_;
};

// A test platform whose HTTP answers every request with `body`, with the managed manager's services
// over it and its hosts on a name that resolves nowhere.
class AnsweringPlatform {
public:
  explicit AnsweringPlatform(std::string body)
      : http(std::make_shared<AnswerEveryRequest>(platform.time.makeQueue("http"), std::move(body))) {
    quietLogs();
    platform.platform->http = http;
    lxlocation::LXCore::setBundleBaseURL("https://fuzz.invalid");
    lxlocation::LXManagedServiceURLs::setBundleStorageHost("https://fuzz.invalid");
    lxlocation::LXManagedServiceURLs::setMapServiceHost("https://fuzz.invalid");
    lxlocation::LXManagedServiceURLs::setVenueListHost("https://fuzz.invalid");
    lxlocation::LXManagedServices::setCurrent(lxlocation::LXManagedServices::over(platform.platform));
  }
  ~AnsweringPlatform() {
    platform.time.clear();
    lxlocation::LXManagedServices::setCurrent(std::nullopt);
  }
  AnsweringPlatform(const AnsweringPlatform &) = delete;
  AnsweringPlatform &operator=(const AnsweringPlatform &) = delete;

  // Runs what is due now, answers and their follow-ups included.
  void settle() { platform.time.runUntilIdle(); }

  lxlocation::testing::TestPlatform platform;
  std::shared_ptr<AnswerEveryRequest> http;
};

} // namespace sdkfuzz
