#include "wren/diagnostic/RecordCompleteness.h"

#include <cstddef>
#include <cstdint>

namespace algorithm::diagnostic {

namespace {

constexpr std::size_t kHeaderFields = 2; // the time and the index, after the tag

// The payload fields each kind needs; for the counted kinds, the count field alone. A replay takes
// only the time of a snapshot, and a note's text may be empty.
std::size_t payloadFields(LogRecordType type) {
  switch (type) {
  case LRT_Compass:
    return 6;
  case LRT_Accelerometer:
  case LRT_Gyroscope:
  case LRT_DeviceMotion:
    return 3;
  case LRT_Beacons:
  case LRT_TopPositions:
  case LRT_CMXRawEstimate:
  case LRT_MistRawEstimate:
  case LRT_BerylRawEstimate:
  case LRT_ZirRawEstimate:
  case LRT_GPSRawEstimate:
  case LRT_WiFiRawEstimate:
    return 1;
  case LRT_Algorithm:
  case LRT_HighlightedRoute:
  case LRT_Note:
    return 0;
  }
  return 0;
}

bool isCounted(LogRecordType type) { return type == LRT_Beacons || type == LRT_TopPositions; }

// The fields after the tag, counted; `countField` is the field that holds a kind's count.
struct FieldCount {
  std::size_t fields = 0;
  std::string_view countField;
};

FieldCount countFieldsAfterTag(std::string_view line) {
  FieldCount count;
  bool tag = true;
  std::size_t start = 0;
  while (start < line.size()) {
    if (line[start] == '\t') {
      ++start;
      continue;
    }
    std::size_t end = line.find('\t', start);
    end = end == std::string_view::npos ? line.size() : end;
    if (tag) {
      tag = false;
    } else if (count.fields++ == kHeaderFields) {
      count.countField = line.substr(start, end - start);
    }
    start = end;
  }
  return count;
}

std::string shortOf(std::size_t present, std::size_t expected, const char *what) {
  return std::to_string(present) + " of " + std::to_string(expected) + " " + what;
}

} // namespace

std::optional<std::string> missingPartOf(std::string_view line, LogRecordType type) {
  const FieldCount fields = countFieldsAfterTag(line);
  const std::size_t expected = kHeaderFields + payloadFields(type);
  if (fields.fields < expected) {
    return shortOf(fields.fields, expected, "fields");
  }
  if (!isCounted(type)) {
    return std::nullopt;
  }
  const std::int64_t count = detail::readSaturatedInteger(fields.countField);
  const std::size_t present = fields.fields - expected;
  if (count > 0 && static_cast<std::uint64_t>(count) > present) {
    return shortOf(present, static_cast<std::size_t>(count), "readings");
  }
  return std::nullopt;
}

} // namespace algorithm::diagnostic
