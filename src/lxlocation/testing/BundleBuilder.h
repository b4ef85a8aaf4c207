#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lxlocation::testing {

// Builds bundles in memory for tests: zip archives with any entry names (bad ones included) and their
// encrypted form.
struct BundleBuilder {
  using Entries = std::vector<std::pair<std::string, std::string>>;

  // A zip archive of the entries, in order (a name ending in "/" is a directory), deflated.
  static std::string zip(const Entries &entries);
  // A zip archive of the files directly in the directory, by name.
  static std::string zipDirectory(const std::filesystem::path &directory);
  // AES-256-GCM of `plain` under the 64-hex-digit key: nonce, ciphertext, tag.
  static std::string seal(std::string_view plain, std::string_view keyHex,
                          std::string_view nonce = "bundle-nonce");
};

} // namespace lxlocation::testing
