/*
 * Checks the bounded list of estimates: its size and age limits, unique and bulk insertion, centre
 * and spread, the confidence score and its printed reasons, and item access. Helpers build
 * locations a given number of metres north of one origin, so expected distances can be read off
 * the arguments. The fixture's virtual clock stands still unless a test moves it, and descriptions
 * serve as names that show which items survived and in what order.
 */
#include "wren/graph/IndoorLocationList.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wren/graph/Geometry.h"
#include "wren/graph/IndoorLocationListCollection.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::graph {
namespace {

using settings::None;

// Start of virtual time in seconds; tests subtract from it to make items older.
constexpr double kStart = 1000.0;
constexpr double kLat = 52.5;
constexpr double kLon = 13.4;

// A valid location `north` metres north of the test origin, stamped now.
IndoorLocation place(double north, const std::string &description = "", float factor = 1.0f) {
  IndoorLocation location(kLat, kLon, 7, 2, None);
  location.confidenceFactor = factor;
  location.description = description;
  // Zero metres skips the move, so the origin keeps its exact coordinates.
  return north == 0 ? location : helpers::moveADistanceWithDirection(location, 0, north);
}

IndoorLocation invalid(const std::string &description = "") {
  IndoorLocation location = place(0, description);
  // The coordinates stay those of the origin; the negative factor alone makes the location
  // invalid.
  location.confidenceFactor = -1;
  return location;
}

std::vector<std::string> descriptions(const IndoorLocationList &list) {
  std::vector<std::string> result;
  for (const IndoorLocation &item : list) {
    result.push_back(item.description);
  }
  return result;
}

class IndoorLocationListTest : public ::testing::Test {
protected:
  helpers::VirtualClock clock{kStart};
  helpers::DiagnosticCapture output;
};

TEST_F(IndoorLocationListTest, SizeLimitDropsTheOldest) {
  IndoorLocationList list(3, 0);
  for (const char *name : {"A", "B", "C", "D"}) {
    // A to D lie 0 to 3 m north. The fourth push exceeds the limit of three and drops A.
    list.push_back(place(std::string(name)[0] - 'A', name));
  }
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"B", "C", "D"}));
}

TEST_F(IndoorLocationListTest, GroupAgeKeepsAnItemExactlyAtTheLimit) {
  struct Case {
    double age;
    bool kept;
  };
  for (const Case &c : {Case{0.0, true}, Case{2.0, true}, Case{2.1, false}, Case{50.0, false}}) {
    IndoorLocationList list(0, 2.0);
    IndoorLocation item = place(0);
    // Set before the push, because the push itself applies the age limit: an age of 2.0 stays and
    // 2.1 is gone at once.
    item.timestamp = kStart - c.age;
    list.push_back(item);
    EXPECT_EQ(list.size(), c.kept ? 1u : 0u) << "age " << c.age;
  }
}

TEST_F(IndoorLocationListTest, AgeLimitStopsAtTheFirstYoungItem) {
  IndoorLocationList list(0, 2.0);
  list.push_back(place(0, "young"));
  IndoorLocation old = place(1, "old");
  // Ten seconds old, yet it survives: expiry works from the front and stops at "young", which is
  // within its limit.
  old.timestamp = kStart - 10;
  list.push_back(old);
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"young", "old"}));

  // At 2.5 s the front item expires too and no longer shields the one behind it.
  clock.advance(2.5);
  list.applyLimitsByAge();
  EXPECT_TRUE(list.empty());
}

TEST_F(IndoorLocationListTest, AgeLimitTypeChoosesBetweenListAndItemLimits) {
  // The first item is stamped with a long limit, the second with a short one.
  struct Case {
    settings::AgeLimitType type;
    std::vector<std::string> left;
  };
  for (const Case &c : {Case{settings::ALT_GROUP, {}}, Case{settings::ALT_INDIVIDUAL, {"long", "short"}}}) {
    // The previous case moved the clock by four seconds.
    clock.set(kStart);
    IndoorLocationList list(0, 10.0);
    list.ageLimitType = c.type;
    list.push_back(place(0, "long"));
    // Affects later pushes only: the first item keeps the limit of 10 s it was stamped with.
    list.maxAge = 2.0;
    clock.advance(1);
    list.push_back(place(1, "short"));
    EXPECT_EQ(list.at(0).ageLimit, 10.0);
    EXPECT_EQ(list.at(1).ageLimit, 2.0);

    // The items are now 4 s and 3 s old. The group type measures both against the list's current 2
    // s and drops both; the individual type finds 4 s within the first item's own 10 s.
    clock.advance(3);
    list.applyLimitsByAge();
    // Individually the young-enough first item stops the pass, so the expired second one stays.
    EXPECT_EQ(descriptions(list), c.left) << settings::AgeLimitType(c.type);
  }
}

