#pragma once

#include <string>
#include <string_view>

namespace algorithm::helpers {

// Texts of time stamps (seconds since 1970, local time) and time spans, and the way back.

// "%Y-%m-%d %H:%M:%S" in local time, whole seconds; "empty" for 0.
std::string toString_TimeStamp(double t);
// The same with ".%03d" milliseconds; "empty" for 0.
std::string toString_TimeStampMilli(double t);
// Local time of t, cut to whole seconds, in a strftime pattern (up to 63 characters of text).
std::string toString_LocalTime(double t, const char *pattern);
std::string nowString();
std::string nowStringMilli();

// now - then, with the engine clock for a now of 0; 86400 when then is 0 (never set).
double secondsSinceNow(double then, double now = 0);

// "%H:%M:%S", "%M:%S" or "0:%S" by the largest unit present; whole days are dropped.
std::string toString_TimeSpan(double seconds);
// The same with ".%03d" milliseconds.
std::string toString_TimeSpanMilli(double seconds);
std::string spanStringSince(double then, double now = 0);
std::string spanStringSinceMilli(double then, double now = 0);

// Inverse of toString_TimeStamp and toString_TimeStampMilli; "empty" reads as 0.
double parseTimeStampFromText(std::string_view text);
// Inverse of toString_TimeSpan and toString_TimeSpanMilli for spans under one day.
double parseTimeSpanFromText(std::string_view text);

} // namespace algorithm::helpers
