#include "wren/graph/LocationFromDescription.h"

#include <string_view>

#include "wren/helpers/TextCursor.h"

namespace algorithm::graph {
namespace {

// The number after the word and its one separator character, within the token only.
double numberAfter(std::string_view token, std::size_t prefixLength) {
  return token.size() > prefixLength ? helpers::readDouble(token.substr(prefixLength)) : 0.0;
}

} // namespace

IndoorLocation locationFromDescription(const Node &node) {
  IndoorLocation location = node.getLocation();
  std::string_view cursor = node.getDescription();
  while (!cursor.empty()) {
    const std::string_view token = helpers::takeToken(cursor, " ");
    if (token.starts_with("latitude")) {
      location.latitude = numberAfter(token, 9);
    } else if (token.starts_with("longitude")) {
      location.longitude = numberAfter(token, 10);
    }
  }
  return location;
}

} // namespace algorithm::graph
