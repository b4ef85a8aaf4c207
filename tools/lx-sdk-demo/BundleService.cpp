/*
 * Zips and seals a bundle directory under a random key, then serves the sealed bytes and the key
 * from one loopback server. The constructor does the sealing once, so repeated requests get the
 * same bytes and the same key. It also points the SDK's map service host at the server, a setting
 * the destructor clears.
 */
#include "BundleService.h"

#include <array>
#include <random>

#include "lxlocation/managed/manager/LXManagedServiceURLs.h"
#include "lxlocation/testing/BundleBuilder.h"

namespace lxsdkdemo {
namespace {

using lxlocation::testing::LoopbackServer;

// 64 hexadecimal digits, new for every service: the demo holds no built-in key.
std::string freshKey() {
  std::random_device device;
  std::string key;
  constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  for (int i = 0; i < 64; ++i) {
    // 16 divides the generator's usual power-of-two range evenly, so no digit is favoured; a drawn
    // 27 gives index 11, the digit 'b'.
    key.push_back(kDigits[device() % kDigits.size()]);
  }
  return key;
}

} // namespace

BundleService::BundleService(const std::filesystem::path &bundleDirectory) {
  const std::string key = freshKey();
  std::string sealed = lxlocation::testing::BundleBuilder::seal(
      lxlocation::testing::BundleBuilder::zipDirectory(bundleDirectory), key);
  // The handlers own their data, the bundle moved in and the key copied, because both locals end
  // with the constructor.
  server_.route("GET", kBundlePath, [sealed = std::move(sealed)](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, sealed, "application/octet-stream"};
  });
  server_.route("GET", kKeysPath, [key](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, R"({"bundleSecretKey": ")" + key + "\"}"};
  });
  lxlocation::LXManagedServiceURLs::setMapServiceHost(server_.baseURL());
}

// Clears the host; a value set before construction is not brought back.
BundleService::~BundleService() { lxlocation::LXManagedServiceURLs::setMapServiceHost(std::nullopt); }

std::string BundleService::bundleURL() const { return server_.baseURL() + kBundlePath; }

std::size_t BundleService::requestsFor(const std::string &path) const {
  std::size_t count = 0;
  for (const auto &request : server_.requests()) {
    count += request.path == path ? 1 : 0;
  }
  return count;
}

} // namespace lxsdkdemo
