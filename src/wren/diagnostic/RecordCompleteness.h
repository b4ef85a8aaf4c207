#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wren/diagnostic/LogRecord.h"

namespace algorithm::diagnostic {

// What a record line of the kind lacks when it holds fewer fields than the kind needs (the time, the
// index and the payload an input is fed with), or fewer readings than its own count says ("4 of 5
// fields", "4 of 12 readings"); nothing for a whole line.
// Fields are counted as the records read them: a run of TABs is one separator.
std::optional<std::string> missingPartOf(std::string_view line, LogRecordType type);

} // namespace algorithm::diagnostic
