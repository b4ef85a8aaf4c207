#pragma once

#include <chrono>

namespace lxlocation {

// A point in calendar time: seconds since 1970 (UTC) as a double, like the phone's dates.
using Date = std::chrono::sys_time<std::chrono::duration<double>>;

inline double secondsSince1970(Date date) { return date.time_since_epoch().count(); }
inline Date dateFromSecondsSince1970(double seconds) { return Date(std::chrono::duration<double>(seconds)); }

} // namespace lxlocation
