#pragma once

#include <string>

namespace lxlocation {

// The library as a service: the name on every log line and module registration, and the environment
// suffix of the vendor's service hosts. Stateless; one process-wide instance.
class LXLocationService {
public:
  static LXLocationService &sharedInstance();

  // "LXLocation"
  static std::string serviceName();
  // "-dev" in the core framework's environment 2, "-stage" in 1, "" in any other.
  static std::string server();
  // Turns on the core logger's console output for the service, once per process. Every operation
  // above runs it first, as the class's first use.
  static void load();

  LXLocationService(const LXLocationService &) = delete;
  LXLocationService &operator=(const LXLocationService &) = delete;

private:
  LXLocationService() = default;
};

} // namespace lxlocation
