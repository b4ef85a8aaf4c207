/*
 * Checks how the listener turns engine answers into delegate calls and notifications, by calling
 * its callbacks directly instead of running the engine. The fixture builds a real bridge over a
 * synthetic venue, so a blue dot on a new floor takes the bridge's real fingerprint path. A
 * recording delegate and notification recorders keep what comes out, and the tests compare values,
 * order and the bridge argument. The tests' listener is a second one beside the listener the
 * bridge makes for its engine, so the last floor it has seen starts at -1 in each test. Set-up
 * must succeed before the delegate is attached.
 */
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmListener.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/managed/bridge/LXManagedPositionAlgorithmWrapper.h"
#include "lxlocation/public/LXIndoorLocation.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/testing/LogCapture.h"
#include "lxlocation/testing/SyntheticBundle.h"
#include "lxlocation/testing/TestPlatform.h"
#include "wren/engine/AlgorithmError.h"
#include "wren/graph/Edge.h"
#include "wren/graph/EstimatedEdgePosition.h"
#include "wren/graph/EstimatedEdgePositionList.h"
#include "wren/graph/Graph.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/graph/Node.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/settings/Settings.h"
#include "wrentest/SyntheticVenue.h"

namespace lxlocation {
namespace {

namespace fs = std::filesystem;
namespace engine = algorithm::settings;
using algorithm::graph::IndoorLocation;

// Remembers every call, with the bridge argument it came with.
class RecordingDelegate : public LXManagedPositionAlgorithmWrapperDelegate {
public:
  void wrapperDidUpdateLocation(LXManagedPositionAlgorithmWrapper *wrapper, const Value &location) override {
    locations.push_back(location);
    senders.push_back(wrapper);
  }
  void wrapperDidFailWithError(LXManagedPositionAlgorithmWrapper *wrapper, const LXError &error) override {
    errors.push_back(error);
    senders.push_back(wrapper);
  }
  // Like the beacon list and third-party calls, this one leaves the sender unrecorded, so a test
  // that counts senders must not expect an entry for it.
  void wrapperDidUpdateEstimatedRawLocation(LXManagedPositionAlgorithmWrapper *,
                                            const LXIndoorLocation &) override {
    calls.push_back("raw");
  }
  void wrapperDidUpdateEstimatedEdgeLocations(LXManagedPositionAlgorithmWrapper *wrapper,
                                              const Value &locations) override {
    edgeLocations.push_back(locations);
    senders.push_back(wrapper);
  }
  void wrapperDidUpdateBeaconList(LXManagedPositionAlgorithmWrapper *, const Value &) override {
    calls.push_back("beacons");
  }
  void wrapperDidUpdateUserHeadingAlignmentDestinationNode(LXManagedPositionAlgorithmWrapper *wrapper,
                                                           const Value &node, double heading) override {
    // The node is written as compact JSON and the heading with the six decimals of std::to_string,
    // so edge 121 at 90.5 reads "destination {"edgeID":121} 90.500000".
    calls.push_back("destination " + node.dump() + " " + std::to_string(heading));
    senders.push_back(wrapper);
  }
  void wrapperDidUpdateCompassHeading(LXManagedPositionAlgorithmWrapper *wrapper, double heading) override {
    calls.push_back("compass " + std::to_string(heading));
    senders.push_back(wrapper);
  }
  void wrapperDidUpdateThirdPartyLocationProvider(LXManagedPositionAlgorithmWrapper *,
                                                  const std::any &) override {
    calls.push_back("third party");
  }
  void wrapperDidStrayTooFarFromRoute(LXManagedPositionAlgorithmWrapper *wrapper) override {
    calls.push_back("stray");
    senders.push_back(wrapper);
  }
  void wrapperDidEnterBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *wrapper) override {
    calls.push_back("enter");
    senders.push_back(wrapper);
  }
  void wrapperDidExitBeaconCoverageArea(LXManagedPositionAlgorithmWrapper *wrapper) override {
    calls.push_back("exit");
    senders.push_back(wrapper);
  }

  std::vector<Value> locations;
  std::vector<LXError> errors;
  std::vector<Value> edgeLocations;
  // Calls without a list of their own, as text in order of arrival, so that one comparison checks
  // order, arguments and the absence of extra calls.
  std::vector<std::string> calls;
  // Shared by the recording methods of all kinds, in order of arrival. An entry is null where the
  // listener passes no bridge, which the tests expect for some calls and not for others.
  std::vector<LXManagedPositionAlgorithmWrapper *> senders;
};

// The notifications of one name posted while it lives.
class NotificationRecorder {
public:
  // The callback captures this, so the object must stay where it was built: copying is deleted and
  // the destructor removes the observer before the members go.
  explicit NotificationRecorder(const std::string &name)
      : token_(NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this](const Notification &notification) { seen.push_back(notification); })) {}
  ~NotificationRecorder() { NotificationCenter::defaultCenter().removeObserver(token_); }
  NotificationRecorder(const NotificationRecorder &) = delete;
  NotificationRecorder &operator=(const NotificationRecorder &) = delete;

  std::vector<Notification> seen;

