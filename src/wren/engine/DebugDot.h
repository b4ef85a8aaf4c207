#pragma once

#include <cstdint>
#include <string>

#include "wren/graph/IndoorLocation.h"

namespace algorithm {

// A display colour, each channel 0 to 255.
struct ColorValue {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  std::int32_t alpha = 0;
  std::string name;
};

// A location to show for debugging, with its colour; the location's description is the label.
struct DebugDot {
  graph::IndoorLocation location{settings::None};
  ColorValue color;

  DebugDot() { location.description.clear(); }
  DebugDot(const graph::IndoorLocation &where, const ColorValue &colour, const std::string &label)
      : location(where), color(colour) {
    location.description = label;
  }
};

} // namespace algorithm
