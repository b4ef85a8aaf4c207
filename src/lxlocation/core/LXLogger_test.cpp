/*
 * Checks what reaches a log reader: the layout of a line, the place it names, and above all that
 * secret values are gone from it. Most tests create a LogCapture first, log through the static
 * logger, then search the captured text, so the capture has to be alive before the call under
 * test. The secrets are planted as recognisable markers, first in dictionaries built by hand and
 * finally in a real HTTP exchange with a loopback server, whose failure comes back as an LXError.
 */
#include "lxlocation/core/LXLogger.h"

#include <future>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/LoopbackServer.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

TEST(LXLoggerTest, WritesServiceMessageSourceAndDictionary) {
  const testing::LogCapture log;
  const Value details{{"floor", 3}};
  LXLogger::logForService("LXLocation", "Algorithm timer resumed.", 3, "/some/dir/LXManager.cpp", "resume",
                          42, &details);
  ASSERT_EQ(log.lines().size(), 1u);
  // Only the last component of the path is kept, so "/some/dir/LXManager.cpp" shows as
  // "LXManager.cpp"; the dictionary follows as compact JSON.
  EXPECT_EQ(log.lines()[0], R"([LXLocation] Algorithm timer resumed. (LXManager.cpp:42 resume) {"floor":3})");
}

// Whether anybody reads is process-wide state, so this holds only while the console is off and no
// other observer is left installed. The inner scope ends the capture's life, and the last check
// shows that it took its observer with it.
TEST(LXLoggerTest, WithNobodyReadingNothingIsEnabled) {
  EXPECT_FALSE(LXLogger::isEnabled(0));
  {
    const testing::LogCapture log;
    EXPECT_TRUE(LXLogger::isEnabled(3));
  }
  EXPECT_FALSE(LXLogger::isEnabled(0));
}

TEST(LXLoggerTest, RedactsSecretsAtAnyDepth) {
  const Value dictionary{{"decryptionKey", "00ff"},
                         {"nested", {{"mobileSdkKey", "sdk-secret"}, {"kept", 1}}},
                         {"list", {{{"hashedMACAddress", "ab:cd:ef"}}}},
                         {"body", {{"beacons", {1, 2}}}}};
  const Value redacted = LXLogger::redacted(dictionary);
  // A text counts its own bytes without quotes, so "00ff" gives 4. A dictionary counts its compact
  // JSON: {"beacons":[1,2]} gives 17, and the whole of it is replaced rather than searched for
  // secret members.
  EXPECT_EQ(redacted["decryptionKey"], "<redacted 4 bytes>");
  EXPECT_EQ(redacted["nested"]["mobileSdkKey"], "<redacted 10 bytes>");
  EXPECT_EQ(redacted["nested"]["kept"], 1);
  EXPECT_EQ(redacted["list"][0]["hashedMACAddress"], "<redacted 8 bytes>");
  EXPECT_EQ(redacted["body"], "<redacted 17 bytes>");
}

// As the managed manager logs a failed load: the error's user info as the log dictionary.
TEST(LXLoggerTest, AnErrorHoldingEverySecretKeyLogsNoneOfTheirValues) {
  // clang-format off
  const char *secretKeys[] = {
      "decryptionKey", "bundleKey", "bundleSecretKey", "key", "mobileSdkKey", "sdkKey", "sdkToken",
      "customerKey", "customerId", "mapKey", "apiKey", "token", "password", "secret", "hashedMACAddress",
      "macAddress", "kLXZephAPIHashedMACAddressKey", "body", "HTTPBody", "requestBody", "responseBody",
      "responseObject", "response", "data", "LXHTTPURLResponse", "LXHTTPResponseBody"};
  // clang-format on
  Value userInfo = {{NSLocalizedDescriptionKey, "The bundle could not be opened."}};
  // Every planted value starts with "value-of-", so a single substring check below covers all the
  // keys, including the nested one.
  for (const char *key : secretKeys) {
    userInfo[key] = std::string("value-of-") + key;
  }
  userInfo["nested"] = {{"bundleSecretKey", "value-of-nested"}};
  const LXError error("LXErrorDomain", 405, userInfo);
  const testing::LogCapture log;
  LXLOG("LXLocation", 0, "Error loading building ID 7 bundle:", &error.userInfo);
  const std::string line = log.lineWith("Error loading building ID 7 bundle:");
  // The harmless description must survive; without this check an empty line would pass the next
  // one.
  EXPECT_THAT(line, ::testing::HasSubstr("The bundle could not be opened."));
  EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("value-of-"))) << line;
}

