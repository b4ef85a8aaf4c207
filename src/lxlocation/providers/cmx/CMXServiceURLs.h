#pragma once

#include <optional>
#include <string>

namespace lxlocation {

// The addresses of the ZEPH registration and the CMX coordinates services: the https formats with the
// environment suffix, unless a host or a test has set its own (a plain http address is then its
// explicit choice). Process-wide and thread-safe; nullopt goes back to the format.
class CMXServiceURLs {
public:
  static std::string zephClientURL();
  static void setZEPHClientURL(std::optional<std::string> url);
  static std::string locationAPIURL();
  static void setLocationAPIURL(std::optional<std::string> url);
};

} // namespace lxlocation
