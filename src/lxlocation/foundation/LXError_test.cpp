/*
 * Checks how LXError stores and describes its details, and that LXException can be caught as a
 * standard exception without losing its own. The errors are built directly or through
 * withDescription and then read back.
 */
#include "lxlocation/foundation/LXError.h"

#include <gtest/gtest.h>

#include "lxlocation/foundation/LXException.h"

namespace lxlocation {
namespace {

TEST(LXErrorTest, CarriesItsMessageUnderTheDescriptionKey) {
  const LXError error = LXError::withDescription("LXErrorDomain", 405, "The passed parameter is invalid.");
  EXPECT_EQ(error.domain, "LXErrorDomain");
  EXPECT_EQ(error.code, 405);
  EXPECT_EQ(error.userInfo[NSLocalizedDescriptionKey], "The passed parameter is invalid.");
  EXPECT_EQ(error.localizedDescription(), "The passed parameter is invalid.");
}

// A "message" key does not count as the description: only NSLocalizedDescriptionKey does, so the
// generic text is used and the details stay readable.
TEST(LXErrorTest, WithoutAMessageDescribesDomainAndCode) {
  const LXError error("Algorithm Error", 7, Value{{"message", "engine text"}});
  EXPECT_EQ(error.localizedDescription(), "The operation couldn't be completed. (Algorithm Error error 7.)");
  EXPECT_EQ(error.userInfo["message"], "engine text");
}

TEST(LXErrorTest, UserInfoIsAlwaysADictionary) {
  EXPECT_TRUE(LXError("d", 1, Value(3)).userInfo.is_object());
  EXPECT_TRUE(LXError().userInfo.is_object());
}

TEST(LXExceptionTest, IsARuntimeErrorWithNameReasonAndUserInfo) {
  // Catching by reference keeps the full object, so dynamic_cast can reach the name and user info;
  // a catch by value would slice them off.
  try {
    throw LXException("kLXLocationException", "bad coordinate", Value{{"k", 1}});
  } catch (const std::runtime_error &caught) {
    const auto *exception = dynamic_cast<const LXException *>(&caught);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->name(), "kLXLocationException");
    EXPECT_EQ(exception->reason(), "bad coordinate");
    EXPECT_STREQ(caught.what(), "bad coordinate");
    EXPECT_EQ(exception->userInfo()["k"], 1);
  }
}

} // namespace
} // namespace lxlocation
