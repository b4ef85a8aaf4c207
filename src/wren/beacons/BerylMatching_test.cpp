/*
 * Checks how condensed readings become a position: points are scored by how far the heard RSSI
 * values lie from the surveyed ones, poor scores and lone points are dropped, and the rest are
 * averaged by inverse score. Each test loads a reference, feeds chirps and then queries, in that
 * order, because chirps are kept only when a reference is there. Small surveys written in place
 * give scores that can be worked out by hand; the 21-point grid serves where many neighbours
 * matter. Search radius, expansion delay and red dots stay in the master between queries, so tests
 * that loop over separate cases remake it each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "wren/beacons/BerylMaster.h"
#include "wren/graph/Geometry.h"
#include "wrentest/BerylFixture.h"

namespace algorithm {
namespace {

using namespace settings;
using wrentest::beacon;
using wrentest::motion;
using wrentest::referenceJson;
using wrentest::Survey;

constexpr double kLat = 52.52000;
constexpr double kLonP = 13.405110; // a surveyed point of the grid
constexpr double kLonQ = 13.405080; // two columns west, 2 m away

class BerylMatchingTest : public ::testing::Test, public wrentest::BerylFixture {
protected:
  double metresFrom(const graph::IndoorLocation &location, double latitude, double longitude) const {
    return helpers::computeDistance2D(location, graph::IndoorLocation(latitude, longitude));
  }
};

TEST_F(BerylMatchingTest, SurveyedReadingsAnswerNearTheirPoint) {
  loadGrid();
  settings.algoCompassData.compassHeadingCooked = 123.0;
  feedChirps(surveyedAt(kLat, kLonP));
  const graph::IndoorLocation answer = query();
  ASSERT_TRUE(answer.isValid());
  // The surveyed point has the lowest score and weighs most, but its neighbours in the cluster
  // still pull the average a little, hence a bound and not equality.
  EXPECT_LT(metresFrom(answer, kLat, kLonP), 0.5);
  EXPECT_EQ(answer.provider, Beryl);
  EXPECT_EQ(answer.floorId, wrentest::kFloor);
  EXPECT_EQ(answer.heading, 123.0);
  EXPECT_FLOAT_EQ(answer.confidenceRadius, 1.0f);
  // The description is the mean score written with five characters, such as 3.000.
  EXPECT_EQ(answer.description.size(), 5u);
  // The windows have just started: the plain factor.
  EXPECT_FLOAT_EQ(answer.confidenceFactor, 0.96f);
  // lastGoodLocation is replaced by valid answers only, so it must now hold this one.
  EXPECT_EQ(master->lastGoodLocation.latitude, answer.latitude);

  // The red dots are the clustered candidates, the surveyed point itself first.
  const graph::IndoorLocationList &dots = master->publishedRedDots();
  // A candidate without a neighbour is filtered out before the dots are published, so a valid
  // answer comes with two dots or more.
  ASSERT_GE(dots.size(), 2u);
  EXPECT_EQ(dots.at(0).latitude, kLat);
  EXPECT_EQ(dots.at(0).longitude, kLonP);
  // An exact match has a distance of 0. It is raised to the lowest score, 0.1, because the average
  // divides by the score.
  EXPECT_EQ(dots.at(0).score, 0.1);
  EXPECT_EQ(dots.at(0).provider, Beryl);
  for (const graph::IndoorLocation &dot : dots) {
    // Heading and floor are stamped on each candidate from the settings; they don't come from the
    // survey.
    EXPECT_EQ(dot.heading, 123.0);
    EXPECT_EQ(dot.floorId, wrentest::kFloor);
  }
}

TEST_F(BerylMatchingTest, ChirpsBetweenTwoPointsAnswerBetweenThem) {
  loadGrid();
  const auto p = surveyedAt(kLat, kLonP);
  const auto q = surveyedAt(kLat, kLonQ);
  ASSERT_EQ(p.size(), q.size());
  std::vector<std::pair<int, float>> between;
  // Values are halved entry by entry, which relies on surveyedAt() listing the beacons in the same
  // order for both points.
  for (std::size_t i = 0; i < p.size(); ++i) {
    between.emplace_back(p[i].first, (p[i].second + q[i].second) / 2);
  }
  feedChirps(between);
  const graph::IndoorLocation answer = query();
  ASSERT_TRUE(answer.isValid());
  const double span = metresFrom(graph::IndoorLocation(kLat, kLonP), kLat, kLonQ);
  // 0.00003 degrees of longitude at this latitude: 0.00003 x 111,320 m x 0.608 is about 2.03 m.
  EXPECT_NEAR(span, 2.0, 0.1);
  EXPECT_LT(metresFrom(answer, kLat, kLonP), span);
  EXPECT_LT(metresFrom(answer, kLat, kLonQ), span);
  EXPECT_GT(answer.longitude, kLonQ);
  EXPECT_LT(answer.longitude, kLonP);
}

TEST_F(BerylMatchingTest, SameChirpsGiveTheSameAnswerAndRedDots) {
  loadGrid();
  const std::vector<std::pair<int, float>> chirps = {{1, -84.0f}, {2, -81.5f}, {3, -88.2f}, {4, -90.9f}};
  feedChirps(chirps);
  const graph::IndoorLocation first = query();
  // A copy, not a reference: remake() below replaces the master that owns the list.
  const graph::IndoorLocationList firstDots = master->publishedRedDots();
  ASSERT_TRUE(first.isValid());

  remake();
  loadGrid();
  // The same chirps heard in another order.
  feedChirps({chirps[3], chirps[1], chirps[0], chirps[2]});
  const graph::IndoorLocation second = query();
  // Compared exactly, not within a tolerance: readings are condensed loudest first and equal
  // scores keep the order of the reference, so the sums are built in the same order and round
  // alike.
  EXPECT_EQ(second.latitude, first.latitude);
  EXPECT_EQ(second.longitude, first.longitude);
  EXPECT_EQ(second.score, first.score);
  EXPECT_EQ(second.description, first.description);
  const graph::IndoorLocationList &secondDots = master->publishedRedDots();
  ASSERT_EQ(secondDots.size(), firstDots.size());
  for (std::size_t i = 0; i < firstDots.size(); ++i) {
    EXPECT_EQ(secondDots.at(i).latitude, firstDots.at(i).latitude);
    EXPECT_EQ(secondDots.at(i).longitude, firstDots.at(i).longitude);
    EXPECT_EQ(secondDots.at(i).score, firstDots.at(i).score);
  }
}

TEST_F(BerylMatchingTest, ClusteredPairIsWeightedByInverseScore) {
  // Scores 2 and 4 at two points 1.1 m apart.
  feedFloor(referenceJson({{52.52000, 13.40500, 1, -62},
                           {52.52000, 13.40500, 2, -70},
                           {52.52001, 13.40500, 1, -64},
                           {52.52001, 13.40500, 2, -70}}),
            FRF_JSON_TEXT);
  feedChirps({{1, -60}, {2, -70}});
  const graph::IndoorLocation answer = query();
  ASSERT_TRUE(answer.isValid());
  // The weights are 1/2 and 1/4, so the second point has 0.25 / 0.75 of the total and the answer
  // lies a third of the way towards it.
  EXPECT_NEAR(answer.latitude, 52.52000 + 0.00001 / 3, 1e-10);
  EXPECT_NEAR(answer.longitude, 13.40500, 1e-10);
  // Unlike the position, the score is the plain mean of the candidates: (2 + 4) / 2.
  EXPECT_DOUBLE_EQ(answer.score, 3.0);
  EXPECT_EQ(answer.description, "3.000");
  EXPECT_EQ(master->publishedRedDots().size(), 2u);
}

TEST_F(BerylMatchingTest, NoAnswerCases) {
  struct Case {
    const char *name;
    std::vector<Survey> reference;
    std::vector<std::pair<int, float>> chirps;
    bool fakeDot; // the placeholder dot at the POI centre
  };
  // The cases fail at successive stages. A lone point has nothing to cluster with, and 0.00005
  // degrees of latitude, about 5.6 m, is too far for a pair. In the last case both beacons are off
  // by 60, which gives sqrt(3600 + 3600), about 84.9, above the maximum of 60.
  const Case cases[] = {
      {"one reading", {{52.52, 13.405, 1, -60}, {52.52, 13.405, 2, -70}}, {{1, -60}}, true},
      {"a lone candidate", {{52.52, 13.405, 1, -60}, {52.52, 13.405, 2, -70}}, {{1, -60}, {2, -70}}, false},
      {"candidates 5 m apart",
       {{52.52, 13.405, 1, -60},
        {52.52, 13.405, 2, -70},
        {52.52005, 13.405, 1, -61},
        {52.52005, 13.405, 2, -70}},
       {{1, -60}, {2, -70}},
       false},
      {"every score above the maximum",
       {{52.52, 13.405, 1, -30},
        {52.52, 13.405, 2, -35},
        {52.52001, 13.405, 1, -30},
        {52.52001, 13.405, 2, -35}},
       {{1, -90}, {2, -95}},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Well away from the surveyed points, so a dot at this place can only come from POI_CENTER.
    settings.POI_CENTER = graph::IndoorLocation(52.5, 13.4);
    remake();
    feedFloor(referenceJson(c.reference), FRF_JSON_TEXT);
    feedChirps(c.chirps);
    EXPECT_FALSE(query().isValid());
    // A failed answer is stored here too, and its provider must still be set.
    EXPECT_EQ(master->lastReturnedLocation.provider, Beryl);
    // A single reading is fewer than the matching needs, and that early exit draws the dot. The
    // other cases get further, but red dots are published only when clustering leaves some
    // candidates.
    if (c.fakeDot) {
      ASSERT_EQ(master->redDotPublications(), 1u);
      ASSERT_EQ(master->publishedRedDots().size(), 1u);
      EXPECT_EQ(master->publishedRedDots().at(0).latitude, 52.5);
      EXPECT_EQ(master->publishedRedDots().at(0).provider, Beryl);
    } else {
      EXPECT_EQ(master->redDotPublications(), 0u);
    }
  }
}

// Minors 1 to 4 at one point; the map walks them in identification order, so minor 4 comes last.
std::vector<Survey> pairOfFourBeaconPoints() {
  // Both points carry the same readings and lie about 1.1 m apart, so they score alike and form a
  // cluster; a lone point would give no answer.
  std::vector<Survey> survey;
  for (double latitude : {52.52000, 52.52001}) {
    for (int minor = 1; minor <= 4; ++minor) {
      // Gives -65, -70, -75 and -80 for minors 1 to 4.
      survey.push_back({latitude, 13.405, minor, -60.0f - 5 * minor});
    }
  }
  return survey;
}

TEST_F(BerylMatchingTest, UnheardReferenceBeacons) {
  feedFloor(referenceJson(pairOfFourBeaconPoints()), FRF_JSON_TEXT);
  // Minor 3 not heard: a placeholder at -95 stands in for it.
  feedChirps({{1, -65}, {2, -70}, {4, -80}});
  const graph::IndoorLocation answer = query();
  ASSERT_TRUE(answer.isValid());
  // Minor 3 was surveyed at -75 and counts as -95, a difference of 20, while the other three match
  // exactly. Both points score 20, and so does their mean.
  EXPECT_NEAR(answer.score, std::sqrt(20.0 * 20.0), 1e-9);
  const beacons::BeaconReading *placeholder = condensed(3);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_FLOAT_EQ(placeholder->rssi, -95.0f);
  // The flag is what marks the reading as made up: the next query goes by it to leave out old
  // placeholders before it adds new ones.
  EXPECT_EQ(placeholder->flags, beacons::BeaconReading::kPlaceholderFlag);
  EXPECT_EQ(placeholder->chirpCount, 0);
  EXPECT_EQ(placeholder->flagsToString(), "p");
  EXPECT_EQ(master->readingsToCompute.size(), 4u);

  // The placeholder stays for the next step without chirps, and is replaced, not repeated.
  EXPECT_TRUE(query().isValid());
  EXPECT_EQ(master->readingsToCompute.size(), 4u);

  // Minor 4, the last beacon walked, not heard: both points are left out.
  remake();
  feedFloor(referenceJson(pairOfFourBeaconPoints()), FRF_JSON_TEXT);
  feedChirps({{1, -65}, {2, -70}, {3, -75}});
  // Minors 1 and 2, the two loudest, match exactly, yet neither point is scored, because the last
  // beacon in a point's walking order has to be heard.
  EXPECT_FALSE(query().isValid());
  for (const beacons::FingerprintBucket *bucket : master->referenceBuckets) {
    EXPECT_TRUE(bucket->excluded);
  }
}

TEST_F(BerylMatchingTest, ExclusionDoesNotDependOnTheSurveyOrder) {
  std::vector<Survey> survey = pairOfFourBeaconPoints();
  std::vector<Survey> reversed;
  for (double latitude : {52.52000, 52.52001}) {
    for (int minor = 4; minor >= 1; --minor) {
      reversed.push_back({latitude, 13.405, minor, -60.0f - 5 * minor});
    }
  }
  std::vector<graph::IndoorLocation> answers;
  for (const auto *reference : {&survey, &reversed}) {
    remake();
    feedFloor(referenceJson(*reference), FRF_JSON_TEXT);
    // Minor 3 is unheard again and minor 1 is off by 1, so every point scores sqrt(1 + 400), about
    // 20.02, in both surveys.
    feedChirps({{2, -70}, {4, -80}, {1, -66}});
    answers.push_back(query());
  }
  ASSERT_TRUE(answers[0].isValid());
  EXPECT_EQ(answers[0].latitude, answers[1].latitude);
  // Exact equality holds because the readings of a point are walked by identification, so the
  // terms are added in the same order whatever the order in the text.
  EXPECT_EQ(answers[0].score, answers[1].score);
}

TEST_F(BerylMatchingTest, PointWithoutTheSecondLoudestBeaconIsNotScored) {
  feedFloor(referenceJson({{52.52000, 13.405, 1, -60},
                           {52.52000, 13.405, 2, -70},
                           {52.52001, 13.405, 1, -60},
                           {52.52001, 13.405, 2, -70},
                           {52.52002, 13.405, 1, -60},
                           {52.52002, 13.405, 3, -70}}),
            FRF_JSON_TEXT);
  feedChirps({{1, -60}, {2, -70}, {3, -80}});
  query();
  // The third point has minors 1 and 3 but lacks minor 2, the second loudest heard.
  const beacons::FingerprintBucket &lacking = *master->referenceBuckets[2];
  // A score of 0 means not scored here, not a perfect match: the point never enters the scored
  // list. It isn't marked as excluded either, since that flag is for points out of radius or with
  // their last beacon unheard.
  EXPECT_EQ(lacking.score, 0.0);
  EXPECT_FALSE(lacking.excluded);
  // Minor 3 heard but missing at the first point: scored as -95 there.
  EXPECT_NEAR(master->referenceBuckets[0]->score, 15.0, 1e-9);
}

TEST_F(BerylMatchingTest, ConfidenceFollowsTheMotion) {
  struct Case {
    MotionType motion;
    double wait; // s between the two batches
    float factor;
  };
  // The walking factor grows with the load of the windows: 2/3 x 0.96 x 1.05 = 0.672. The value
  // 0x40 is none of the motions the code checks for, so it gets the plain factor however full the
  // windows are.
  const Case cases[] = {
      {MT_STATIONARY, 0.0, 0.96f},
      // Fully loaded: 0.96 x 1.05, above 1.0 on purpose (it decides the arbiter's ties).
      {MT_STATIONARY, 29.5, static_cast<float>(0.96f * 1.05)},
      {MT_LOCKED_STATIONARY, 3.0, static_cast<float>(0.96f * 1.05)},
      {MT_WALKING, 1.5, static_cast<float>(2.0 / 3.0 * 0.96f * 1.05)},
      {static_cast<MotionType>(0x40), 3.0, 0.96f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.motion);
    remake();
    loadGrid();
    // Set before the first batch, so both batches are taken under the same motion.
    master->setAccelData(motion(c.motion));
    feedChirps(surveyedAt(kLat, kLonP));
    // A wait of 29.5 s stays just under the 30 s limit, so the first batch still counts when the
    // second arrives.
    clock.advance(c.wait);
    feedChirps(surveyedAt(kLat, kLonP));
    const graph::IndoorLocation answer = query();
    ASSERT_TRUE(answer.isValid());
    EXPECT_FLOAT_EQ(answer.confidenceFactor, c.factor);
  }
}

TEST_F(BerylMatchingTest, RadiusNarrowsAroundTheBlueDotAndWidensAfterFourEmptyPasses) {
  loadGrid();
  const auto chirps = surveyedAt(kLat, kLonP);
  settings.lastBlueDot = graph::IndoorLocation(kLat, kLonP);
  feedChirps(chirps);
  ASSERT_TRUE(query().isValid());
  // The radius narrows only after a pass has been scored, so this answer still used the far
  // radius; 10 m applies from the next query.
  EXPECT_EQ(master->searchRadius, 10.0f) << "21 points scored within the far radius";
  EXPECT_EQ(master->expansionDelay, 3);

  // The blue dot moves 100 m away: nothing within 10 m.
  settings.lastBlueDot = graph::IndoorLocation(kLat + 0.0009, kLonP);
  struct Step {
    bool valid;
    float radius;
    int delay;
  };
  // A query makes up to two passes. The first step takes the delay from 3 to 2 to 1. The second
  // takes it to 0, and its other pass finds 0, widens the radius and sets the delay back to 3. No
  // pass is left to use the wider radius, so an answer comes only with the third step.
  const Step steps[] = {
      {false, 10.0f, 1},    // two empty passes
      {false, 99999.0f, 3}, // the third, then the fourth widens
      {true, 10.0f, 3},     // far again: found and narrowed around the new dot
  };
  for (const Step &step : steps) {
    feedChirps(chirps);
    EXPECT_EQ(query().isValid(), step.valid);
    EXPECT_EQ(master->searchRadius, step.radius);
    EXPECT_EQ(master->expansionDelay, step.delay);
    // Comparing addresses works because the loop takes each step by reference; a copy would never
    // match.
    if (&step == &steps[0]) {
      // Points beyond 10 m of the blue dot are not scored.
      for (const beacons::FingerprintBucket *bucket : master->referenceBuckets) {
        EXPECT_TRUE(bucket->excluded);
      }
    }
  }
}

TEST_F(BerylMatchingTest, PassesWithoutUsableCandidatesWidenTheRadius) {
  struct Case {
    const char *name;
    float maxScore; // after narrowing
    bool isolated;  // every point more than 2 m from the others
  };
  // 0.05 lies below the 0.1 to which the scores are raised, so not even an exact match gets
  // through.
  const Case cases[] = {{"every score above the maximum", 0.05f, false},
                        {"no candidate clusters", 60.0f, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    remake();
    std::vector<Survey> survey;
    for (int i = 0; i < 9; ++i) {
      // Steps of 0.00004 degrees are about 4.5 m and leave each point alone; steps of 0.00001 are
      // about 1.1 m and let neighbours cluster.
      const double latitude = 52.52 + (c.isolated ? 0.00004 : 0.00001) * i;
      survey.push_back({latitude, 13.405, 1, -60.0f - i});
      survey.push_back({latitude, 13.405, 2, -70.0f});
    }
    feedFloor(referenceJson(survey), FRF_JSON_TEXT);
    settings.lastBlueDot = graph::IndoorLocation(52.52, 13.405);
    feedChirps({{1, -60}, {2, -70}});
    // The answer isn't checked, as isolated points give none even now. This query is here to score
    // nine points, which is enough to narrow the radius.
    query();
    ASSERT_EQ(master->searchRadius, 10.0f);
    master->maxScore = c.maxScore;
    bool widened = false;
    // Bad scores use up two passes per query and widen in the second step. Isolated points use up
    // one per query, beginning with the query above, and widen in the third. The loop has to stop
    // there, because another query at the far radius would score all nine points and narrow again.
    for (int step = 0; step < 4 && !widened; ++step) {
      feedChirps({{1, -60}, {2, -70}});
      EXPECT_FALSE(query().isValid());
      widened = master->searchRadius == 99999.0f;
    }
    EXPECT_TRUE(widened);
  }
}

} // namespace
} // namespace algorithm

namespace algorithm {
namespace {

TEST_F(BerylMatchingTest, ReferenceReplacedWithoutItsBeaconListStaysSafe) {
  // The beacon list is filled from the grid here and stays as it is when the points alone are
  // replaced below.
  loadGrid();
  feedChirps(surveyedAt(kLat, kLonP));
  ASSERT_TRUE(query().isValid());
  // Points of beacons the reference's beacon list has never seen.
  master->loadReferenceCSV("rssi,heading,chirpCount,beaconId,latitude,longitude\n"
                           "-60,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.7,52.52,13.405\n"
                           "-61,0,1,5A4BCFCE-174E-4BAC-A814-092E77F6B7E5.100.8,52.52,13.405\n");
  feedChirps(surveyedAt(kLat, kLonP));
  // Beacons that the list doesn't know share one spare slot that is never heard. The new point
  // therefore lacks the two loudest beacons and isn't scored, which leaves no candidates.
  EXPECT_FALSE(query().isValid());
}

} // namespace
} // namespace algorithm
