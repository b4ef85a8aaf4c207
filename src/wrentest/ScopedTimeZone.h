#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace wrentest {

// Pins the local time zone (TZ) for as long as it lives, then restores the previous one.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char *zone) {
    if (const char *current = std::getenv("TZ")) {
      previous_ = current;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone &) = delete;
  ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
  std::optional<std::string> previous_;
};

} // namespace wrentest
