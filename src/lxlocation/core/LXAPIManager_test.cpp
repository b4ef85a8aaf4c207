/*
 * Sends requests through the real HTTP client to a local server and checks what arrives there and
 * what the completion gets back. The fixture's call turns the asynchronous request into a blocking
 * one, so each test reads as request, then answer. Further tests put a client with a short timeout
 * into the platform, run operations on a manually driven queue, and check the query builder
 * without any network.
 */
#include "lxlocation/core/LXAPIManager.h"

#include <future>

#include <gtest/gtest.h>

#include "lxlocation/core/LXAPIOperation.h"
#include "lxlocation/platform/HttpClient.h"
#include "lxlocation/testing/LoopbackServer.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

// Holds copies of the completion's two arguments, which are references and may not outlive the
// callback.
struct Answer {
  std::optional<Value> response;
  std::optional<LXError> error;
};
using testing::LoopbackServer;

class LXAPIManagerTest : public ::testing::Test {
protected:
  LXAPIManagerTest() { platform.useRealHttp(); }

  // Waits on a future that the completion fulfils, so the local promise can be captured by
  // reference. There is no time limit: a request whose completion never comes would hang the test.
  Answer call(const std::string &method, const std::string &url, const std::optional<Value> &parameters) {
    std::promise<Answer> done;
    auto answer = done.get_future();
    LXAPIManager::sharedInstance().request(
        method, url, parameters,
        [&done](const std::optional<Value> &response, const std::optional<LXError> &error) {
          done.set_value({response, error});
        });
    return answer.get();
  }

  testing::TestPlatform platform;
  LoopbackServer server;
};

TEST_F(LXAPIManagerTest, GetPutsParametersInTheQueryAndDecodesTheJsonAnswer) {
  server.route("GET", "/v1.1/coordinates", [](const LoopbackServer::Request &request) {
    return LoopbackServer::Response{200, Value{{"mac", request.query.find("macAddress")->second},
                                               {"venue", request.query.find("venueGuid")->second},
                                               {"floorId", 3}}
                                             .dump()};
  });
  // The space and the "&" would break the query if they were not encoded: a bare "&" would end
  // macAddress after "c3". The server echoes the value it decoded, so the comparison covers the
  // whole way there and back.
  const auto got = call("GET", server.baseURL() + "/v1.1/coordinates",
                        Value{{"macAddress", "a1:b2 c3&d"}, {"venueGuid", "G-1"}});
  ASSERT_FALSE(got.error) << got.error->localizedDescription();
  EXPECT_EQ((*got.response)["mac"], "a1:b2 c3&d");
  EXPECT_EQ((*got.response)["venue"], "G-1");
  EXPECT_EQ((*got.response)["floorId"], 3);
}

TEST_F(LXAPIManagerTest, PostSendsTheParametersAsAJsonBody) {
  server.route("POST", "/v1.1/client", [](const LoopbackServer::Request &request) {
    const auto body = Value::parse(request.body);
    return LoopbackServer::Response{
        200, Value{{"data", {{"hashedMACAddress", body["device"]["deviceId"]}}}}.dump()};
  });
  const auto got = call("POST", server.baseURL() + "/v1.1/client",
                        Value{{"schemaVersion", "1.0"}, {"device", {{"deviceId", "D-7"}}}});
  ASSERT_FALSE(got.error);
  // The server takes the id from device.deviceId in the request body and answers it under another
  // path, so "D-7" can only come back if the nested body arrived intact.
  EXPECT_EQ(*valueForKeyPath(*got.response, "data.hashedMACAddress"), "D-7");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].headers.find("Content-Type")->second, "application/json");
}

TEST_F(LXAPIManagerTest, StatusesOutsideTwoHundredAreErrorsWithThatCode) {
  for (const int status : {400, 404, 500}) {
    SCOPED_TRACE(status);
    server.route("GET", "/fail", [status](const LoopbackServer::Request &) {
      return LoopbackServer::Response{status, R"({"detail":"response-body-marker"})"};
    });
    // The marker in the body and the address in the query are planted here so that the checks
    // below can search the error's user info for them.
    const auto got = call("GET", server.baseURL() + "/fail", Value{{"macAddress", "secret-mac"}});
    ASSERT_TRUE(got.error);
    EXPECT_FALSE(got.response);
    EXPECT_EQ(got.error->domain, kLXAPIErrorDomain);
    EXPECT_EQ(got.error->code, status);
    const Value &response = got.error->userInfo[kLXHTTPResponseKey];
    EXPECT_EQ(response["statusCode"], status);
    EXPECT_EQ(response["URL"], server.baseURL() + "/fail");
    // The user info holds neither the answer's body nor the query.
    const std::string text = got.error->userInfo.dump();
    EXPECT_EQ(text.find("response-body-marker"), std::string::npos);
    EXPECT_EQ(text.find("secret-mac"), std::string::npos);
  }
}

