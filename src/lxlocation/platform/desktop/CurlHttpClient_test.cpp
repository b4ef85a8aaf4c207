/*
 * Drives the client with real sockets against loopback servers, checking that HTTP statuses come
 * back as responses and that transfer failures, size limits and refused encodings come back as
 * errors. Most tests use the fixture's `send`, which turns the callback into a blocking call;
 * those that crowd the workers call the client directly and watch a counter. Held routes keep a
 * request unanswered until the server is released, which lets a test decide when a worker is
 * stuck.
 */
#include "lxlocation/platform/desktop/CurlHttpClient.h"

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "lxlocation/foundation/Value.h"
#include "lxlocation/testing/LoopbackServer.h"

namespace lxlocation::desktop {
namespace {

using testing::LoopbackServer;

class CurlHttpClientTest : public ::testing::Test {
protected:
  HttpResult send(HttpRequest request) {
    // The callback may refer to this local promise because `get` below does not return before the
    // callback has set it.
    std::promise<HttpResult> done;
    auto answer = done.get_future();
    client.send(std::move(request), [&done](HttpResult result) { done.set_value(std::move(result)); });
    return answer.get();
  }

  // Declared before the client and so destroyed after it: the client's destructor waits for its
  // requests while the server still exists.
  LoopbackServer server;
  // Plain http is allowed, as the server speaks no TLS, and two workers per host are few enough
  // for a test to occupy them all.
  CurlHttpClient client{CurlHttpClient::Options{true, 2}};
};

TEST_F(CurlHttpClientTest, GetsAndPostsJson) {
  server.route("GET", "/v1.1/coordinates", [](const LoopbackServer::Request &request) {
    const auto mac = request.query.find("macAddress");
    return LoopbackServer::Response{200,
                                    Value{{"mac", mac == request.query.end() ? "" : mac->second}}.dump()};
  });
  server.route("POST", "/v1.1/client", [](const LoopbackServer::Request &request) {
    const auto body = Value::parse(request.body);
    return LoopbackServer::Response{201, Value{{"echo", body["schemaVersion"]}}.dump()};
  });
  // The escaped colon has to come out as "ab:cd", which shows that the URL reaches the server with
  // its query intact.
  const auto got = send({"GET", server.baseURL() + "/v1.1/coordinates?macAddress=ab%3Acd", {}, "", 10, 30});
  ASSERT_TRUE(got.response) << got.error->localizedDescription();
  EXPECT_EQ(got.response->statusCode, 200);
  EXPECT_EQ(Value::parse(got.response->body)["mac"], "ab:cd");

  const auto posted = send({"POST",
                            server.baseURL() + "/v1.1/client",
                            {{"Content-Type", "application/json"}},
                            Value{{"schemaVersion", "1.0"}}.dump(),
                            10,
                            30});
  ASSERT_TRUE(posted.response);
  EXPECT_EQ(posted.response->statusCode, 201);
  EXPECT_EQ(Value::parse(posted.response->body)["echo"], "1.0");
  // The server lists requests as they came, so index 0 is the GET and index 1 the POST.
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].headers.find("Content-Type")->second, "application/json");
}

TEST_F(CurlHttpClientTest, StatusesAboveTwoHundredAreResponsesWithTheirCode) {
  for (const int status : {400, 404, 500}) {
    // Each round sets the same route again with its own status, captured by value because the
    // handler runs later.
    server.route("GET", "/status", [status](const LoopbackServer::Request &) {
      return LoopbackServer::Response{status, "{}"};
    });
    const auto got = send({"GET", server.baseURL() + "/status", {}, "", 10, 30});
    ASSERT_TRUE(got.response);
    EXPECT_EQ(got.response->statusCode, status);
  }
}

