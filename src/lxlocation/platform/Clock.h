#pragma once

#include "lxlocation/foundation/Date.h"

namespace lxlocation {

// Wall time and the monotonic media time (seconds since an arbitrary start, never going back), which
// times recorded samples.
class Clock {
public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
  virtual double mediaTime() const = 0;
};

} // namespace lxlocation
