#pragma once

#include <atomic>
#include <memory>

#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/testing/VirtualTime.h"

namespace lxlocation::testing {

// Wraps another HTTP client and counts the requests still waiting for their answer, so a test over real
// HTTP can drive virtual time until every answer is in.
class CountingHttpClient : public HttpClient {
public:
  explicit CountingHttpClient(std::shared_ptr<HttpClient> inner) : inner_(std::move(inner)) {}

  void send(HttpRequest request, Completion completion) override;
  int inFlight() const { return inFlight_.load(); }
  // Runs the tasks due now until no request waits for its answer and every answer has been handled
  // (answers come on the client's threads); false when requests still wait after 10 s.
  bool settle(VirtualTime &time) const;

private:
  std::atomic<int> inFlight_{0};
  // Declared last, so it goes first: its threads may still count down while it shuts down.
  std::shared_ptr<HttpClient> inner_;
};

} // namespace lxlocation::testing
