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
  setDiagnosticStream(nullptr);
  diagnosticLine("nowhere");
  EXPECT_EQ(outer.str(), "after\n");
  setDiagnosticStream(original);
}

} // namespace
} // namespace algorithm::helpers
