/*
 * Seals a short text with the test builder, opens it again, then feeds the decryptor one damaged
 * input or bad key at a time. Each failing case must give the expected error code, leave the
 * output string alone and keep the key out of the message.
 */
#include "lxlocation/platform/desktop/AesGcmBundleDecryptor.h"

#include <gtest/gtest.h>

#include "lxlocation/testing/BundleBuilder.h"

namespace lxlocation::desktop {
namespace {

using lxlocation::testing::BundleBuilder;

// Mixes lower and upper case, so both forms of hexadecimal digit are covered.
constexpr char kKey[] = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
constexpr char kOtherKey[] = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

TEST(AesGcmBundleDecryptorTest, OpensWithTheRightKeyOnly) {
  const std::string plain = "PK bundle bytes";
  const std::string sealed = BundleBuilder::seal(plain, kKey);
  ASSERT_EQ(sealed.size(), 12 + plain.size() + 16);
  AesGcmBundleDecryptor decryptor;
  std::string opened;
  EXPECT_FALSE(decryptor.decrypt(sealed, kKey, opened));
  EXPECT_EQ(opened, plain);

  struct Case {
    const char *what;
    std::string sealed;
    std::string key;
    std::int64_t code;
  };
  std::string flipped = sealed;
  // Index 14 is the third ciphertext byte, after the 12 of the nonce. Flipping one bit there
  // leaves the size valid, so only the tag check can catch it.
  flipped[14] = static_cast<char>(flipped[14] ^ 1);
  // The bundle is 12 + 15 + 16 = 43 bytes. Cut by 5 it still exceeds the 28-byte minimum and fails
  // on the tag, while 20 bytes fail on size alone. The last key has the right length and fails on
  // its final digit.
  const Case cases[] = {
      {"wrong key", sealed, kOtherKey, LXBundleErrorDecryptionFailed},
      {"cut file", sealed.substr(0, sealed.size() - 5), kKey, LXBundleErrorDecryptionFailed},
      {"shorter than nonce and tag", sealed.substr(0, 20), kKey, LXBundleErrorDecryptionFailed},
      {"changed byte", flipped, kKey, LXBundleErrorDecryptionFailed},
      {"key too short", sealed, std::string(kKey).substr(0, 62), LXBundleErrorInvalidKey},
      {"key not hexadecimal", sealed, std::string(63, '0') + "g", LXBundleErrorInvalidKey},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::string untouched = "untouched";
    const auto error = decryptor.decrypt(c.sealed, c.key, untouched);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kLXBundleErrorDomain);
    EXPECT_EQ(error->code, c.code);
    EXPECT_EQ(untouched, "untouched"); // never half a bundle
    EXPECT_EQ(error->localizedDescription().find(c.key), std::string::npos);
  }
}

} // namespace
} // namespace lxlocation::desktop