TEST_F(IndoorLocationListTest, UniquePushLeavesOnlyTheNewestCopyAtTheEnd) {
  IndoorLocationList list;
  list.push_back(place(0, "first"));
  list.push_back(place(5, "other"));
  list.push_back(place(0, "second"));
  // Both earlier items at the origin go, not just the nearest one, and the new item is appended
  // last.
  list.push_back(place(0, "newest"), true);
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"other", "newest"}));

  // Another floor is another place.
  IndoorLocation upstairs = place(5, "upstairs");
  // Same coordinates as "other" on a different floor, so the unique push removes nothing.
  upstairs.floorId = 8;
  list.push_back(upstairs, true);
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(IndoorLocationListTest, BulkPushesApplyTheLimits) {
  IndoorLocationList source;
  for (int i = 0; i < 4; ++i) {
    source.push_back(place(i, std::to_string(i)));
  }
  IndoorLocationList list(3, 0);
  list.push_back(source);
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"1", "2", "3"}));

  // A list can be pushed into itself: the three items are appended again while the limit removes
  // the three originals, which leaves the same sequence.
  list.push_back(list);
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"1", "2", "3"}));

  IndoorLocationList weighted;
  weighted.push_back(4, place(0, "w"));
  EXPECT_EQ(weighted.size(), 4u);
  // Each copy replaces the items at its place, first the four "w" and then the copy before it, so
  // asking for three unique copies leaves one.
  weighted.push_back(3, place(0, "u"), true);
  EXPECT_EQ(descriptions(weighted), (std::vector<std::string>{"u"}));
}

// A bulk push must leave every statistic as pushing its items one by one would, including the
// heading of the moment the list held a single item.
TEST_F(IndoorLocationListTest, BulkPushLeavesTheStatisticsOfSinglePushes) {
  IndoorLocationList source;
  for (int i = 0; i < 4; ++i) {
    // An invalid item among those that survive the limit of three checks that both ways skip it
    // alike in the statistics.
    IndoorLocation item = i == 2 ? invalid(std::to_string(i)) : place(3.0 * i, std::to_string(i));
    item.heading = 10.0 * (i + 1);
    source.push_back(item);
  }
  IndoorLocationList one(3, 5.0);
  for (const IndoorLocation &item : source) {
    one.push_back(item);
  }
  IndoorLocationList bulk(3, 5.0);
  bulk.push_back(source);
  EXPECT_EQ(descriptions(bulk), descriptions(one));
  // Compared exactly, without a tolerance: the same items averaged in the same order must give the
  // same bits.
  EXPECT_EQ(bulk.center.latitude, one.center.latitude);
  EXPECT_EQ(bulk.center.longitude, one.center.longitude);
  EXPECT_EQ(bulk.center.description, one.center.description);
  EXPECT_EQ(bulk.stdDev, one.stdDev);
  EXPECT_EQ(bulk.distance, one.distance);
  EXPECT_EQ(bulk.direction, one.direction);
  EXPECT_EQ(bulk.firstItemTime, one.firstItemTime);
  // The heading of item 0, taken when it was alone in the list and kept although the size limit
  // later dropped that item.
  EXPECT_EQ(bulk.firstItemHeading, 10.0);
}

TEST_F(IndoorLocationListTest, PushingAClusterCollectionTakesEveryClusterInOrder) {
  IndoorLocationListCollection clusters;
  clusters.addToHomeCluster(place(0, "a1"));
  clusters.addToHomeCluster(place(50, "b1"));
  // Joins the cluster of "a1", so the collection yields a1, a2, b1 rather than the order of
  // insertion.
  clusters.addToHomeCluster(place(0, "a2"));
  ASSERT_EQ(clusters.size(), 2u);

  IndoorLocationList list(0, 2.0);
  list.push_back(place(100, "own"));
  list.push_back(clusters);
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"own", "a1", "a2", "b1"}));
  // Items are stamped anew with the age limit of the list that receives them.
  EXPECT_EQ(list.at(1).ageLimit, 2.0);

  IndoorLocationList unique(3, 0);
  unique.push_back(clusters, true);
  // "a2" lies exactly where "a1" was and replaces it.
  EXPECT_EQ(descriptions(unique), (std::vector<std::string>{"a2", "b1"}));
}

