#pragma once

#include <memory>

#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/platform/desktop/ThreadExecutor.h"

namespace lxlocation::desktop {

// HTTP over libcurl easy handles on a worker queue. TLS peers are verified; only https is spoken
// unless plain http is allowed explicitly (a host's or test's own server). Redirects are followed up
// to five times under the same rule.
class CurlHttpClient : public HttpClient {
public:
  struct Options {
    bool allowPlainHttp = false;
    int workers = 4;
  };

  CurlHttpClient();
  explicit CurlHttpClient(Options options);
  void send(HttpRequest request, Completion completion) override;

  // The blocking request behind `send`.
  static HttpResult perform(const HttpRequest &request, bool allowPlainHttp);

private:
  Options options_;
  std::unique_ptr<ThreadExecutor> workers_;
};

} // namespace lxlocation::desktop
