#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lxlocation/foundation/LXError.h"

namespace lxlocation {

inline constexpr char kLXBundleErrorDomain[] = "LXBundleErrorDomain";
enum LXBundleErrorCode : std::int64_t {
  LXBundleErrorInvalidKey = -3000,       // the key is not 64 hexadecimal digits
  LXBundleErrorDecryptionFailed = -3001, // wrong key, damaged or cut data
  LXBundleErrorStorageFailed = -3002,    // the bundle directory could not be written
};

// Opens an encrypted bundle: AES-256-GCM, laid out as a 12-byte nonce, the ciphertext and a 16-byte
// tag; the key is 64 hexadecimal digits. Either the whole plain bundle or an error, never part of it.
class BundleDecryptor {
public:
  virtual ~BundleDecryptor() = default;
  virtual std::optional<LXError> decrypt(std::string_view sealed, std::string_view keyHex,
                                         std::string &plain) = 0;
};

} // namespace lxlocation