// A default argument is evaluated where the call is made, so `caller` holds the place of whoever
// calls this function, not this line.
void logThroughAHelper(const LXLogCaller caller = LXLogCaller::current()) {
  LXLogger::logForService("LXLocation", "Logged through a helper.", 3, caller);
}

// The call shares a source line with `__LINE__`, and formatting is off there to keep it so; on
// separate lines the expected number would be one too small. "TestBody" is the name GoogleTest
// gives the function that holds a test's body.
TEST(LXLoggerTest, AHelperPassesItsCallersPlace) {
  const testing::LogCapture log;
  // clang-format off
  const int line = __LINE__; logThroughAHelper();
  // clang-format on
  EXPECT_THAT(log.lineWith("Logged through a helper."),
              ::testing::HasSubstr("(LXLogger_test.cpp:" + std::to_string(line) + " "));
  EXPECT_THAT(log.lineWith("Logged through a helper."), ::testing::HasSubstr("TestBody"));
}

// A lone \xE9 is "é" in Latin-1 but not valid UTF-8, and a plain JSON dump throws on it. The
// second one lies inside a secret body, so measuring a value to redact it must cope with such
// bytes too.
TEST(LXLoggerTest, BytesThatAreNotUtf8NeverLoseTheLine) {
  const testing::LogCapture log;
  const Value details{{"path", "/tmp/caf\xE9"}, {"nested", {{"body", {{"name", "caf\xE9"}}}}}};
  LXLOG("LXLocation", 0, "File not written", &details);
  EXPECT_THAT(log.lineWith("File not written"),
              ::testing::HasSubstr("{\"path\":\"/tmp/caf\xEF\xBF\xBD\",\"nested\""));
  EXPECT_EQ(readableDump(Value("caf\xE9")), "\"caf\xEF\xBF\xBD\"");
}

// The faults: an upload body and HTTP responses (through an error's user info, which callers log as the
// log dictionary or inside the message) reached the log.
TEST(LXLoggerTest, NoUploadBodyOrHttpResponseReachesTheLog) {
  testing::TestPlatform platform;
  platform.useRealHttp();
  testing::LoopbackServer server;
  server.route("POST", "/v1.0/beacons-last-heard", [](const testing::LoopbackServer::Request &) {
    return testing::LoopbackServer::Response{500, R"({"trace":"response-marker"})"};
  });
  // Capturing starts before the request, so lines the library writes while posting are searched as
  // well.
  const testing::LogCapture log;
  std::promise<LXError> done;
  LXAPIManager::sharedInstance().post(server.baseURL() + "/v1.0/beacons-last-heard",
                                      Value{{"beacons", {{{"uuid", "upload-marker"}}}}},
                                      [&](const std::optional<Value> &, const std::optional<LXError> &error) {
                                        // A missing error becomes a default LXError with code 0,
                                        // so the test fails at the code check instead of waiting
                                        // forever on the promise.
                                        done.set_value(error.value_or(LXError()));
                                      });
  const LXError error = done.get_future().get();
  EXPECT_EQ(error.code, 500);
  // As the library's callers log a failure: the user info as the dictionary, and as text in the message.
  LXLOG("LXLocation", 0, "lastHeard update failed: " + error.localizedDescription(), &error.userInfo);
  // Here the user info becomes part of the message text, not the dictionary, so it is redacted
  // before it is turned into text.
  LXLOG("LXLocation", 0, "Error loading building ID 7 bundle: " + LXLogger::redacted(error.userInfo).dump(),
        nullptr);
  const std::string text = log.all();
  // These two finds prove that the failure was logged and still names its request; the marker
  // checks after them would also pass on an empty log.
  EXPECT_NE(text.find("lastHeard update failed"), std::string::npos);
  EXPECT_NE(text.find("beacons-last-heard"), std::string::npos);
  EXPECT_EQ(text.find("upload-marker"), std::string::npos) << text;
  EXPECT_EQ(text.find("response-marker"), std::string::npos) << text;
}

} // namespace
} // namespace lxlocation