TEST_F(IndoorLocationListTest, CenterAveragesTheValidItems) {
  IndoorLocationList list;
  IndoorLocation a = place(0, "a", 0.5f);
  a.provider = settings::Ruvo;
  // Stands for no floor, so the centre must look further for one.
  a.floorId = -1;
  IndoorLocation b = place(10, "b", 1.0f);
  b.provider = settings::CMX;
  list.push_back(a);
  list.push_back(invalid());
  list.push_back(b);

  const IndoorLocation center = list.findCenter(None);
  // The invalid item counts in the total but not among the good ones.
  EXPECT_EQ(center.description, "2/3 good");
  EXPECT_DOUBLE_EQ(center.latitude, (a.latitude + b.latitude) / 2);
  EXPECT_DOUBLE_EQ(center.longitude, (a.longitude + b.longitude) / 2);
  EXPECT_FLOAT_EQ(center.confidenceFactor, 0.75f);
  // Providers of the valid items are combined as bit flags.
  EXPECT_EQ(center.provider, settings::Ruvo | settings::CMX);
  // The first valid item without a floor leaves the floor to the next one.
  EXPECT_EQ(center.floorId, 7);
  // The mean lies midway between points 10 m apart, so each is 5 m from it and the root mean
  // square is 5.
  EXPECT_NEAR(list.stdDev, 5.0, 1e-3);
  EXPECT_NEAR(list.computeStandardDeviation(), 5.0, 1e-3);
}

TEST_F(IndoorLocationListTest, CenterOfListsWithoutValidItemsIsCleared) {
  IndoorLocationList list;
  EXPECT_EQ(list.findCenter(settings::Beryl).description, "0/0 good");
  list.push_back(invalid());
  list.push_back(invalid());
  const IndoorLocation center = list.findCenter(settings::Beryl);
  EXPECT_FALSE(center.isValid());
  EXPECT_EQ(center.latitude, 0);
  // Without a valid item the centre takes the provider passed in.
  EXPECT_EQ(center.provider, settings::Beryl);
  EXPECT_EQ(center.description, "0/2 good");
}

TEST_F(IndoorLocationListTest, StandardDeviation) {
  struct Case {
    const char *name;
    std::vector<IndoorLocation> items;
    double expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 999},
      {"one valid", {place(0)}, 0},
      {"one invalid", {invalid()}, 999},
      {"all invalid", {invalid(), invalid()}, 999},
      {"two valid 10 m apart", {place(0), place(10)}, 5},
      {"invalid items do not count", {place(0), invalid(), place(10)}, 5},
  };
  for (const Case &c : cases) {
    IndoorLocationList list;
    for (const IndoorLocation &item : c.items) {
      list.push_back(item);
    }
    EXPECT_NEAR(list.computeStandardDeviation(), c.expected, 1e-3) << c.name;
    // With no items there was no insertion to refresh the stored field, so only the computed value
    // is checked for the empty list.
    if (!list.empty()) {
      EXPECT_NEAR(list.stdDev, c.expected, 1e-3) << c.name;
    }
  }
}

TEST_F(IndoorLocationListTest, StatisticsAgainstAReference) {
  IndoorLocationList list;
  IndoorLocation first = place(10);
  first.heading = 90;
  list.push_back(first);
  IndoorLocation second = place(10);
  second.heading = 180;
  list.push_back(second);
  // The second push does not replace the heading, as the list then held two items.
  EXPECT_EQ(list.firstItemHeading, 90);

  list.updateListStats(place(0));
  // The centre is 10 m due north of the reference, hence a bearing of 0.
  EXPECT_NEAR(list.distance, 10, 1e-3);
  EXPECT_NEAR(list.direction, 0, 1e-6);
  EXPECT_EQ(list.stdDev, 0);
  list.updateListStats(IndoorLocation(None));
  // No distance can be measured from an empty reference, which gives the invalid distance.
  EXPECT_EQ(list.distance, 999);
}

