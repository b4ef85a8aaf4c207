/*
 * Runs the manager over real HTTP against a loopback server that plays both the registration and
 * the coordinates service, while the test moves the clock by hand. The usual path is to set the
 * answers, create the manager with make(), start it, and call nextPoll() once per interval, then
 * compare the delegate's reports with the requests the server saw. Replies arrive in real time on
 * another thread, so settle() has to follow each step before anything is checked. When the server
 * holds its answers, pollWhileHeld() takes the place of nextPoll() until they are released.
 */
#include "lxlocation/providers/cmx/LXMSELocationManager.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "lxlocation/core/LXAPIManager.h"
#include "lxlocation/core/LXBundleManager.h"
#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/providers/cmx/CMXServiceURLs.h"
#include "lxlocation/providers/cmx/LXZEPH.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/BundleBuilder.h"
#include "lxlocation/testing/CountingHttpClient.h"
#include "lxlocation/testing/HostileInput.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/LoopbackServer.h"
#include "lxlocation/testing/RecordingLocationManagerDelegate.h"
#include "lxlocation/testing/TestPlatform.h"

namespace lxlocation {
namespace {

using testing::LoopbackServer;

constexpr char kHashedMAC[] = "hashed-mac-7f3a";
constexpr char kVenueGUID[] = "venue-guid-1";

// A CMX manager against a loopback ZEPH and location service, over real HTTP, in virtual time.
class LXMSELocationManagerTest : public ::testing::Test {
protected:
  LXMSELocationManagerTest() {
    platform.useRealHttp();
    // Wraps the client that useRealHttp has just installed, so that call has to come first; the
    // wrapper's count of open requests is what settle() relies on.
    http = std::make_shared<testing::CountingHttpClient>(platform.platform->http);
    platform.platform->http = http;
    // Single digits and an upper-case letter on purpose: the first test expects this to be sent as
    // 00:1a:0b:0c:0d:0e.
    platform.wifi->setBSSID("0:1A:b:c:d:e");
    // The instance is shared by the whole process, so registration state from an earlier test
    // would otherwise carry over.
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL(server.baseURL() + "/v1.1/client");
    CMXServiceURLs::setLocationAPIURL(server.baseURL() + "/v1.1/coordinates");
    registrationAnswers({{200, R"({"data":{"hashedMACAddress":"hashed-mac-7f3a"}})"}});
  }
  ~LXMSELocationManagerTest() override {
    // Stopping first keeps the settle below from racing with new polls. The process-wide URLs are
    // put back only after the last reply is in.
    if (manager) {
      manager->stopUpdatingLocation();
    }
    settle();
    LXZEPH::resetSharedInstance();
    CMXServiceURLs::setZEPHClientURL(std::nullopt);
    CMXServiceURLs::setLocationAPIURL(std::nullopt);
  }

  // The registration answers these, in turn (the last one stays).
  void registrationAnswers(std::vector<LoopbackServer::Response> answers) {
    answer("POST", "/v1.1/client", answers);
  }
  void coordinatesAnswers(std::vector<LoopbackServer::Response> answers) {
    answer("GET", "/v1.1/coordinates", answers);
  }
  void answer(const std::string &method, const std::string &path,
              std::vector<LoopbackServer::Response> answers) {
    // Shared by all copies of the handler and alive after this function returns; atomic because
    // requests need not be served on the test's thread.
    auto count = std::make_shared<std::atomic<std::size_t>>(0);
    server.route(method, path, [answers, count](const LoopbackServer::Request &) {
      const std::size_t index = (*count)++;
      // With two answers, requests 0, 1, 2 and 3 get answers 0, 1, 1 and 1. The list must hold at
      // least one answer, as size() - 1 would wrap round on an empty one.
      return answers[std::min(index, answers.size() - 1)];
    });
  }

  void make() {
    // The first registration goes out here, before the delegate is set; its failure is only
    // logged, so the delegate misses nothing.
    manager = LXMSELocationManager::initWithVenueGUID(kVenueGUID);
    manager->setDelegate(delegate);
    settle();
  }

  // Runs the main loop until no request is waiting for its answer and every answer has been handled.
  void settle() {
    if (!http->settle(platform.time)) {
      ADD_FAILURE() << "requests still waiting for their answer";
    }
  }
  // One poll interval later, with its answers in.
  void nextPoll() {
    platform.time.advance(LXMSELocationManagerDefaultUpdateInterval);
    settle();
  }

