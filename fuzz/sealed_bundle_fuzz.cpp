// Opening a sealed bundle. A failure never writes output, whatever the key and the bytes; a sealed
// text opens to what was sealed, and a change of any one bit of it is a failure.
#include <string>

#include "FuzzInput.h"
#include "lxlocation/platform/desktop/AesGcmBundleDecryptor.h"
#include "lxlocation/testing/BundleBuilder.h"

namespace {

constexpr char kKey[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr char kUntouched[] = "output before the call";

using wrenfuzz::require;

} // namespace

// The first byte chooses: even, the rest is a sealed text (under the fixed key, or under the next 64
// bytes as the key when the byte is 2 mod 4); odd, the rest is a plain text, after two bytes that name a
// bit: it is sealed, opened, and opened again with that bit of the sealed text flipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  lxlocation::desktop::AesGcmBundleDecryptor decryptor;
  const std::string input = wrenfuzz::text(data + 1, size - 1);
  if ((data[0] & 1) == 0) {
    const bool ownKey = (data[0] & 2) != 0 && input.size() >= 64;
    const std::string key = ownKey ? input.substr(0, 64) : kKey;
    std::string plain = kUntouched;
    if (decryptor.decrypt(ownKey ? input.substr(64) : input, key, plain)) {
      require(plain == kUntouched);
    }
    return 0;
  }
  if (input.size() < 2) {
    return 0;
  }
  const std::size_t bit = static_cast<unsigned char>(input[0]) * 256u + static_cast<unsigned char>(input[1]);
  const std::string text = input.substr(2);
  std::string sealed = lxlocation::testing::BundleBuilder::seal(text, kKey);
  std::string plain;
  require(!decryptor.decrypt(sealed, kKey, plain) && plain == text);
  const std::size_t at = bit % (sealed.size() * 8);
  sealed[at / 8] = static_cast<char>(sealed[at / 8] ^ (1 << (at % 8)));
  plain = kUntouched;
  require(decryptor.decrypt(sealed, kKey, plain).has_value() && plain == kUntouched);
  return 0;
}
