/*
 * Dates come from the system clock, which can be set back; mediaTime gives steady clock seconds,
 * meaningful only as differences.
 */
#include "lxlocation/platform/desktop/DesktopClock.h"

#include <chrono>

namespace lxlocation::desktop {

Date DesktopClock::now() const {
  return std::chrono::time_point_cast<Date::duration>(std::chrono::system_clock::now());
}

double DesktopClock::mediaTime() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace lxlocation::desktop
