/*
 * Stores the reason in std::runtime_error, which makes what() return it, beside the name and user
 * info.
 */
#include "lxlocation/foundation/LXException.h"

#include <utility>

namespace lxlocation {

LXException::LXException(std::string name, const std::string &reason, Value userInfo)
    : std::runtime_error(reason), name_(std::move(name)), userInfo_(std::move(userInfo)) {}

} // namespace lxlocation
