/*
 * Text helpers for URLs: one cuts a URL down to the part before its query or fragment, the other
 * escapes text byte by byte.
 */
#include "lxlocation/platform/HttpClient.h"

namespace lxlocation {

std::string urlWithoutQuery(const std::string &url) { return url.substr(0, url.find_first_of("?#")); }

std::string percentEncode(const std::string &text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and index outside kDigits.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      encoded.push_back(c);
    } else {
      // A slash, 0x2F, becomes "%2F".
      encoded.push_back('%');
      encoded.push_back(kDigits[byte >> 4]);
      encoded.push_back(kDigits[byte & 0x0F]);
    }
  }
  return encoded;
}

} // namespace lxlocation
