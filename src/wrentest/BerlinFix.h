/*
 * Keeps one sample location in two matching forms: berlinFix() builds the record, kFixLog holds
 * its log text, and expectBerlinFix() checks a location against the same values field by field.
 * The numbers are repeated in all three, so a change to one has to be made in the others.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "wren/graph/IndoorLocation.h"

namespace wrentest {

// A fix record's location at a known instant, with its log text under TZ=Europe/Berlin.
// 2020-06-01 12:15:02.250 in Berlin.
inline constexpr double kSummerTime = 1591006502.25;
// Berlin is two hours ahead of UTC in June, so 1591006502.25, which is 10:15:02.250 UTC, reads
// 12:15:02.250 here.
inline constexpr const char *kSummerText = "2020-06-01 12:15:02.250";
inline const std::string kFixLog = std::string("[52.5200066,13.404954,3,1,0.9,2.8,3,") + kSummerText + "]";

inline algorithm::graph::IndoorLocation berlinFix() {
  algorithm::graph::IndoorLocation location(52.5200066, 13.404954, 3, 1, algorithm::settings::GPS);
  location.confidenceFactor = 0.9f;
  location.confidenceRadius = 2.8f;
  location.confidenceDistance = 3;
  location.timestamp = kSummerTime;
  return location;
}

inline void expectBerlinFix(const algorithm::graph::IndoorLocation &location) {
  EXPECT_DOUBLE_EQ(location.latitude, 52.5200066);
  EXPECT_DOUBLE_EQ(location.longitude, 13.404954);
  EXPECT_EQ(location.floorId, 3);
  EXPECT_EQ(location.floorLevel, 1);
  EXPECT_EQ(location.confidenceFactor, 0.9f);
  EXPECT_EQ(location.confidenceRadius, 2.8f);
  EXPECT_EQ(location.confidenceDistance, 3.0f);
  EXPECT_DOUBLE_EQ(location.timestamp, kSummerTime);
}

} // namespace wrentest