private:
  // Declared after the vector, so the vector already exists when the observer is registered and a
  // notification can be appended from then on.
  NotificationCenter::Token token_;
};

// A dot on floor level 2. The factor 0.75 and the radius 4.5 are exact in binary, so they survive
// the step from float to double and can be compared with EXPECT_EQ. The timestamp needs a double:
// near 1.7 billion, neighbouring floats lie 128 apart.
IndoorLocation dotAt(double latitude, double longitude, std::int64_t floorId) {
  IndoorLocation location(latitude, longitude, floorId, 2, engine::Beryl);
  location.confidenceFactor = 0.75f;
  location.confidenceRadius = 4.5f;
  location.timestamp = 1700000123.25;
  return location;
}

// A bridge built over the synthetic venue with one fingerprint floor (202), its delegate and a
// listener of the bridge's own kind.
class ListenerTest : public ::testing::Test {
protected:
  ListenerTest() {
    // Silenced before set-up, since building the bridge already runs engine code. The earlier
    // stream is kept and put back by the destructor, because the setting outlives the fixture.
    previousSink_ = algorithm::helpers::setDiagnosticStream(nullptr);
    const fs::path directory = platform.files.path() / "bundle";
    testing::SyntheticBundle::write(algorithm::wrentest::SyntheticVenue(), directory, {202});
    LXError error;
    EXPECT_TRUE(bridge.setPoints((directory / "points.json").string(), "",
                                 (directory / "segments.json").string(), 202,
                                 testing::SyntheticBundle::unpack(directory), &error))
        << error.localizedDescription();
    // Attached after set-up, so engine answers during setPoints leave no entries and each test
    // starts with empty lists.
    bridge.setDelegate(delegate);
  }
  ~ListenerTest() override { algorithm::helpers::setDiagnosticStream(previousSink_); }

  testing::TestPlatform platform;
  // Member order matters here: the platform is built before the bridge and destroyed after it, and
  // the listener, which keeps a raw pointer to the bridge, comes later and so goes first.
  LXManagedPositionAlgorithmWrapper bridge;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  LXManagedPositionAlgorithmListener listener{&bridge};

private:
  std::ostream *previousSink_ = nullptr;
};

// The -1 matters to the blue dot tests: no real floor equals it, so the first dot with a floor
// counts as a new floor.
TEST_F(ListenerTest, AsksTheEngineForErrorsButNotLogStrings) {
  EXPECT_TRUE(listener.wantsErrors);
  EXPECT_FALSE(listener.wantsLogStrings);
  EXPECT_EQ(listener.lastBlueDot().floorId, -1);
}

struct BlueDotStep {
  IndoorLocation dot;
  bool passedOn;
  std::string logged; // a line that this dot logs; empty for none
};

