/*
 * Checks that a capture object takes the diagnostic text while it is in scope, that output then
 * returns to the outer stream, and that a null stream silences it.
 */
#include "wren/helpers/DiagnosticSink.h"

#include <gtest/gtest.h>

namespace algorithm::helpers {
namespace {

TEST(DiagnosticSink, CapturesRedirectsAndSilences) {
  std::ostringstream outer;
  std::ostream *original = setDiagnosticStream(&outer);
  {
    DiagnosticCapture capture;
    diagnosticLine("one");
    diagnosticWrite("two");
    EXPECT_EQ(capture.text(), "one\ntwo");
    capture.clear();
    EXPECT_EQ(capture.text(), "");
  }
  diagnosticLine("after");
  EXPECT_EQ(outer.str(), "after\n");
  EXPECT_TRUE(diagnosticEnabled());
  setDiagnosticStream(nullptr);
  EXPECT_FALSE(diagnosticEnabled());
  diagnosticLine("nowhere");
  EXPECT_EQ(outer.str(), "after\n");
  // Puts back the stream saved at the start, which may be null.
  setDiagnosticStream(original);
  EXPECT_EQ(diagnosticEnabled(), original != nullptr);
}

} // namespace
} // namespace algorithm::helpers
