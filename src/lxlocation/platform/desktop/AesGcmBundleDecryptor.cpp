/*
 * Opens a sealed bundle laid out as a 12-byte nonce, the ciphertext and a 16-byte tag. The
 * hexadecimal key is checked and decoded first, then the bundle's size, and only then does OpenSSL
 * run. Plaintext is built in a local buffer and reaches the caller only after the tag has been
 * verified, so on failure the caller's string is unchanged.
 */
#include "lxlocation/platform/desktop/AesGcmBundleDecryptor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <utility>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "lxlocation/foundation/Hex.h"

namespace lxlocation::desktop {
namespace {

constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

struct CipherContext {
  EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(context); }
};

// The key, wiped when it goes.
struct Key {
  std::array<unsigned char, 32> bytes{};
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Wrong key, damage and bad size share this one error, since a failed tag check cannot tell them
// apart.
LXError failed() {
  return LXError::withDescription(kLXBundleErrorDomain, LXBundleErrorDecryptionFailed,
                                  "The bundle could not be decrypted: wrong key or damaged data.");
}

} // namespace

std::optional<LXError> AesGcmBundleDecryptor::decrypt(std::string_view sealed, std::string_view keyHex,
                                                      std::string &plain) {
  Key key;
  bool keyValid = keyHex.size() == 64;
  for (std::size_t i = 0; keyValid && i < key.bytes.size(); ++i) {
    const int high = hexDigitValue(keyHex[2 * i]);
    const int low = hexDigitValue(keyHex[2 * i + 1]);
    keyValid = high >= 0 && low >= 0;
    // Two digits make one byte: "4f" gives (4 << 4) | 15 = 0x4f. The loop stops at the first bad
    // digit, and the 0 keeps a negative digit value out of the shift.
    key.bytes[i] = static_cast<unsigned char>(keyValid ? (high << 4) | low : 0);
  }
  if (!keyValid) {
    return LXError::withDescription(kLXBundleErrorDomain, LXBundleErrorInvalidKey,
                                    "The bundle key is not 64 hexadecimal digits.");
  }
  // The first test must come first, because the subtraction in the second would wrap around for a
  // shorter input. The upper limit exists because OpenSSL takes the length as an int.
  if (sealed.size() < kNonceBytes + kTagBytes ||
      sealed.size() - kNonceBytes - kTagBytes > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return failed();
  }
  const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.data());
  const auto *cipherText = nonce + kNonceBytes;
  const int cipherLength = static_cast<int>(sealed.size() - kNonceBytes - kTagBytes);
  std::array<unsigned char, kTagBytes> tag{};
  std::copy_n(cipherText + cipherLength, kTagBytes, tag.begin());

  CipherContext cipher;
  std::string output(static_cast<std::size_t>(cipherLength), '\0');
  int length = 0;
  int finalLength = 0;
  auto *out = reinterpret_cast<unsigned char *>(output.data());
  // The order matters: the nonce length is set before the nonce is given, and the tag before the
  // final call. EVP_DecryptUpdate already writes plaintext that nothing has verified; only
  // EVP_DecryptFinal_ex checks the tag.
  const bool opened = cipher.context != nullptr &&
                      EVP_DecryptInit_ex(cipher.context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                      EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_SET_IVLEN,
                                          static_cast<int>(kNonceBytes), nullptr) == 1 &&
                      EVP_DecryptInit_ex(cipher.context, nullptr, nullptr, key.bytes.data(), nonce) == 1 &&
                      EVP_DecryptUpdate(cipher.context, out, &length, cipherText, cipherLength) == 1 &&
                      EVP_CIPHER_CTX_ctrl(cipher.context, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                                          tag.data()) == 1 &&
                      EVP_DecryptFinal_ex(cipher.context, out + length, &finalLength) == 1;
  if (!opened) {
    // The buffer may hold unverified plaintext, so it is wiped before it is released.
    OPENSSL_cleanse(output.data(), output.size());
    return failed();
  }
  output.resize(static_cast<std::size_t>(length + finalLength));
  plain = std::move(output);
  return std::nullopt;
}

} // namespace lxlocation::desktop
