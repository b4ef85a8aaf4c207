/*
 * Checks that coordinates found in a node's description replace those of its location, while floor
 * and provider pass through unchanged.
 */
#include "wren/graph/LocationFromDescription.h"

#include <gtest/gtest.h>

namespace algorithm::graph {
namespace {

TEST(LocationFromDescription, ReadsCoordinatesFromTheDescriptionWords) {
  struct Case {
    const char *description;
    double latitude;
    double longitude;
  };
  // Nine characters are skipped for latitude and ten for longitude, whatever the separator is, so
  // "latitude=12.5north" leaves "12.5north" and reads as 12.5.
  const Case cases[] = {
      {"latitude=45.5 longitude=-73.25", 45.5, -73.25},
      {"door longitude:-73.5 here", 1.0, -73.5},
      {"latitude=10 latitude=20", 20.0, 2.0},
      {"latitude=abc", 0.0, 2.0},
      {"latitude=12.5north", 12.5, 2.0},
      // A word with nothing after it holds no number; the next word is not read as its value.
      {"latitude 45.0", 0.0, 2.0},
      {"longitude", 1.0, 0.0},
      {"latitude=", 0.0, 2.0},
      {"no coordinates here", 1.0, 2.0},
      {"", 1.0, 2.0},
      {"  latitude=3  ", 3.0, 2.0},
  };
  for (const Case &c : cases) {
    // Starting from 1 and 2 tells a coordinate that was left alone from one that was read as 0.
    IndoorLocation location(1.0, 2.0, 5, 1, settings::Corvo);
    const Node node(1, "n", c.description, location, "");
    const IndoorLocation read = locationFromDescription(node);
    EXPECT_EQ(read.latitude, c.latitude) << c.description;
    EXPECT_EQ(read.longitude, c.longitude) << c.description;
    EXPECT_EQ(read.floorId, 5) << c.description;
    EXPECT_EQ(read.provider, settings::Corvo) << c.description;
  }
}

} // namespace
} // namespace algorithm::graph