TEST_F(IndoorLocationListTest, WorkedConfidenceExample) {
  IndoorLocationList list;
  list.push_back(10, place(0));
  clock.advance(3);
  output.clear();

  const float factor = list.computeConfidenceFactor(place(0), 10);
  // age 1, distance 0.5 x 1, size 0.5 x 1, fraction 1, unique 1/10, spread 1.
  EXPECT_NEAR(factor, 0.82f, 1e-6);
  EXPECT_EQ(list.confidenceFactor, factor);
  const std::string line = output.text();
  EXPECT_EQ(line.rfind("cF:originConfidence=1(1)", 0), 0u) << line;
  EXPECT_NE(line.find(", age=0:03.000(1)"), std::string::npos) << line;
  EXPECT_NE(line.find(", unique=0.1(0.1)"), std::string::npos) << line;
  EXPECT_NE(line.find(" => confidenceFactor=0.82"), std::string::npos) << line;
  EXPECT_EQ(line.back(), '\n');
}

TEST_F(IndoorLocationListTest, ConfidenceLineNamesEveryReasonWithItsScoreAndMark) {
  // Binary fractions keep the centre exactly on the point, so every distance is 0.
  IndoorLocation point(0.5, 0.5, 7, 2, None);
  point.confidenceFactor = 1.0f;
  IndoorLocationList list;
  list.push_back(10, point);
  clock.advance(3);
  output.clear();
  (void)list.computeConfidenceFactor(point, 10);
  // The first mark follows the scores of 1 and the result of 0.82; the second follows the low
  // score of 0.1.
  const std::string ok = "\u2705";
  const std::string low = "\u2620\uFE0F";
  // Comparing the whole line fixes the order, the number formats and the separators, including the
  // missing one before headingOffset.
  EXPECT_EQ(output.text(), "cF:originConfidence=1(1)" + ok + "headingOffset=0(1)" + ok + ", distance=0(1)" +
                               ok + ", age=0:03.000(1)" + ok + ", mySize=10(1)" + ok +
                               ", fractionOfPoints=1(1)" + ok + ", unique=0.1(0.1)" + low + ", stdDev=0(1)" +
                               ok + " => confidenceFactor=0.82" + ok + "\n");
}

TEST_F(IndoorLocationListTest, HeadingScoreIsReportedButNotCounted) {
  IndoorLocationList list;
  IndoorLocation item = place(0);
  item.heading = 0;
  list.push_back(10, item);
  clock.advance(3);
  IndoorLocation reference = place(0);
  reference.heading = 180;
  output.clear();
  // The opposite heading scores 0, yet the result equals that of the worked example, where it
  // plays no part.
  EXPECT_NEAR(list.computeConfidenceFactor(reference, 10), 0.82f, 1e-6);
  EXPECT_NE(output.text().find("headingOffset=180(0)"), std::string::npos) << output.text();
}

TEST_F(IndoorLocationListTest, ConfidenceRatiosNeverDivideByZero) {
  struct Case {
    const char *name;
    std::size_t items;
    std::size_t total;
    float expected;
  };
  // Empty: only the age counts (3 s, score 1). Total 0: the fraction scores 0.
  for (const Case &c : {Case{"empty list", 0, 0, 0.2f}, Case{"zero total", 10, 0, 0.62f}}) {
    IndoorLocationList list;
    // The empty case skips the push, so its age runs from the construction of the list.
    if (c.items > 0) {
      list.push_back(c.items, place(0));
    }
    clock.advance(3);
    output.clear();
    const float factor = list.computeConfidenceFactor(place(0), c.total);
    EXPECT_FALSE(std::isnan(factor)) << c.name;
    // Over the same divisor of 5, age alone gives 1 / 5 = 0.2, and losing the fraction's point
    // gives 3.1 / 5 = 0.62.
    EXPECT_NEAR(factor, c.expected, 1e-6) << c.name;
    EXPECT_EQ(output.text().find("nan"), std::string::npos) << output.text();
    // Puts the clock back so that the next case also starts at kStart.
    clock.set(kStart);
  }
}

TEST_F(IndoorLocationListTest, AgeOfAnEmptiedListStartsAgain) {
  IndoorLocationList cleared;
  cleared.push_back(place(0));
  clock.advance(100);
  EXPECT_EQ(cleared.age(), 100);
  cleared.clear();
  EXPECT_EQ(cleared.age(), 0);
  EXPECT_EQ(cleared.secondsSinceClear(), 0);

  IndoorLocationList aged(0, 2.0);
  aged.push_back(place(0));
  clock.advance(10);
  aged.applyLimitsByAge();
  ASSERT_TRUE(aged.empty());
  // The age restarts when the limit empties the list, here at 10 s, not when the item passed its
  // limit at 2 s.
  EXPECT_EQ(aged.age(), 0);
  clock.advance(1);
  EXPECT_EQ(aged.age(), 1);
}

