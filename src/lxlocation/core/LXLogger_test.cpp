/*
 * Tests the logger's line format, its enabled state and its redaction, then runs a failing upload
 * through the API manager to see what gets logged. A LogCapture acts as the reader in these cases,
 * and logging is enabled only while one is in scope. The redaction case calls the function
 * directly and needs no capture.
 */
#include "lxlocation/core/LXLogger.h"

#include <future>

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
  EXPECT_EQ(log.lines()[0], R"([LXLocation] Algorithm timer resumed. (LXManager.cpp:42 resume) {"floor":3})");
}

TEST(LXLoggerTest, WithNobodyReadingNothingIsEnabled) {
  // The logger's state is shared by the process, so this also relies on earlier tests leaving
  // neither the console nor an observer behind.
  EXPECT_FALSE(LXLogger::isEnabled(0));
  {
    const testing::LogCapture log;
    EXPECT_TRUE(LXLogger::isEnabled(3));
  }
  EXPECT_FALSE(LXLogger::isEnabled(0));
}

// Covers a secret at the top level, in a nested object and inside an array, plus an object stored
// under a secret key. "kept" shows that its neighbours survive.
TEST(LXLoggerTest, RedactsSecretsAtAnyDepth) {
  const Value dictionary{{"decryptionKey", "00ff"},
                         {"nested", {{"mobileSdkKey", "sdk-secret"}, {"kept", 1}}},
                         {"list", {{{"hashedMACAddress", "ab:cd:ef"}}}},
                         {"body", {{"beacons", {1, 2}}}}};
  const Value redacted = LXLogger::redacted(dictionary);
  EXPECT_EQ(redacted["decryptionKey"], "<redacted 4 bytes>");
  EXPECT_EQ(redacted["nested"]["mobileSdkKey"], "<redacted 10 bytes>");
  EXPECT_EQ(redacted["nested"]["kept"], 1);
  EXPECT_EQ(redacted["list"][0]["hashedMACAddress"], "<redacted 8 bytes>");
  EXPECT_EQ(redacted["body"], "<redacted 17 bytes>");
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
  // Capturing starts before the request, so lines logged during the post itself are checked too.
  const testing::LogCapture log;
  std::promise<LXError> done;
  LXAPIManager::sharedInstance().post(server.baseURL() + "/v1.0/beacons-last-heard",
                                      Value{{"beacons", {{{"uuid", "upload-marker"}}}}},
                                      [&](const std::optional<Value> &, const std::optional<LXError> &error) {
                                        // If the post succeeds there is no error, and the default
                                        // LXError with code 0 then fails the check for 500 instead
                                        // of leaving the future waiting.
                                        done.set_value(error.value_or(LXError()));
                                      });
  // Blocks until the completion has run, so the error is complete before it is logged.
  const LXError error = done.get_future().get();
  EXPECT_EQ(error.code, 500);
  // As the library's callers log a failure: the user info as the dictionary, and as text in the message.
  LXLOG("LXLocation", 0, "lastHeard update failed: " + error.localizedDescription(), &error.userInfo);
  LXLOG("LXLocation", 0, "Error loading building ID 7 bundle: " + LXLogger::redacted(error.userInfo).dump(),
        nullptr);
  const std::string text = log.all();
  // These two finds prove that the failure and its details were captured; without them an empty
  // log would pass the absence checks below.
  EXPECT_NE(text.find("lastHeard update failed"), std::string::npos);
  EXPECT_NE(text.find("beacons-last-heard"), std::string::npos);
  EXPECT_EQ(text.find("upload-marker"), std::string::npos) << text;
  EXPECT_EQ(text.find("response-marker"), std::string::npos) << text;
}

} // namespace
} // namespace lxlocation
