#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "lxlocation/foundation/LXError.h"
#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// Fetches venue bundles and unpacks them into a directory of their own under the caches directory
// (`<caches>/lxlocation/bundles/<name>`; a later fetch of the same bundle replaces it whole). A bundle is
// a zip archive; fetched with a key it is AES-256-GCM sealed first. The completion runs on a thread of
// the HTTP client's choosing, with the directory of the unpacked files, a user-info dictionary
// ("bundleURL" without query, "bundleSize" in bytes, "encrypted") and no error; or with an error
// (the HTTP status, a transport, decryption or archive error) and no directory.
class LXBundleManager {
public:
  // The largest bundle fetched, in bytes as received (a bundle is a zip, never content-encoded).
  static constexpr std::size_t kMaxBundleBytes = std::size_t{256} << 20;

  using Completion = std::function<void(const std::optional<std::string> &bundlePath, const Value &userInfo,
                                        const std::optional<LXError> &error)>;

  static LXBundleManager &sharedInstance();

  void fetchBuildingBundleById(std::int64_t buildingId, bool draft, Completion completion);
  void fetchCampusBundleById(std::int64_t campusId, bool draft, Completion completion);
  void fetchBundleWithURL(const std::string &url, const std::optional<std::string> &decryptionKey,
                          Completion completion);

  // Where the building and campus bundles are fetched from (under LXCore's bundle base URL).
  static std::string buildingBundleURL(std::int64_t buildingId, bool draft);
  static std::string campusBundleURL(std::int64_t campusId, bool draft);

private:
  void fetch(const std::string &url, const std::string &name, const std::optional<std::string> &decryptionKey,
             Completion completion);
  std::optional<LXError> install(const std::string &bytes, const std::string &name, std::filesystem::path &root);

  std::mutex installMutex_; // one bundle directory is replaced at a time
};

} // namespace lxlocation
