#pragma once

#include <cstdint>
#include <string>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// The user-info key of an error's message.
inline constexpr char NSLocalizedDescriptionKey[] = "NSLocalizedDescription";

// An error as the SDK reports it: a domain, a code and a dictionary of details.
struct LXError {
  std::string domain;
  std::int64_t code = 0;
  Value userInfo = Value::object();

  LXError() = default;
  LXError(std::string domain, std::int64_t code, Value userInfo = Value::object());
  // An error whose user info holds only the message under NSLocalizedDescriptionKey.
  static LXError withDescription(std::string domain, std::int64_t code, const std::string &description);

  // The message under NSLocalizedDescriptionKey, or a generic text naming the domain and code.
  std::string localizedDescription() const;

  friend bool operator==(const LXError &, const LXError &) = default;
};

} // namespace lxlocation
