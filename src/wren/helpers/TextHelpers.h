#pragma once

#include <string>

#include "wren/settings/Enumerations.h"

namespace algorithm::helpers {

// "%f" of the value, cut to its first `length` characters when length is above 0.
std::string toString(double value, int length = 0);
std::string toString(float value, int length = 0);
std::string toString(int value);
std::string toString(long value);
std::string toString(unsigned long value);
std::string toString(bool value);

// "0x%04X"
std::string toHexString(int value);
std::string toHexString(unsigned short value);

// True when the text starts with 'T', 'Y', 't', 'y' or '1'; false for null.
bool atob(const char *text);
bool isodd(long value);

std::string StringToUpper(const std::string &text);
// Remove white space in place and return the same text.
std::string &ltrim(std::string &text);
std::string &rtrim(std::string &text);
std::string &trim(std::string &text);
// Byte comparison of the upper-cased texts: negative, 0 or positive.
int stringCompareIgnoreCase(const std::string &a, const std::string &b);
bool stringIsNullOrEmpty(const std::string *text);

// Reads the whole file into out and returns true. On failure returns false and leaves one of the
// texts "contentsOfFile: Unable to open file!", "contentsOfFile: Memory error!" or
// "contentsOfFile: Reading error!" in out.
bool contentsOfFile(const std::string &path, std::string &out);

float clamp(float value, float low, float high);
// The value clamped to [low, high], scaled to [0, 1] rising (EVAL_RISING) or falling (EVAL_FALLING);
// other modes return the clamped value. An empty range (low == high) scales as a step: 0 below
// the bound, 1 at or above it.
double clampAndScale(double value, EvalType mode, double low, double high);
// The reason text of clampAndScale; empty for other modes.
std::string clampAndReason(double value, EvalType mode, double low, double high, const std::string &name);
// Writes a mark for the confidence to the diagnostic text: a warning below 0.8, else a check.
void logConfidenceChar(float confidence);

int signum(float value);
// The multiple of 45 nearest to the rounded angle (a remainder of 23 or more rounds away from 0).
double roundAngleTo45(double angle);
// |value| rounded to a multiple of `multiple` (up when the remainder is 23 or more), sign kept.
int roundWithMultiple(int value, int multiple);
// The value wrapped into [low, high); unchanged when the range is not a positive normal number.
double normalizeToRange(double value, double low, double high);

} // namespace algorithm::helpers