TEST_F(IndoorLocationListTest, ClearToLimitsKeepsTheYoungItems) {
  IndoorLocationList list(0, 2.0);
  list.push_back(place(0, "old"));
  clock.advance(1.5);
  list.push_back(place(1, "young"));
  clock.advance(1);
  // The items are 2.5 s and 1 s old, so only the first is past the limit.
  list.clearToLimits();
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"young"}));
  // The time of clearing moves to now even though an item remains.
  EXPECT_EQ(list.timeCleared(), kStart + 2.5);
}

TEST_F(IndoorLocationListTest, TopChangeIsTheLargestJumpBetweenValidItems) {
  struct Case {
    const char *name;
    std::vector<IndoorLocation> items;
    double expected;
  };
  const std::vector<Case> cases = {
      {"single", {place(0)}, 0},
      {"two", {place(0), place(10)}, 10},
      {"invalid skipped", {place(0), invalid(), place(4), place(10)}, 6},
  };
  for (const Case &c : cases) {
    IndoorLocationList list;
    for (const IndoorLocation &item : c.items) {
      list.push_back(item);
    }
    EXPECT_NEAR(list.getTopChange(), c.expected, 1e-3) << c.name;
  }
}

TEST_F(IndoorLocationListTest, SamePlaceMeansLatitudeLongitudeAndFloor) {
  IndoorLocationList list;
  list.push_back(place(0));
  list.push_back(place(0));
  list.push_back(place(3));
  // The two items at the origin count once.
  EXPECT_EQ(list.countUniqueMembers(), 2u);
  EXPECT_TRUE(list.contains(place(3)));
  IndoorLocation otherFloor = place(3);
  otherFloor.floorId = 9;
  EXPECT_FALSE(list.contains(otherFloor));
  // Moves the stored items to floor 9, so the location not found before now matches.
  list.updateFloorId(9);
  EXPECT_TRUE(list.contains(otherFloor));
}

TEST_F(IndoorLocationListTest, RefreshKeepsTheSpacingAndStampsTheNewestNow) {
  IndoorLocationList list;
  for (double ago : {13.0, 11.0, 10.0}) {
    IndoorLocation item = place(ago);
    item.timestamp = kStart - ago;
    list.push_back(item);
  }
  // The newest item is 10 s old, so all stamps move forward by 10 s and the gaps of 2 s and 1 s
  // remain.
  list.refreshLocations();
  EXPECT_EQ(list.at(0).timestamp, kStart - 3);
  EXPECT_EQ(list.at(1).timestamp, kStart - 1);
  EXPECT_EQ(list.at(2).timestamp, kStart);
}

TEST_F(IndoorLocationListTest, SortByScoreIsStable) {
  IndoorLocationList list;
  for (const auto &[name, score] : {std::pair{"c", 2.0}, std::pair{"a", 1.0}, std::pair{"b", 1.0}}) {
    IndoorLocation item = place(score, name);
    item.score = score;
    list.push_back(item);
  }
  list.sortByScoreAscending();
  // "a" and "b" share a score and keep their order of insertion; "c" scores higher and moves to
  // the end.
  EXPECT_EQ(descriptions(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(IndoorLocationListTest, ItemAccess) {
  IndoorLocationList list;
  // On an empty list the oldest item is a placeholder, whereas at() throws.
  EXPECT_EQ(list.oldest().provider, None);
  EXPECT_FALSE(list.oldest().isValid());
  EXPECT_THROW((void)list.at(0), std::out_of_range);
  list.push_back(place(0, "a"));
  list.push_back(place(1, "b"));
  EXPECT_EQ(list.oldest().description, "a");
  EXPECT_EQ(list.at(1).description, "b");
  // Index 2 equals the size and is the first one out of range.
  EXPECT_THROW((void)list.at(2), std::out_of_range);
}

TEST_F(IndoorLocationListTest, LogWritesOneLinePerItem) {
  IndoorLocationList list;
  list.push_back(place(0));
  list.push_back(place(1));
  output.clear();
  list.log(IndoorLocation(None));
  const std::string text = output.text();
  // A prefix test: nothing may come before the first item's line.
  EXPECT_EQ(text.rfind("location[0][", 0), 0u) << text;
  // The leading line break shows that the second item starts a line of its own.
  EXPECT_NE(text.find("\nlocation[1]["), std::string::npos) << text;
}

} // namespace
} // namespace algorithm::graph
