#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lxlocation/managed/venue/Venue.h"

namespace lxlocation {

// One internal provider of a venue as the debug screens show it: whether the venue marks it active and
// its confidence factor.
class LXManagedProviderInfo {
public:
  enum Type : std::uint64_t { kSenion = 0, kCMX = 1, kWayPost = 2, kMist = 3, kTessel = 4, kGPS = 5 };

  LXManagedProviderInfo(std::uint64_t providerType, const Venue &venue);

  void configureFromVenue(const Venue &venue);
  // "Senion", "CMX", "Way Post", "Mist", "Tessel", "GPS"; empty for another type.
  std::string providerNameFromType() const;
  // "<name>: isActive: YES|NO, confidenceFactor: <factor>|N/A"
  std::string description() const;

  bool isActive() const { return isActive_; }
  std::uint64_t providerType() const { return providerType_; }
  const std::string &providerName() const { return providerName_; }
  std::optional<double> confidenceFactor() const { return confidenceFactor_; }

private:
  bool isActive_ = false;
  std::uint64_t providerType_;
  std::string providerName_;
  std::optional<double> confidenceFactor_;
};

} // namespace lxlocation
