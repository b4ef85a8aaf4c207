#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lxlocation/foundation/Value.h"

// Reading the members of bundle documents. Internal to the venue model.
namespace lxlocation::venue_json {

// A dictionary's member; nothing when the object is not a dictionary or the member is absent or null.
const Value *member(const Value *object, std::string_view key);

// Numbers, booleans and texts coerce as the phone reads a number object; nothing for a missing member,
// arrays and dictionaries.
bool isScalar(const Value &value);
std::optional<double> optionalDouble(const Value *value);
std::optional<std::int64_t> optionalInteger(const Value *value);
std::optional<std::string> optionalString(const Value *value);

} // namespace lxlocation::venue_json
