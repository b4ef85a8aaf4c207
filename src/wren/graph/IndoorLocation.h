#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wren/settings/Enumerations.h"

namespace algorithm::graph {

// The engine's one position value: provider fixes, the engine's dots, node and beacon positions.
// A plain value, copied freely.
class IndoorLocation {
public:
  double latitude;          // degrees, north positive
  double longitude;         // degrees, east positive
  std::int64_t floorId;     // -1: unknown floor
  std::int32_t floorLevel;  // the venue's level number
  float confidenceFactor;   // 0 (none) to 1 (certain); negative marks the location invalid
  float confidenceRadius;   // metres
  float confidenceDistance; // metres; the factor can be derived from it
  double timestamp;         // seconds since 1970; 0: no time
  settings::EstimatedLocationProviderType provider;
  double previousValidTime; // seconds; written by the provider arbiter
  double heading;           // degrees; -999: unknown
  std::string description;
  double score;    // ranking value
  double ageLimit; // seconds; written by the location lists

  // An empty location of provider None, or of the provider given.
  IndoorLocation();
  explicit IndoorLocation(settings::EstimatedLocationProviderType provider);
  IndoorLocation(double latitude, double longitude);
  IndoorLocation(double latitude, double longitude, std::int64_t floorId, std::int32_t floorLevel,
                 settings::EstimatedLocationProviderType provider);
  // The distance is clamped to [0, 10] m and sets the factor and the radius.
  IndoorLocation(double latitude, double longitude, std::int64_t floorId, std::int32_t floorLevel,
                 float confidenceDistance, settings::EstimatedLocationProviderType provider);
  // A floor-only answer: no coordinates, so not valid.
  IndoorLocation(std::int64_t floorId, settings::EstimatedLocationProviderType provider);

  void clear(settings::EstimatedLocationProviderType provider, const std::string &description = "cleared");
  void copyValuesFrom(const IndoorLocation &other);

  void confidenceFactorFROMconfidenceDistance();
  void confidenceRadiusFROMconfidenceFactor();

  // Time stamp := now.
  void rebirth();
  // Seconds since the time stamp; 999 when there is none.
  double age() const;

  // Great-circle metres; 999 when either location is invalid.
  double distanceFrom2D(const IndoorLocation &other) const;
  double distanceFrom3D(const IndoorLocation &other) const;

  // Coordinates are numbers, not both 0, and the factor is not negative.
  bool isValid() const;
  // Valid and younger than 4.1 s.
  bool isGoodAndFresh() const;

  static bool compareByScoreAscending(const IndoorLocation &a, const IndoorLocation &b);

  // Debug text; the distance from reference is added when both are valid.
  std::string toString(const IndoorLocation &reference) const;
  std::string toStringShort() const;
  // "[lat,lon,floorId,floorLevel,factor,radius,distance,time]"
  std::string toStringLog() const;

  // Reads a toStringLog text (at most its first 5000 characters). Never fails: missing or
  // non-numeric fields keep what a cleared location of provider None holds.
  static IndoorLocation parseFromLogString(const std::string &text);
  // The same, from a cursor that is left just past the closing "]".
  static IndoorLocation parseFromLogString(std::string_view &cursor);
};

} // namespace algorithm::graph