// The steps share one listener and depend on their order, since each dot is judged against the
// last floor seen. Floor 202 is consumed on its first dot and passed on with the second. Floor 203
// does the same, although it has no reference to feed.
TEST_F(ListenerTest, BlueDotsOfANewFloorFeedItsReferenceAndAreConsumed) {
  // Latitudes and longitudes with more digits than a float holds.
  const double latitude = 52.510012345678;
  // Neighbouring floats near 52 lie about 0.000004 apart, so a coordinate that went through a
  // float anywhere on the way would fail the exact comparisons below.
  const double longitude = 13.390098765432;
  const BlueDotStep steps[] = {
      {dotAt(latitude, longitude, -1), false, ""},
      {dotAt(latitude, longitude, 202), false,
       "Fingerprint reference for floor ID 202 being fed to managed algorithm."},
      {dotAt(latitude, longitude, 202), true, ""},
      {dotAt(0.0, 0.0, 202), false, "Invalid coordinate returned from Managed algorithm."},
      {dotAt(91.0, longitude, 202), false, "Invalid coordinate returned from Managed algorithm."},
      {dotAt(latitude, longitude, -1), false, ""},
      {dotAt(latitude + 1e-4, longitude, 203), false,
       "No contents found for fingerprint reference with floor ID 203"},
      {dotAt(latitude + 2e-4, longitude, 203), true, ""},
  };
  for (const BlueDotStep &step : steps) {
    SCOPED_TRACE(step.dot.toStringLog());
    // Made anew for each step, so a line logged by an earlier step cannot satisfy this one.
    const testing::LogCapture log;
    const std::size_t before = delegate->locations.size();
    listener.onBluedotPositionUpdate(step.dot);
    EXPECT_EQ(delegate->locations.size(), before + (step.passedOn ? 1 : 0));
    // An empty text skips the check; it does not demand that the step logs nothing.
    if (!step.logged.empty()) {
      EXPECT_THAT(log.all(), ::testing::HasSubstr(step.logged));
    }
    if (step.passedOn) {
      const Value &location = delegate->locations.back();
      EXPECT_EQ(location.at("lat").get<double>(), step.dot.latitude);
      EXPECT_EQ(location.at("lon").get<double>(), step.dot.longitude);
      EXPECT_EQ(location.at("floorID"), step.dot.floorId);
      EXPECT_EQ(location.at("floorLevel"), 2);
      EXPECT_EQ(location.at("confidenceFactor").get<double>(), 0.75);
      EXPECT_EQ(location.at("confidenceRadius").get<double>(), 4.5);
      EXPECT_EQ(location.at("timestamp").get<double>(), 1700000123.25);
      EXPECT_EQ(listener.lastBlueDot().latitude, step.dot.latitude);
    }
  }
  // Still 202 after the dots on 203: with no reference for a floor, the bridge returns before it
  // writes the floor into the settings.
  EXPECT_EQ(bridge.algorithmSettings()->beryl.floorId, 202);
  // Two dots were passed on, one for each floor, and both arrive with a null bridge argument,
  // unlike errors, which carry the bridge.
  EXPECT_EQ(delegate->senders, (std::vector<LXManagedPositionAlgorithmWrapper *>{nullptr, nullptr}));
}

// Going back and forth makes each visit a floor change, so each one asks the bridge for that
// floor's reference. Floor 203 has no file and adds no read. The count covers set-up too, so a
// single read must serve set-up and both visits to 202.
TEST_F(ListenerTest, EachFloorsReferenceIsReadOnceUntilItsFileChanges) {
  const fs::path reference = platform.files.path() / "bundle" / "fingerprint_202.json";
  ASSERT_TRUE(fs::exists(reference));
  const auto visit = [this](std::int64_t floorId) {
    listener.onBluedotPositionUpdate(dotAt(52.51, 13.39, floorId));
  };
  visit(202);
  visit(203);
  visit(202);
  EXPECT_EQ(bridge.fingerprintFileReads(), 1);
  std::string text;
  {
    // The inner scope closes the input stream before the same file is truncated and written again.
    std::ifstream in(reference, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The same reference, one byte longer.
  std::ofstream(reference, std::ios::binary | std::ios::trunc) << text << ' ';
  // The writing stream was a temporary, closed at the end of its statement, so the new bytes are
  // on disk by now. The detour over 203 makes the next 202 a floor change again.
  visit(203);
  visit(202);
  EXPECT_EQ(bridge.fingerprintFileReads(), 2);
  EXPECT_EQ(bridge.algorithmSettings()->beryl.floorId, 202);
}

// Sends one error of each of five severities with the same code; the first three must leave no
// trace in the delegate.
TEST_F(ListenerTest, OnlyErrorsAndFatalErrorsReachTheDelegate) {
  for (const engine::ErrorSeverityType severity :
       {engine::EST_OK, engine::EST_INFO, engine::EST_WARNING, engine::EST_ERROR, engine::EST_FATAL}) {
    listener.onSendError(algorithm::AlgorithmError(severity, static_cast<engine::ErrorCodeType>(5)));
  }
  ASSERT_EQ(delegate->errors.size(), 2u);
  for (const LXError &error : delegate->errors) {
    EXPECT_EQ(error.domain, kAlgorithmErrorDomain);
    EXPECT_EQ(error.code, 5);
    // Both received errors are compared with the text of an EST_ERROR, so the description must
    // depend on the code and not on the severity.
    EXPECT_EQ(
        error.userInfo.at(kAlgorithmErrorMessageKey),
        algorithm::AlgorithmError(engine::EST_ERROR, static_cast<engine::ErrorCodeType>(5)).getDescription());
  }
  EXPECT_EQ(delegate->senders, (std::vector<LXManagedPositionAlgorithmWrapper *>{&bridge, &bridge}));
}

TEST_F(ListenerTest, CoverageDestinationStrayAndGreenDotsReachTheDelegate) {
  listener.onBeaconCoverageAreaStateChange(engine::BCA_ENTERED);
  listener.onBeaconCoverageAreaStateChange(engine::BCA_EXITED);
  // A state that is neither entered nor exited must cause no call, as must the log string and the
  // floor diagnostics with null lists further down.
  listener.onBeaconCoverageAreaStateChange(static_cast<engine::BeaconCoverageAreaStateType>(2));
  listener.onDestinationNodeChanged(121, 90.5);
  listener.onStrayedTooFarFromRoute();
  listener.onSendLogString("ignored");
  listener.onFloorDiagInfo(202, nullptr, nullptr);
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"enter", "exit", "destination {\"edgeID\":121} 90.500000", "stray"}));

  algorithm::graph::IndoorLocationList greens(10, 10.0);
  greens.push_back(dotAt(52.51, 13.39, 202));
  greens.push_back(dotAt(52.52, 13.38, 202));
  listener.onGreenDotPositionsUpdate(greens);
  // Both green dots travel in one delegate call, as one array.
  ASSERT_EQ(delegate->edgeLocations.size(), 1u);
  const Value &dots = delegate->edgeLocations.front();
  ASSERT_EQ(dots.size(), 2u);
  // The second element is the one worth checking: its edge ID and its index are both 1, its place
  // in the list, which the first element could not tell from a plain zero.
  EXPECT_EQ(dots[1].at("edge").at("edgeID"), 1);
  EXPECT_EQ(dots[1].at("index"), 1);
  EXPECT_EQ(dots[1].at("strikes"), 0);
  EXPECT_EQ(dots[1].at("locationOnEdge").at("lat").get<double>(), 52.52);
  EXPECT_EQ(dots[1].at("locationOnEdge").at("floorID"), 202);
  // In order of arrival: enter and exit with the bridge, destination and stray with null, then the
  // green dots with the bridge again.
  EXPECT_EQ(delegate->senders,
            (std::vector<LXManagedPositionAlgorithmWrapper *>{&bridge, &bridge, nullptr, nullptr, &bridge}));
}

