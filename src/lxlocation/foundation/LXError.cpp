/*
 * Builds errors whose user info is a dictionary, and derives their message from it.
 */
#include "lxlocation/foundation/LXError.h"

#include <utility>

namespace lxlocation {

LXError::LXError(std::string domain, std::int64_t code, Value userInfo)
    : domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {
  // The key lookup in localizedDescription relies on an object, so null, numbers and arrays become
  // {}. "this->" is needed because the plain name means the parameter, which has already been
  // moved from.
  if (!this->userInfo.is_object()) {
    this->userInfo = Value::object();
  }
}

LXError LXError::withDescription(std::string domain, std::int64_t code, const std::string &description) {
  Value userInfo = Value::object();
  userInfo[NSLocalizedDescriptionKey] = description;
  return LXError(std::move(domain), code, std::move(userInfo));
}

std::string LXError::localizedDescription() const {
  // A value that is not a string is treated like a missing one.
  if (const auto it = userInfo.find(NSLocalizedDescriptionKey); it != userInfo.end() && it->is_string()) {
    return it->get<std::string>();
  }
  return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

} // namespace lxlocation
