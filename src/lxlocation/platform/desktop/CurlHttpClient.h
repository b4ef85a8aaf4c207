#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/platform/desktop/ThreadExecutor.h"

namespace lxlocation::desktop {

// HTTP over libcurl easy handles on worker queues. TLS peers are verified; only https is spoken
// unless plain http is allowed explicitly (a host's or test's own server). Redirects are followed up
// to five times under the same rule. Each origin (scheme, host and port) has workers of its own, so a
// host that never answers holds up only its own requests, never those to another host.
class CurlHttpClient : public HttpClient {
public:
  struct Options {
    bool allowPlainHttp = false;
    int workersPerHost = 4;
  };

  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  // Waits for the requests under way (each ends by its timeout at the latest).
  ~CurlHttpClient() override;
  void send(HttpRequest request, Completion completion) override;

  // The blocking request behind `send`.
  static HttpResult perform(const HttpRequest &request, bool allowPlainHttp);

private:
  ThreadExecutor &workersFor(const std::string &url);

  Options options_;
  std::mutex lanesMutex_; // guards lanes_
  // The workers of each origin, made on first use.
  std::map<std::string, std::unique_ptr<ThreadExecutor>> lanes_;
};

} // namespace lxlocation::desktop
