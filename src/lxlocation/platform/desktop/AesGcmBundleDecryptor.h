/*
 * Declares the desktop decryptor, which adds no fields of its own: key and bundle arrive with each
 * call.
 */
#pragma once

#include "lxlocation/platform/BundleDecryptor.h"

namespace lxlocation::desktop {

// AES-256-GCM over OpenSSL.
class AesGcmBundleDecryptor : public BundleDecryptor {
public:
  std::optional<LXError> decrypt(std::string_view sealed, std::string_view keyHex,
                                 std::string &plain) override;
};

} // namespace lxlocation::desktop
