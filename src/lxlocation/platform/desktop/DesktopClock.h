#pragma once

#include "lxlocation/platform/Clock.h"

namespace lxlocation::desktop {

// The system's wall clock and its monotonic clock.
class DesktopClock : public Clock {
public:
  Date now() const override;
  double mediaTime() const override;
};

} // namespace lxlocation::desktop
