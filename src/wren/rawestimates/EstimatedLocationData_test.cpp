/*
 * Checks the tagged answer type: which payload assignment, copy construction and clearing touch,
 * and which getter each kind permits. Two helpers build a location answer's content and an audit
 * answer, and tests mark locations by their description text to see which one ended up where.
 * Tables run the same steps over the kinds, including RER_UNKNOWN, which has no payload.
 */
#include "wren/rawestimates/EstimatedLocationData.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "wren/helpers/Clock.h"

namespace algorithm {
namespace {

using settings::BAS_TRUST_BEACONS;
using settings::RER_AUDIT_DATA;
using settings::RER_LOCATION;
using settings::RER_UNKNOWN;

// The coordinates are the same for each call; the description is what tells two locations apart.
graph::IndoorLocation somewhere(const std::string &description) {
  graph::IndoorLocation location(48.1, 11.5, 4, 1, settings::Mist);
  location.description = description;
  return location;
}

// Its location stays the default empty one unless a test sets it.
EstimatedLocationData auditAnswer(std::int64_t floorId, settings::BeaconAuditStateType state) {
  EstimatedLocationData answer;
  answer.returnType = RER_AUDIT_DATA;
  answer.floorId = floorId;
  answer.auditState = state;
  return answer;
}

class EstimatedLocationDataTest : public ::testing::Test {
protected:
  helpers::VirtualClock clock{500.0};
};

TEST_F(EstimatedLocationDataTest, DefaultIsAnEmptyLocationAnswer) {
  const EstimatedLocationData answer;
  EXPECT_EQ(answer.returnType, RER_LOCATION);
  EXPECT_EQ(answer.location.provider, settings::None);
  // The default location carries the same description that clear() leaves behind.
  EXPECT_EQ(answer.location.description, "cleared");
  EXPECT_FALSE(answer.location.isValid());
  EXPECT_EQ(answer.floorId, -1);
  EXPECT_EQ(answer.auditState, settings::BAS_UNKNOWN);

  const EstimatedLocationData fix(somewhere("fix"));
  EXPECT_EQ(fix.returnType, RER_LOCATION);
  EXPECT_EQ(fix.getLocation().description, "fix");
}

TEST_F(EstimatedLocationDataTest, AssignmentCopiesOnlyThePayloadOfItsKind) {
  // The last three fields are what the target must hold after the assignment, not what the source
  // holds.
  struct Case {
    const char *name;
    EstimatedLocationData source;
    std::string location;
    std::int64_t floorId;
    settings::BeaconAuditStateType state;
  };
  // Carries a location and a floor that differ from the target's, so a payload copied by mistake
  // would show up.
  EstimatedLocationData unknownKind(somewhere("ignored"));
  unknownKind.returnType = RER_UNKNOWN;
  unknownKind.floorId = 9;
  const Case cases[] = {
      {"audit into location", auditAnswer(12, BAS_TRUST_BEACONS), "old", 12, BAS_TRUST_BEACONS},
      {"location into location", EstimatedLocationData(somewhere("new")), "new", 3, settings::BAS_INIT},
      {"unknown kind", unknownKind, "old", 3, settings::BAS_INIT},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh target with "old", 3 and BAS_INIT; any of these seen
    // afterwards means that field was left alone.
    EstimatedLocationData target(somewhere("old"));
    target.floorId = 3;
    target.auditState = settings::BAS_INIT;
    target = c.source;
    EXPECT_EQ(target.returnType, c.source.returnType) << c.name;
    EXPECT_EQ(target.location.description, c.location) << c.name;
    EXPECT_EQ(target.floorId, c.floorId) << c.name;
    EXPECT_EQ(target.auditState, c.state) << c.name;
  }
}

// Answers usually arrive as temporaries straight from a query; a move must not carry the other payload.
TEST_F(EstimatedLocationDataTest, AssignmentFromATemporaryCopiesOnlyThePayloadOfItsKind) {
  EstimatedLocationData target(somewhere("old"));
  target = auditAnswer(12, BAS_TRUST_BEACONS);
  EXPECT_TRUE(target.isAuditData());
  EXPECT_EQ(target.location.description, "old");
  EXPECT_EQ(target.floorId, 12);

  EstimatedLocationData fix(somewhere("new"));
  // 99 must not arrive in the target: the source is a location answer, so the 12 from the earlier
  // audit assignment stays, even with std::move.
  fix.floorId = 99;
  target = std::move(fix);
  EXPECT_TRUE(target.isIndoorLocationData());
  EXPECT_EQ(target.location.description, "new");
  EXPECT_EQ(target.floorId, 12);
}

TEST_F(EstimatedLocationDataTest, CopyConstructionCopiesEverything) {
  // An audit answer that also has a location. Copy construction takes both, unlike assignment,
  // which would leave the location out.
  EstimatedLocationData source = auditAnswer(5, BAS_TRUST_BEACONS);
  source.location = somewhere("carried");
  const EstimatedLocationData copy(source);
  EXPECT_EQ(copy.returnType, RER_AUDIT_DATA);
  EXPECT_EQ(copy.location.description, "carried");
  EXPECT_EQ(copy.floorId, 5);
}

TEST_F(EstimatedLocationDataTest, ClearMakesAnEmptyLocationAnswer) {
  EstimatedLocationData answer = auditAnswer(5, BAS_TRUST_BEACONS);
  // Gives the answer a location to lose, so the test shows that clear() changes the payload as
  // well as the tag.
  answer.location = somewhere("stale");
  answer.clear();
  EXPECT_TRUE(answer.isIndoorLocationData());
  EXPECT_EQ(answer.location.provider, settings::None);
  EXPECT_EQ(answer.location.description, "cleared");
  EXPECT_FALSE(answer.location.isValid());
}

// The engine relies on these checks in every build type, release builds included.
TEST_F(EstimatedLocationDataTest, AskingForTheWrongKindThrows) {
  using Getter = std::function<void(const EstimatedLocationData &)>;
  // Wrapping the getters in one function type lets a single table hold calls with different return
  // types. The cast to void drops the unused result.
  const Getter location = [](const EstimatedLocationData &a) { (void)a.getLocation(); };
  const Getter floor = [](const EstimatedLocationData &a) { (void)a.getFloorId(); };
  const Getter state = [](const EstimatedLocationData &a) { (void)a.getAuditState(); };
  EstimatedLocationData unknownKind;
  unknownKind.returnType = RER_UNKNOWN;
  struct Case {
    const char *name;
    EstimatedLocationData answer;
    Getter get;
    bool throws;
  };
  // Each getter is tried on the kind it belongs to and on a wrong one; the unknown kind must be
  // refused as well, since it has no payload.
  const Case cases[] = {
      {"location of a location", EstimatedLocationData(somewhere("x")), location, false},
      {"location of audit data", auditAnswer(2, BAS_TRUST_BEACONS), location, true},
      {"floor of audit data", auditAnswer(2, BAS_TRUST_BEACONS), floor, false},
      {"state of audit data", auditAnswer(2, BAS_TRUST_BEACONS), state, false},
      {"floor of a location", EstimatedLocationData(somewhere("x")), floor, true},
      {"state of a location", EstimatedLocationData(somewhere("x")), state, true},
      {"location of an unknown kind", unknownKind, location, true},
      {"floor of an unknown kind", unknownKind, floor, true},
  };
  for (const Case &c : cases) {
    if (c.throws) {
      EXPECT_THROW(c.get(c.answer), std::logic_error) << c.name;
    } else {
      EXPECT_NO_THROW(c.get(c.answer)) << c.name;
    }
  }
}

TEST_F(EstimatedLocationDataTest, WrongKindMessageNamesTheKindHeld) {
  // A plain try block instead of EXPECT_THROW, because the text of the exception is checked too.
  try {
    (void)auditAnswer(2, BAS_TRUST_BEACONS).getLocation();
    // Reached only when the getter does not throw; FAIL records the failure and leaves the test.
    FAIL() << "no exception";
  } catch (const std::logic_error &error) {
    EXPECT_NE(std::string(error.what()).find("[RER_AUDIT_DATA]"), std::string::npos) << error.what();
  }
  // The getters of the right kind must also hand back the values, not merely refrain from
  // throwing.
  EXPECT_EQ(auditAnswer(2, BAS_TRUST_BEACONS).getFloorId(), 2);
  EXPECT_EQ(auditAnswer(2, BAS_TRUST_BEACONS).getAuditState(), BAS_TRUST_BEACONS);
}

} // namespace
} // namespace algorithm
