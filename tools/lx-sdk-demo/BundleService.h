#pragma once

#include <filesystem>
#include <string>

#include "lxlocation/testing/LoopbackServer.h"

namespace lxsdkdemo {

// The vendor's services for one venue bundle, on a loopback server: the bundle directory zipped and
// sealed under a fresh key, and the keys endpoint answering that key. While it lives the SDK's map
// service host points at it.
class BundleService {
public:
  explicit BundleService(const std::filesystem::path &bundleDirectory);
  ~BundleService();
  BundleService(const BundleService &) = delete;
  BundleService &operator=(const BundleService &) = delete;

  std::string bundleURL() const;
  // Requests the server answered, by path.
  std::size_t requestsFor(const std::string &path) const;

  static constexpr const char *kBundlePath = "/venue/building.bndl";
  static constexpr const char *kKeysPath = "/v3.0/keys";

private:
  lxlocation::testing::LoopbackServer server_;
};

} // namespace lxsdkdemo
