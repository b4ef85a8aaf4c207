/*
 * Copies one provider's active flag and confidence factor out of a venue, chosen by the type
 * number, and formats them as a line of text.
 */
#include "lxlocation/managed/manager/LXManagedProviderInfo.h"

#include <array>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {
namespace {

// Indexed by the type number, so the order must match the enum values 0 to 5.
constexpr std::array<const char *, 6> kProviderNames = {"Senion", "CMX", "Way Post", "Mist", "Tessel", "GPS"};

} // namespace

// The name is looked up from providerType_, which is declared before providerName_ and so is
// already set.
LXManagedProviderInfo::LXManagedProviderInfo(std::uint64_t providerType, const Venue &venue)
    : providerType_(providerType), providerName_(providerNameFromType()) {
  configureFromVenue(venue);
}

void LXManagedProviderInfo::configureFromVenue(const Venue &venue) {
  switch (providerType_) {
  case kSenion:
    isActive_ = venue.configSenion_active;
    confidenceFactor_ = venue.configSenion_confidenceFactor;
    break;
  case kCMX:
    isActive_ = venue.configCMX_active;
    confidenceFactor_ = venue.configCMX_confidenceFactor;
    break;
  case kWayPost:
  case kMist:
    // Both types share one venue section, and its type decides between them: 0 activates kWayPost,
    // 1 activates kMist, so they are never active together.
    isActive_ = venue.configVBLE_active && venue.configVBLE_type == (providerType_ == kWayPost ? 0 : 1);
    confidenceFactor_ = venue.configVBLE_confidenceFactor;
    break;
  case kTessel:
    isActive_ = venue.configBeryl_active;
    confidenceFactor_ = venue.configBeryl_confidenceFactor;
    break;
  case kGPS:
    isActive_ = venue.configGPS_active;
    confidenceFactor_ = venue.configGPS_confidenceFactor;
    break;
  // An unknown type is inactive and clears any factor.
  default:
    isActive_ = false;
    confidenceFactor_.reset();
  }
}

std::string LXManagedProviderInfo::providerNameFromType() const {
  return providerType_ < kProviderNames.size() ? kProviderNames[providerType_] : "";
}

std::string LXManagedProviderInfo::description() const {
  return providerName_ + ": isActive: " + (isActive_ ? "YES" : "NO") +
         ", confidenceFactor: " + (confidenceFactor_ ? readableDump(Value(*confidenceFactor_)) : "N/A");
}

} // namespace lxlocation