TEST_F(LXAPIManagerTest, TransportFailuresKeepCodesThatAreNoHttpStatus) {
  // Nothing listens on this port, so the connection itself fails and the client's own error must
  // come through unchanged, not as an LXAPIErrorDomain error.
  const auto unreachable =
      call("GET", "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x", std::nullopt);
  ASSERT_TRUE(unreachable.error);
  EXPECT_EQ(unreachable.error->domain, kLXURLErrorDomain);
  EXPECT_EQ(unreachable.error->code, LXURLErrorCannotConnectToHost);

  // The status is 200, so the error can come only from the failed JSON parse.
  server.route("GET", "/html", [](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, "<html>", "text/html"};
  });
  const auto undecodable = call("GET", server.baseURL() + "/html", std::nullopt);
  ASSERT_TRUE(undecodable.error);
  EXPECT_EQ(undecodable.error->code, LXURLErrorCannotDecodeContentData);

  server.route("GET", "/empty", [](const LoopbackServer::Request &) {
    return LoopbackServer::Response{204, ""};
  });
  const auto empty = call("GET", server.baseURL() + "/empty", std::nullopt);
  ASSERT_FALSE(empty.error);
  // Dereferencing also relies on the answer being set: an empty body gives a JSON null, not a
  // missing answer.
  EXPECT_TRUE(empty.response->is_null());
}

TEST_F(LXAPIManagerTest, ATimeoutIsAnErrorCodeThatIsNoHttpStatus) {
  // A client with a short total time, so the test waits a fraction of a second.
  struct ShortTimeout : HttpClient {
    std::shared_ptr<HttpClient> inner;
    void send(HttpRequest request, Completion completion) override {
      // Overrides the total time of each request, in seconds, and leaves everything else to the
      // wrapped client.
      request.totalTimeout = 0.2;
      inner->send(std::move(request), std::move(completion));
    }
  };
  auto shortTimeout = std::make_shared<ShortTimeout>();
  shortTimeout->inner = platform.platform->http;
  // This must happen before the call, since the manager reads the platform's client at each
  // request. The original client was saved in inner first; otherwise the wrapper would forward to
  // itself.
  platform.platform->http = shortTimeout;
  // The answer is held back until release is called, so it cannot arrive before the 0.2 seconds
  // are over, however fast the machine. The release comes after the call has returned its error.
  server.routeHeld("GET", "/slow", LoopbackServer::Response{200, "{}"});
  const auto got = call("GET", server.baseURL() + "/slow", std::nullopt);
  server.release();
  ASSERT_TRUE(got.error);
  EXPECT_EQ(got.error->code, LXURLErrorTimedOut);
}

TEST_F(LXAPIManagerTest, AnOperationOnAQueueCallsExactlyOneBlock) {
  server.route("GET", "/ok", [](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, R"({"a":1})"};
  });
  server.route("GET", "/bad", [](const LoopbackServer::Request &) {
    return LoopbackServer::Response{404, "{}"};
  });
  for (const bool succeed : {true, false}) {
    SCOPED_TRACE(succeed);
    auto operation = std::make_shared<LXAPIOperation>();
    operation->setURL(server.baseURL() + (succeed ? "/ok" : "/bad"));
    std::promise<std::string> done;
    auto outcome = done.get_future();
    // Atomic because the blocks may run on a thread of the HTTP client while the test reads the
    // count on its own.
    std::atomic<int> calls{0};
    operation->setSuccessBlock([&](LXAPIOperation &, const Value &response) {
      ++calls;
      done.set_value("success " + response.dump());
    });
    operation->setFailureBlock([&](LXAPIOperation &, const LXError &error) {
      ++calls;
      done.set_value("failure " + std::to_string(error.code));
    });
    auto queue = platform.time.makeQueue("operations");
    LXAPIOperation::addToQueue(operation, *queue);
    EXPECT_FALSE(operation->isFinished()); // not before the queue runs
    platform.time.runUntilIdle();
    // Running the queue only starts the operation; get then waits for the block that the HTTP
    // result triggers.
    EXPECT_EQ(outcome.get(), succeed ? R"(success {"a":1})" : "failure 404");
    operation->start(); // a second start does nothing
    EXPECT_TRUE(operation->isFinished());
    // Checked after the second start, so a repeated request that had already called its block
    // would show up as a count of 2.
    EXPECT_EQ(calls.load(), 1);
  }
}

TEST(LXAPIManagerQueryTest, AppendsParametersInOrder) {
  // "b" stays ahead of "a" because the members keep the order in which they were written, not an
  // alphabetical one. The null "n" is dropped, and the space becomes %20, not "+".
  EXPECT_EQ(LXAPIManager::urlWithQuery("https://h/p", Value{{"b", 2}, {"a", "x y"}, {"n", nullptr}}),
            "https://h/p?b=2&a=x%20y");
  // The URL already has a query, so the parameter is joined with "&". A true value is written as
  // 1, not as the JSON word.
  EXPECT_EQ(LXAPIManager::urlWithQuery("https://h/p?k=1", Value{{"a", true}}), "https://h/p?k=1&a=1");
  EXPECT_EQ(LXAPIManager::urlWithQuery("https://h/p", Value::object()), "https://h/p");
}

} // namespace
} // namespace lxlocation
