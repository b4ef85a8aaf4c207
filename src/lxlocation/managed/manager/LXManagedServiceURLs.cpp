/*
 * Builds the download URLs from a base the host has set or, without one, from a default. The three
 * bases share one process-wide struct and one mutex. The getters copy a base under the lock and
 * work out defaults after releasing it, so the lock is not held during calls into other classes.
 */
#include "lxlocation/managed/manager/LXManagedServiceURLs.h"

#include <mutex>

#include "lxlocation/core/LXCore.h"
#include "lxlocation/public/LXLocationService.h"

namespace lxlocation {
namespace {

struct Bases {
  std::optional<std::string> storage;
  std::optional<std::string> mapService;
  std::optional<std::string> venueList;
};

std::mutex &basesMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns a reference, so the caller must hold the mutex for as long as it uses the result.
Bases &bases() {
  static Bases values; // guarded by basesMutex()
  return values;
}

std::string storageHostWithLabel(const std::string &label) {
  return "https://location-provider-bundles" + label + ".vantrel.com";
}

} // namespace

std::string LXManagedServiceURLs::environmentLabel(std::int64_t environment) {
  switch (environment) {
  case 1:
    return "-stage";
  case 2:
    return "-dev";
  default:
    return "-prod";
  }
}

std::string LXManagedServiceURLs::bundleStorageHost() {
  {
    std::lock_guard lock(basesMutex());
    if (bases().storage) {
      return *bases().storage;
    }
  }
  return storageHostWithLabel(environmentLabel(LXCore::getEnvironment()));
}

void LXManagedServiceURLs::setBundleStorageHost(std::optional<std::string> base) {
  std::lock_guard lock(basesMutex());
  bases().storage = std::move(base);
}

// The path is appended directly, so a base must come without a trailing slash. The default is
// computed even when a base is set, because value_or evaluates its argument first.
std::string LXManagedServiceURLs::keysURL() {
  std::optional<std::string> base;
  {
    std::lock_guard lock(basesMutex());
    base = bases().mapService;
  }
  return base.value_or("https://maps" + LXLocationService::server() + ".vantrel.com") + "/v3.0/keys";
}

void LXManagedServiceURLs::setMapServiceHost(std::optional<std::string> base) {
  std::lock_guard lock(basesMutex());
  bases().mapService = std::move(base);
}

std::string LXManagedServiceURLs::venueListURL() {
  std::optional<std::string> base;
  {
    std::lock_guard lock(basesMutex());
    base = bases().venueList;
  }
  // Environment 0 is passed as a constant, so the list comes from the "-prod" host even while
  // bundles come from "-stage".
  return base.value_or(storageHostWithLabel(environmentLabel(0))) + "/sdk/files/venue.json";
}

void LXManagedServiceURLs::setVenueListHost(std::optional<std::string> base) {
  std::lock_guard lock(basesMutex());
  bases().venueList = std::move(base);
}

} // namespace lxlocation
