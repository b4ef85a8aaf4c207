#include "lxlocation/testing/CountingHttpClient.h"

#include <chrono>
#include <thread>
#include <utility>

namespace lxlocation::testing {

void CountingHttpClient::send(HttpRequest request, Completion completion) {
  ++inFlight_;
  inner_->send(std::move(request), [this, completion = std::move(completion)](HttpResult result) {
    // Counted down only once the completion has posted whatever it posts.
    completion(std::move(result));
    --inFlight_;
  });
}

bool CountingHttpClient::settle(VirtualTime &time) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (inFlight() == 0) {
      time.runUntilIdle(); // may send more (a queued operation, a registration after an answer)
      if (inFlight() == 0) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

} // namespace lxlocation::testing
