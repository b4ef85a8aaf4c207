#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lxlocation {

// The hosts of the managed manager's downloads: the bundle storage (with the environment's label), the
// vendor's map service (the bundle keys) and the debug venue list. https unless a host or a test sets
// its own base (a plain http base is then its explicit choice). Process-wide and thread-safe; nullopt
// goes back to the default.
class LXManagedServiceURLs {
public:
  // "-prod" for environment 0 and for any value outside 0 to 2, "-stage" for 1, "-dev" for 2.
  static std::string environmentLabel(std::int64_t environment);
  // The storage host of the core framework's environment.
  static std::string bundleStorageHost();
  static void setBundleStorageHost(std::optional<std::string> base);
  // The keys endpoint on the map service host.
  static std::string keysURL();
  static void setMapServiceHost(std::optional<std::string> base);
  // The venue list on the production storage host.
  static std::string venueListURL();
  static void setVenueListHost(std::optional<std::string> base);
};

} // namespace lxlocation