  std::size_t requests(const std::string &path) const {
    std::size_t count = 0;
    for (const auto &request : server.requests()) {
      // Adds 1 for a match and 0 otherwise. The count runs from the server's start, so tests with
      // several rounds compare differences.
      count += request.path == path;
    }
    return count;
  }
  // Polls on while the location service holds every request: the requests sent have time to reach
  // the server, where they wait.
  void pollWhileHeld(int polls) {
    for (int poll = 0; poll < polls; ++poll) {
      platform.time.advance(LXMSELocationManagerDefaultUpdateInterval);
      // A real sleep, because the clock moved above is virtual while the requests travel over real
      // sockets. settle() can't be used here: it would wait for answers the server is holding
      // back.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::size_t registrations() const { return requests("/v1.1/client"); }
  std::size_t coordinateRequests() const { return requests("/v1.1/coordinates"); }

  // Members are destroyed in reverse order, so the manager goes first and the server, the HTTP
  // client and the platform outlive it.
  testing::TestPlatform platform;
  LoopbackServer server;
  std::shared_ptr<testing::CountingHttpClient> http;
  std::shared_ptr<testing::RecordingLocationManagerDelegate> delegate =
      std::make_shared<testing::RecordingLocationManagerDelegate>();
  std::shared_ptr<LXMSELocationManager> manager;
};

TEST_F(LXMSELocationManagerTest, RegistersAtCreationAndPollsOnItsIntervalWithTheStoredAddress) {
  testing::LogCapture log;
  // Twelve decimals, compared exactly below, show that the coordinate loses no precision on the
  // way from the JSON text to the delegate.
  coordinatesAnswers({{200, R"({"location":{"latitude":40.123456789012,"longitude":-73.987654321098,
                                            "horizontalAccuracy":12.5},"floorId":3})"}});
  make();
  ASSERT_EQ(registrations(), 1u);
  const auto registration = Value::parse(server.requests()[0].body);
  EXPECT_EQ(registration["schemaVersion"], "1.0");
  EXPECT_EQ(registration["device"]["apBSSID"], "00:1a:0b:0c:0d:0e");
  EXPECT_EQ(registration["device"]["deviceId"], platform.device->uniqueGlobalDeviceIdentifier());
  EXPECT_EQ(registration["device"]["platformId"], "iOS");
  EXPECT_EQ(registration["app"]["venueGuid"], kVenueGUID);
  EXPECT_EQ(registration["app"]["clientId"], "com.example.test");
  EXPECT_EQ(*LXZEPH::storedHashedMACAddress(), kHashedMAC);

  manager->startUpdatingLocation();
  settle();
  EXPECT_EQ(coordinateRequests(), 1u);
  // The start polls once by itself, so four more intervals make five requests, and with an address
  // stored none of them registers again.
  for (int poll = 0; poll < 4; ++poll) {
    nextPoll();
  }
  EXPECT_EQ(coordinateRequests(), 5u);
  EXPECT_EQ(registrations(), 1u);

  // The address and the venue travel in the query, as the service expects them.
  const auto request = server.requests().back();
  EXPECT_EQ(request.query.find("macAddress")->second, kHashedMAC);
  EXPECT_EQ(request.query.find("venueGuid")->second, kVenueGUID);

  const auto reports = delegate->reports();
  ASSERT_EQ(reports.size(), 5u);
  for (const auto &report : reports) {
    ASSERT_TRUE(report.location);
    EXPECT_EQ(report.thread, std::this_thread::get_id()); // the main queue, not the HTTP thread
    EXPECT_EQ(report.location->coordinate().latitude, 40.123456789012);
    EXPECT_EQ(report.location->coordinate().longitude, -73.987654321098);
    EXPECT_EQ(report.location->horizontalAccuracy(), 12.5);
    // No floor mapping is set in this test, so the provider's floor 3 comes through unchanged.
    EXPECT_EQ(report.location->floorID(), 3);
  }
  // Compares pointers: the stored location is the very object the delegate received last.
  EXPECT_EQ(manager->location(), reports.back().location);
  // Never the hashed address in the log, whatever the level.
  EXPECT_EQ(log.all().find(kHashedMAC), std::string::npos) << log.all();
}

TEST_F(LXMSELocationManagerTest, RepliesWithAndWithoutALocationOrAValidCoordinate) {
  struct Case {
    const char *reply;
    bool fix;
    double latitude, longitude, accuracy;
    std::int64_t floor;
  };
  // Each row answers one poll, in order. Under the mapping of "3" to 105 set below, floor 3
  // becomes 105 and floor 4 stays; an absent accuracy becomes 9.0 and an absent floor counts as 0.
  // Latitude 95 and longitude -181 lie outside the ranges of 90 and 180 degrees. For rows that are
  // not a fix, the numbers are not compared.
  const std::vector<Case> cases = {
      {R"({"location":{"latitude":1.5,"longitude":2.5,"horizontalAccuracy":12.5},"floorId":3})", true, 1.5,
       2.5, 12.5, 105},
      {R"({"location":{"latitude":1.5,"longitude":2.5},"floorId":4})", true, 1.5, 2.5, 9.0, 4},
      {R"({"location":{"latitude":1.5,"longitude":2.5,"horizontalAccuracy":3}})", true, 1.5, 2.5, 3.0, 0},
      {R"({"floorId":3})", false, 0, 0, 0, 0},
      {R"({"location":null,"floorId":3})", false, 0, 0, 0, 0},
      {R"({"location":{"latitude":95,"longitude":2.5},"floorId":3})", false, 0, 0, 0, 0},
      {R"({"location":{"latitude":1.5,"longitude":-181},"floorId":3})", false, 0, 0, 0, 0},
      {R"([1,2])", false, 0, 0, 0, 0},
  };
  std::vector<LoopbackServer::Response> answers;
  for (const auto &c : cases) {
    answers.push_back({200, c.reply});
  }
  coordinatesAnswers(answers);
  std::vector<std::string> providerFloors;
  std::vector<std::thread::id> notifiedOn;
  std::mutex seen;
  const auto token = NotificationCenter::defaultCenter().addObserver(
      LXLocationDebugNotification, nullptr, [&](const Notification &notification) {
        std::lock_guard lock(seen);
        providerFloors.push_back(*notification.userInfoValue<std::string>(LXProviderFloorId));
        notifiedOn.push_back(std::this_thread::get_id());
      });
  make();
  manager->setFloorIDMapping(Value{{"3", 105}});
  manager->startUpdatingLocation();
  settle();
  // Begins at 1 because the start has already used the first answer.
  for (std::size_t poll = 1; poll < cases.size(); ++poll) {
    nextPoll();
  }
  // The observer refers to local variables, so it has to be removed before the test returns.
  NotificationCenter::defaultCenter().removeObserver(token);

  const auto reports = delegate->reports();
  ASSERT_EQ(reports.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].reply);
    EXPECT_EQ(reports[i].thread, std::this_thread::get_id());
    if (!cases[i].fix) {
      ASSERT_TRUE(reports[i].error);
      EXPECT_EQ(reports[i].error->domain, kLXLocationErrorDomain);
      EXPECT_EQ(reports[i].error->localizedDescription(), kLXLocationProviderErrorResponseParse);
      // An error report has no location to compare.
      continue;
    }
    ASSERT_TRUE(reports[i].location);
    EXPECT_EQ(reports[i].location->coordinate().latitude, cases[i].latitude);
    EXPECT_EQ(reports[i].location->coordinate().longitude, cases[i].longitude);
    EXPECT_EQ(reports[i].location->horizontalAccuracy(), cases[i].accuracy);
    EXPECT_EQ(reports[i].location->floorID(), cases[i].floor);
  }
  // The raw provider floor of each fix, on the main queue, even when the fix is mapped.
  EXPECT_EQ(providerFloors, (std::vector<std::string>{"3", "4", "0"}));
  for (const auto &thread : notifiedOn) {
    EXPECT_EQ(thread, std::this_thread::get_id());
  }
}

TEST_F(LXMSELocationManagerTest, ANotFoundAsksForOneNewRegistrationAndOtherFailuresOnlyReport) {
  for (const int status : {404, 500}) {
    SCOPED_TRACE(status);
    // The first poll gets the failure and later ones a fix, which shows whether polling survives
    // it.
    coordinatesAnswers({{status, "{}"}, {200, R"({"location":{"latitude":1,"longitude":2},"floorId":1})"}});
    // The server and the delegate serve both rounds, so the count is taken relative to this point
    // and the reports are cleared.
    const std::size_t registrationsBefore = registrations();
    delegate->clear();
    make();
    manager->startUpdatingLocation();
    settle();
    nextPoll();
    manager->stopUpdatingLocation();
    // The creation's registration, and one more after a 404.
    EXPECT_EQ(registrations() - registrationsBefore, status == 404 ? 2u : 1u);
    const auto reports = delegate->reports();
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_TRUE(reports[0].error);
    EXPECT_EQ(reports[0].error->code, status);
    EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(reports[1].location); // the poll goes on
  }
}

TEST_F(LXMSELocationManagerTest, WithoutAnAddressEveryPollReportsButRegistrationsBackOff) {
  // Registration keeps failing, so no address is ever stored in the first part of the test.
  registrationAnswers({{500, "{}"}});
  coordinatesAnswers({{200, R"({"location":{"latitude":1,"longitude":2},"floorId":1})"}});
  make();
  manager->startUpdatingLocation();
  settle();
  // Poll 0 stands for the creation and the start, which together happen before any time has
  // passed.
  std::vector<int> registeredAtPoll = {0};
  std::size_t seen = registrations();
  for (int poll = 1; poll <= 30; ++poll) {
    nextPoll();
    if (registrations() != seen) {
      seen = registrations();
      registeredAtPoll.push_back(poll);
    }
  }
  // 2 s, 4 s, 8 s, 16 s, 32 s apart: never more than one registration at a time.
  EXPECT_EQ(registeredAtPoll, (std::vector<int>{0, 1, 3, 7, 15}));
  const auto errors = delegate->errors();
  // One error from the poll at the start and one from each of the 30 that follow.
  ASSERT_EQ(errors.size(), 31u);
  EXPECT_EQ(errors[0].code, 400);
  EXPECT_EQ(errors[0].localizedDescription(), kLXLocationErrorBadRequest);
  EXPECT_EQ(coordinateRequests(), 0u);

  // A registration that brings an address ends the errors.
  registrationAnswers({{200, R"({"data":{"hashedMACAddress":"hashed-mac-7f3a"}})"}});
  // Poll 31 still finds no address but is the one whose registration goes out and succeeds; poll
  // 32 is then the first that can ask for a location.
  for (int poll = 31; poll <= 33; ++poll) {
    nextPoll();
  }
  ASSERT_TRUE(LXZEPH::storedHashedMACAddress());
  EXPECT_GT(coordinateRequests(), 0u);
  EXPECT_TRUE(delegate->reports().back().location);
}

TEST_F(LXMSELocationManagerTest, OnePollChainThroughStartsAndStopsTwice) {
  coordinatesAnswers({{200, R"({"location":{"latitude":1,"longitude":2},"floorId":1})"}});
  testing::LogCapture log;
  make();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Taken per round, since the server's list keeps growing; the second round shows that a
    // stopped manager can start again.
    const std::size_t before = coordinateRequests();
    manager->startUpdatingLocation();
    manager->startUpdatingLocation();
    settle();
    for (int poll = 0; poll < 5; ++poll) {
      nextPoll();
    }
    // One poll at the start and five intervals make six; the second start must add none.
    EXPECT_EQ(coordinateRequests() - before, 6u);
    // A second chain would find the first one's request under way and skip its poll.
    EXPECT_EQ(log.all().find("CMX poll skipped"), std::string::npos);
    manager->stopUpdatingLocation();
    manager->stopUpdatingLocation();
    // Five more intervals after the stop must change neither the requests nor the reports.
    const std::size_t reports = delegate->reports().size();
    for (int poll = 0; poll < 5; ++poll) {
      nextPoll();
    }
    EXPECT_EQ(coordinateRequests() - before, 6u);
    EXPECT_EQ(delegate->reports().size(), reports);
  }
  // A reply still on its way when the manager stops is not reported.
  const std::size_t reports = delegate->reports().size();
  manager->startUpdatingLocation();
  // The start sends its first request before returning, so this stop leaves a reply under way
  // whose chain number no longer matches.
  manager->stopUpdatingLocation();
  settle();
  EXPECT_EQ(delegate->reports().size(), reports);
}

TEST_F(LXMSELocationManagerTest, HostileAnswersReachTheDelegateAsErrorsAndPollingGoesOn) {
  using testing::HostileInput;
  // The expected codes belong to the URL error domain, not the location domain used for unusable
  // replies: these bodies are refused before a position is looked for, and the manager passes the
  // error on as it is.
  const struct {
    const char *name;
    LoopbackServer::Response answer;
    std::int64_t code;
  } cases[] = {
      {"nested too deep",
       {200, HostileInput::nestedArrays(HostileInput::kStackBreakingDepth)},
       LXURLErrorCannotDecodeContentData},
      {"location nested too deep",
       {200, HostileInput::dictionaryWithNestedArrays("location", HostileInput::kStackBreakingDepth)},
       LXURLErrorCannotDecodeContentData},
      {"gzip bomb", LoopbackServer::gzipBomb(std::size_t{64} << 20), LXURLErrorDataLengthExceedsMaximum},
  };
  std::vector<LoopbackServer::Response> answers;
  for (const auto &c : cases) {
    answers.push_back(c.answer);
  }
  // A good reply after the three bad ones proves that the chain is still polling.
  answers.push_back({200, R"({"location":{"latitude":1,"longitude":2},"floorId":1})"});
  coordinatesAnswers(answers);
  make();
  manager->startUpdatingLocation();
  settle();
  // The start has used answer 0, so three more polls fetch the remaining answers.
  for (std::size_t poll = 1; poll < answers.size(); ++poll) {
    nextPoll();
  }
  const auto reports = delegate->reports();
  ASSERT_EQ(reports.size(), answers.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_TRUE(reports[i].error);
    EXPECT_EQ(reports[i].error->domain, kLXURLErrorDomain);
    EXPECT_EQ(reports[i].error->code, cases[i].code);
  }
  EXPECT_TRUE(reports.back().location);
}

TEST_F(LXMSELocationManagerTest, APollWaitsForTheAnswerToThePreviousOne) {
  server.routeHeld("GET", "/v1.1/coordinates",
                   {200, R"({"location":{"latitude":1,"longitude":2},"floorId":1})"});
  make();
  manager->startUpdatingLocation();
  pollWhileHeld(10);
  // The poll at the start holds the only claim, so the ten that follow are skipped without sending
  // or reporting anything.
  EXPECT_EQ(coordinateRequests(), 1u);
  EXPECT_TRUE(delegate->reports().empty());
  // The answer comes; the next poll, on the chain's own interval, asks again.
  server.release();
  settle();
  ASSERT_EQ(delegate->reports().size(), 1u);
  EXPECT_TRUE(delegate->reports()[0].location);
  // The release alone sends nothing new: the second request waits for the chain's own timer.
  nextPoll();
  EXPECT_EQ(coordinateRequests(), 2u);
  EXPECT_EQ(delegate->reports().size(), 2u);
}

TEST_F(LXMSELocationManagerTest, ABundleFromAHealthyServerArrivesPromptlyWhileThePollsHang) {
  // A separate server, so the held coordinates route can't delay the bundle on the serving side
  // and only the client is put to the test.
  LoopbackServer bundles;
  const std::string zip = testing::BundleBuilder::zip({{"building.json", "{}"}});
  bundles.route("GET", "/bundle.zip", [zip](const LoopbackServer::Request &) {
    return LoopbackServer::Response{200, zip, "application/octet-stream"};
  });
  server.routeHeld("GET", "/v1.1/coordinates", {200, "{}"});
  make();
  manager->startUpdatingLocation();
  pollWhileHeld(10);
  std::promise<std::optional<LXError>> fetched;
  auto outcome = fetched.get_future();
  const auto start = std::chrono::steady_clock::now();
  LXBundleManager::sharedInstance().fetchBundleWithURL(
      bundles.baseURL() + "/bundle.zip", std::nullopt,
      [&fetched](const std::optional<std::string> &, const Value &, const std::optional<LXError> &error) {
        fetched.set_value(error);
      });
  // Blocks the test's thread, so the main loop does not run meanwhile and the completion has to
  // come on another thread. The five seconds are real time and turn a hang into a failure.
  const bool arrived = outcome.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  const auto waited = std::chrono::steady_clock::now() - start;
  // Released before the assertions, because a failing ASSERT returns at once and the fixture's
  // destructor would then settle with requests still held.
  server.release();
  ASSERT_TRUE(arrived);
  // get() would block without a result, so it comes only after the check that one arrived; an
  // empty optional means the fetch had no error.
  EXPECT_FALSE(outcome.get());
  EXPECT_LT(waited, std::chrono::seconds(2));
}

} // namespace
} // namespace lxlocation