TEST_F(CurlHttpClientTest, ATimeoutIsAnErrorThatIsNoHttpStatus) {
  server.routeHeld("GET", "/slow", LoopbackServer::Response{200, "{}"});
  // Only the 0.2 second limit can end this request, since the route gives no answer until the
  // release below.
  const auto got = send({"GET", server.baseURL() + "/slow", {}, "", 5, 0.2});
  // Released ahead of the checks, because a failed ASSERT leaves the test at once and would skip
  // it.
  server.release();
  ASSERT_TRUE(got.error);
  EXPECT_FALSE(got.response);
  EXPECT_EQ(got.error->domain, kLXURLErrorDomain);
  EXPECT_EQ(got.error->code, LXURLErrorTimedOut);
}

TEST_F(CurlHttpClientTest, AnUnreachableHostIsAnError) {
  // Nothing listens on this port, so the connection is refused and the time limits play no part.
  const auto got = send({"GET",
                         "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x?key=secret",
                         {},
                         "",
                         5,
                         5});
  ASSERT_TRUE(got.error);
  EXPECT_EQ(got.error->code, LXURLErrorCannotConnectToHost);
  // A negative code cannot be mistaken for an HTTP status.
  EXPECT_LT(got.error->code, 0);
  // The failing URL is kept without its query.
  EXPECT_EQ(got.error->userInfo["NSErrorFailingURLStringKey"].get<std::string>().find("secret"),
            std::string::npos);
}

// The peak resident memory of the process so far, in bytes.
std::size_t peakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in KiB. It is a high-water mark and does not fall when memory is
  // freed.
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

TEST_F(CurlHttpClientTest, BodiesStopAtTheirLimitAfterDecodingAndOnlyGzipIsDecoded) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string plain(1000, 'x');
  // The first two rows mark the exact edge: 1000 bytes against a limit of 1000 pass, against 999
  // they fail. The 64 MiB row is small on the wire, so it fails only if decoded bytes are counted.
  // In the last row the body is plain text, so the header alone must cause the refusal.
  const struct {
    const char *name;
    LoopbackServer::Response answer;
    std::size_t limit;
    bool acceptsGzip;
    std::int64_t code; // 0: the body arrives whole
    std::size_t bodySize;
  } cases[] = {
      {"plain, at the limit", {200, plain, "text/plain"}, 1000, true, 0, 1000},
      {"plain, one byte over", {200, plain, "text/plain"}, 999, true, LXURLErrorDataLengthExceedsMaximum, 0},
      {"gzip, within the limit", LoopbackServer::gzipBomb(kMiB), 2 * kMiB, true, 0, kMiB},
      {"gzip bomb past the default limit", LoopbackServer::gzipBomb(64 * kMiB), kDefaultMaxResponseBytes,
       true, LXURLErrorDataLengthExceedsMaximum, 0},
      {"gzip where none is accepted", LoopbackServer::gzipBomb(kMiB), 2 * kMiB, false,
       LXURLErrorCannotDecodeContentData, 0},
      {"an encoding never accepted",
       {200, plain, "text/plain", {{"Content-Encoding", "br"}}},
       2 * kMiB,
       true,
       LXURLErrorCannotDecodeContentData,
       0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    server.route("GET", "/answer", [answer = c.answer](const LoopbackServer::Request &) { return answer; });
    HttpRequest request{"GET", server.baseURL() + "/answer", {}, "", 10, 30};
    request.maxResponseBytes = c.limit;
    request.acceptsGzip = c.acceptsGzip;
    // As the peak only rises, the difference is what this case added beyond all earlier ones, and
    // 0 when it stayed below them.
    const std::size_t peakBefore = peakResidentBytes();
    const auto got = send(request);
    // The bomb's 64 MiB never came to be in memory, only what the limit let in.
    EXPECT_LT(peakResidentBytes() - peakBefore, 32 * kMiB);
    if (c.code == 0) {
      ASSERT_TRUE(got.response) << got.error->localizedDescription();
      EXPECT_EQ(got.response->body.size(), c.bodySize);
      continue;
    }
    ASSERT_TRUE(got.error);
    EXPECT_FALSE(got.response);
    EXPECT_EQ(got.error->domain, kLXURLErrorDomain);
    EXPECT_EQ(got.error->code, c.code);
  }
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // The first case accepts gzip, so its request must have offered it.
  EXPECT_EQ(requests[0].headers.find("Accept-Encoding")->second, "gzip");
}

