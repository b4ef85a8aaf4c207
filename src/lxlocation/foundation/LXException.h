#pragma once

#include <stdexcept>
#include <string>

#include "lxlocation/foundation/Value.h"

namespace lxlocation {

// An exception with a name ("kLXLocationException", "FileNotFoundException", ...), a reason (what())
// and a user-info dictionary.
class LXException : public std::runtime_error {
public:
  LXException(std::string name, const std::string &reason, Value userInfo = Value::object());

  const std::string &name() const { return name_; }
  std::string reason() const { return what(); }
  const Value &userInfo() const { return userInfo_; }

private:
  std::string name_;
  Value userInfo_;
};

} // namespace lxlocation