// A cooked heading goes two ways, as a notification and as a delegate call. In both notifications
// the name also serves as the key of the value in the user info.
TEST_F(ListenerTest, CompassAndRawEstimateArePostedUnderTheirNames) {
  NotificationRecorder compass(kCookedCompassNotificationName);
  NotificationRecorder raw(kRawEstimateNotificationName);
  listener.onCompassUpdate(271.5);
  ASSERT_EQ(compass.seen.size(), 1u);
  EXPECT_EQ(compass.seen[0].object, nullptr);
  ASSERT_NE(compass.seen[0].userInfoValue<double>(kCookedCompassNotificationName), nullptr);
  EXPECT_EQ(*compass.seen[0].userInfoValue<double>(kCookedCompassNotificationName), 271.5);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"compass 271.500000"}));

  platform.time.advance(12.0);
  listener.onRawEstimatePositionUpdate(dotAt(52.510012345678, 13.39, 202));
  listener.onRawEstimatePositionUpdate(dotAt(200.0, 13.39, 202)); // not a valid coordinate: not posted
  ASSERT_EQ(raw.seen.size(), 1u);
  const auto *location = raw.seen[0].userInfoValue<LXIndoorLocation>(kRawEstimateNotificationName);
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->coordinate().latitude, 52.510012345678);
  EXPECT_EQ(location->floorID(), 202);
  EXPECT_EQ(location->horizontalAccuracy(), 4.5);
  // The posted location carries the platform's time of posting, not the dot's own timestamp of
  // 1700000123.25.
  EXPECT_EQ(secondsSince1970(location->timestamp()), platform.time.now());
}

