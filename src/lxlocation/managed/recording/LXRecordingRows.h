#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lxlocation::recording {

// The rows of the five sensor-recording files. Every row starts with the seconds since the recording
// started, three decimals; other reals have six ("%f"); fields are joined by "," without quoting.
inline constexpr char kHeadingsHeader[] = "timeSinceStart,headingAccuracy,trueHeading";
inline constexpr char kZRotationRatesHeader[] = "timeSinceStart,zRotationRate";
inline constexpr char kAccelerationsHeader[] = "timeSinceStart,x,y,z";
inline constexpr char kBeaconListsHeader[] = "timeSinceStart,uuid,major,minor,accuracy,rssi,floorId";
inline constexpr char kCustomFlagsHeader[] = "timeSinceStart,flagName";

std::string timeText(double secondsSinceStart);
std::string headingRow(const std::string &time, double headingAccuracy, double trueHeading);
std::string zRotationRateRow(const std::string &time, double rate);
std::string accelerationRow(const std::string &time, double x, double y, double z);
// The floor is written unsigned, as stored files hold it (a floor of -1 as 18446744073709551615).
std::string beaconRow(const std::string &time, const std::string &uuid, std::int64_t major,
                      std::int64_t minor, double accuracy, std::int64_t rssi, std::uint64_t floorId);
std::string customFlagRow(const std::string &time, const std::string &flag);

// The header, then the rows, joined by "\n" with no line end after the last.
std::string fileText(const std::string &header, const std::vector<std::string> &rows);

// A floor field read back: the unsigned text as written, or a signed one; a negative floor written
// unsigned reads back as itself. Text that is not a number reads as 0.
std::uint64_t parseFloorId(std::string_view text);

} // namespace lxlocation::recording
