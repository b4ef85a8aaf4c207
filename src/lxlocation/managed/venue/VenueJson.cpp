/*
 * Lookups that chain without checks in between: member() folds a wrong container, an absent key
 * and a JSON null into nullptr, and the optional readers turn nullptr into nullopt.
 */
#include "lxlocation/managed/venue/VenueJson.h"

namespace lxlocation::venue_json {

const Value *member(const Value *object, std::string_view key) {
  if (object == nullptr || !object->is_object()) {
    return nullptr;
  }
  const auto it = object->find(key);
  return it == object->end() || it->is_null() ? nullptr : &*it;
}

bool isScalar(const Value &value) { return value.is_number() || value.is_string() || value.is_boolean(); }

std::optional<double> optionalDouble(const Value *value) {
  if (value == nullptr || !isScalar(*value)) {
    return std::nullopt;
  }
  return doubleValue(*value);
}

std::optional<std::int64_t> optionalInteger(const Value *value) {
  if (value == nullptr || !isScalar(*value)) {
    return std::nullopt;
  }
  return integerValue(*value);
}

std::optional<std::string> optionalString(const Value *value) {
  // Needs no isScalar test, unlike the number readers: stringValue already returns an optional.
  return value == nullptr ? std::nullopt : stringValue(*value);
}

} // namespace lxlocation::venue_json