TEST_F(ListenerTest, EdgePositionsAndRedDotsArePostedUnderTheirNames) {
  NotificationRecorder edges(kEdgePositionNotificationName);
  NotificationRecorder reds(kRedDotNotificationName);
  // The settings and the graph are declared before the positions, which hold pointers to them, and
  // so are destroyed after them.
  algorithm::settings::Settings settings;
  algorithm::graph::Graph graph(&settings);
  graph.addNode(1, "a", "", dotAt(52.51, 13.39, 202), "");
  graph.addNode(2, "b", "", dotAt(52.5101, 13.39, 202), "");
  graph.addEdge(77, 1, 2, 202);
  algorithm::graph::Edge *edge = graph.getAllEdges()[0];
  algorithm::EstimatedEdgePositionList positions;
  positions.push_back(std::make_unique<algorithm::graph::EstimatedEdgePosition>(
      edge, edge->startNode->getLocation(), &settings));
  // A count of 2 cannot be mistaken for the index 0 or for the 0 strikes that green dots report.
  positions[0]->strikes = 2;
  listener.onEstimatedEdgePositionsUpdate(&positions);
  ASSERT_EQ(edges.seen.size(), 1u);
  const Value *posted = edges.seen[0].userInfoValue<Value>(kEdgePositionNotificationName);
  ASSERT_NE(posted, nullptr);
  ASSERT_EQ(posted->size(), 1u);
  EXPECT_EQ(posted->at(0).at("edge").at("edgeID"), 77);
  EXPECT_EQ(posted->at(0).at("strikes"), 2);
  EXPECT_EQ(posted->at(0).at("index"), 0);
  // Compared with the position's own point rather than the node's literal, so the test holds
  // wherever the constructor puts it on the edge.
  EXPECT_EQ(posted->at(0).at("locationOnEdge").at("lat").get<double>(), positions[0]->here.latitude);
  EXPECT_EQ(posted->at(0).at("locationOnEdge").at("floorID"), 202);

  algorithm::graph::IndoorLocationList red(10, 10.0);
  IndoorLocation candidate = dotAt(52.5, 13.4, 201);
  candidate.description = "bucket 7";
  red.push_back(candidate);
  listener.onRedDotPositionsUpdate(red);
  ASSERT_EQ(reds.seen.size(), 1u);
  const Value *dots = reds.seen[0].userInfoValue<Value>(kRedDotNotificationName);
  ASSERT_NE(dots, nullptr);
  // Comparing the whole value also proves what is absent: a red dot has no edge and no strikes,
  // and its description becomes the label.
  EXPECT_EQ(*dots, Value::parse(R"([{"locationOnEdge": {"lat": 52.5, "lon": 13.4, "floorID": 201},
                                     "label": "bucket 7", "index": 0}])"));
}

TEST_F(ListenerTest, ColourDotsNameTheirProvidersSection) {
  // The names are those of the venue's sections, not the engine's providers: Mist goes out as
  // vbleConfig and Zir as senionConfig, the same pairing the bridge uses when it reads the venue.
  // Audit and None have no section and become "Unknown".
  const std::pair<engine::EstimatedLocationProviderType, std::string> cases[] = {
      {engine::CMX, "cmxConfig"},    {engine::Mist, "vbleConfig"}, {engine::Beryl, "berylConfig"},
      {engine::Zir, "senionConfig"}, {engine::GPS, "gpsConfig"},   {engine::Audit, "Unknown"},
      {engine::None, "Unknown"},
  };
  NotificationRecorder colours(kColorDotNotificationName);
  platform.time.advance(3.0);
  for (const auto &[provider, section] : cases) {
    SCOPED_TRACE(section);
    IndoorLocation where = dotAt(52.510012345678, 13.390098765432, 202);
    where.provider = provider;
    listener.onColorDotPositionUpdate(algorithm::DebugDot(where, {}, "dot"));
    const Notification &posted = colours.seen.back();
    EXPECT_EQ(posted.object, nullptr);
    ASSERT_NE(posted.userInfoValue<Value>("providerType"), nullptr);
    EXPECT_EQ(*posted.userInfoValue<Value>("providerType"), section);
    EXPECT_EQ(posted.userInfoValue<Value>("lat")->get<double>(), 52.510012345678);
    EXPECT_EQ(posted.userInfoValue<Value>("lon")->get<double>(), 13.390098765432);
    EXPECT_EQ(*posted.userInfoValue<Value>("floorID"), 202);
    // The time is the platform's clock, as with raw estimates, not the timestamp the dot came
    // with.
    EXPECT_EQ(posted.userInfoValue<Value>("timestamp")->get<double>(), platform.time.now());
  }
  // One notification per case, so the dots of unknown providers are posted as well.
  EXPECT_EQ(colours.seen.size(), std::size(cases));
}

TEST_F(ListenerTest, AReleasedDelegateIsSimplyGone) {
  // The recorder is out of reach from here on, so the test can only check that the calls return
  // and that the listener's own state moves on.
  delegate.reset();
  listener.onBluedotPositionUpdate(dotAt(52.51, 13.39, 202));
  // The second dot is needed: the first on a floor is consumed, so only this one gets as far as
  // the delegate.
  listener.onBluedotPositionUpdate(dotAt(52.51, 13.39, 202));
  listener.onSendError(algorithm::AlgorithmError(engine::EST_FATAL, static_cast<engine::ErrorCodeType>(1)));
  listener.onBeaconCoverageAreaStateChange(engine::BCA_ENTERED);
  EXPECT_EQ(listener.lastBlueDot().floorId, 202);
}

} // namespace
} // namespace lxlocation