TEST_F(CurlHttpClientTest, CompletionsThatThrowEndNothingAndTheWorkersServeOn) {
  server.route("GET", "/x", [](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, "{}"};
  });
  std::atomic<int> thrown{0};
  // More than the host's workers, so every one of them meets a throwing completion.
  for (int i = 0; i < 4; ++i) {
    client.send({"GET", server.baseURL() + "/x", {}, "", 10, 30}, [&thrown](HttpResult) {
      // Counted before the throw, so the loop below can see that all four completions ran.
      ++thrown;
      throw std::runtime_error("completion failed");
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls with a deadline, so that workers lost to an exception make the test fail instead of
  // hang.
  while (thrown.load() < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(thrown.load(), 4);
  // Had the exceptions ended the workers, nobody would be left to take this request.
  const auto got = send({"GET", server.baseURL() + "/x", {}, "", 10, 30});
  ASSERT_TRUE(got.response);
  EXPECT_EQ(got.response->statusCode, 200);
}

TEST_F(CurlHttpClientTest, AHostThatNeverAnswersHoldsUpNoOtherHost) {
  // A second server listens on another port, which makes it another origin with workers of its
  // own.
  LoopbackServer healthy;
  healthy.route("GET", "/bundle", [](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, "zip bytes", "application/octet-stream"};
  });
  server.routeHeld("GET", "/poll", LoopbackServer::Response{200, "{}"});
  // More unanswered requests than the client has workers per host.
  std::atomic<int> heldAnswers{0};
  // Two of these occupy both workers and the other two wait in the queue, so a fifth request to
  // the same origin would wait as well.
  for (int i = 0; i < 4; ++i) {
    client.send({"GET", server.baseURL() + "/poll", {}, "", 10, 30}, [&](HttpResult) { ++heldAnswers; });
  }
  const auto start = std::chrono::steady_clock::now();
  const auto got = send({"GET", healthy.baseURL() + "/bundle", {}, "", 10, 30});
  const auto waited = std::chrono::steady_clock::now() - start;
  // Checked before the release: the healthy host's answer came while all four held requests were
  // still open.
  EXPECT_EQ(heldAnswers.load(), 0);
  server.release();
  // Two seconds lie far below the 30 the held requests may take, so waiting behind one of them
  // would show.
  EXPECT_LT(waited, std::chrono::seconds(2));
  ASSERT_TRUE(got.response);
  EXPECT_EQ(got.response->body, "zip bytes");
}

// Calls the static `perform` directly, without a client or workers, to test the scheme rule alone.
TEST(CurlHttpClientSchemeTest, PlainHttpOnlyWhenAllowed) {
  LoopbackServer server;
  server.route("GET", "/x", [](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, "{}"};
  });
  const auto refused = CurlHttpClient::perform({"GET", server.baseURL() + "/x", {}, "", 5, 5}, false);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, LXURLErrorSecureConnectionFailed);
  // An empty list shows that the refusal came before anything was sent.
  EXPECT_TRUE(server.requests().empty());
  // Allowing plain http opens no other scheme: a local file is still refused.
  const auto other = CurlHttpClient::perform({"GET", "file:///etc/passwd", {}, "", 5, 5}, true);
  ASSERT_TRUE(other.error);
  EXPECT_EQ(other.error->code, LXURLErrorUnsupportedURL);
  const auto allowed = CurlHttpClient::perform({"GET", server.baseURL() + "/x", {}, "", 5, 5}, true);
  ASSERT_TRUE(allowed.response);
  EXPECT_EQ(allowed.response->statusCode, 200);
}

} // namespace
} // namespace lxlocation::desktop
