/*
 * Checks the text form of an engine error, first for a default-constructed one, which reads as OK,
 * then for one whose severity prints by name and whose code prints as a number.
 */
#include "wren/engine/AlgorithmError.h"

#include <gtest/gtest.h>

namespace algorithm {
namespace {

using namespace settings;

TEST(AlgorithmErrorTest, TextNamesSeverityCodeAndMessage) {
  EXPECT_EQ(AlgorithmError().toString(),
            "AlgorithmError:\n  severityLevel=[EST_OK]\n  errorCode=0\n  description='Everything is OK.'\n");
  const AlgorithmError guard(EST_ERROR, EC_NOT_SINGLE_THREADED);
  EXPECT_EQ(guard.getDescription(), "Wren must be single-threaded!");
  EXPECT_EQ(guard.toString(), "AlgorithmError:\n  severityLevel=[EST_ERROR]\n  errorCode=5\n"
                              "  description='Wren must be single-threaded!'\n");
}

} // namespace
} // namespace algorithm
