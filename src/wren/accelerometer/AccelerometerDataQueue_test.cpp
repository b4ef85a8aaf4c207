/*
 * Checks the queue's trimming, its loaded test and its diagnostic text against a virtual clock, so
 * that stamps and ages come out as known numbers. The fixture starts the clock at 1000 s and
 * captures the diagnostic text. Tests move the clock before a push to choose the record's stamp,
 * and after it to age what the queue holds. In the trimming tests the speed serves as a serial
 * number that tells the records apart.
 */
#include "wren/accelerometer/AccelerometerDataQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::accelerometer {
namespace {

AccelerometerData withSpeed(settings::MotionType motion, double speed) {
  AccelerometerData data;
  // Has to come before the speed is set, because clear zeroes it.
  data.clear(motion);
  data.speedMeasured = speed;
  return data;
}

class AccelerometerDataQueueTest : public testing::Test {
protected:
  helpers::VirtualClock clock{1000.0};
  helpers::DiagnosticCapture capture;
};

TEST_F(AccelerometerDataQueueTest, PushStampsNowAndTheSizeLimitDropsTheOldest) {
  AccelerometerDataQueue queue(0, 3);
  for (int i = 1; i <= 5; ++i) {
    clock.set(1000.0 + i);
    AccelerometerData value = withSpeed(settings::MT_WALKING, i);
    value.timestamp = 1; // the push's own time wins
    queue.pushNewValue(value);
  }
  ASSERT_EQ(queue.size(), 3u);
  // The fourth and fifth push dropped records 1 and 2, so the front is the third, stamped 1003.
  EXPECT_EQ(queue.at(0).speedMeasured, 3);
  EXPECT_EQ(queue.at(0).timestamp, 1003.0);
  EXPECT_EQ(queue.peekNewestValue().speedMeasured, 5);
  EXPECT_DOUBLE_EQ(queue.getOldestAge(), 2.0);
  EXPECT_THROW(static_cast<void>(queue.at(3)), std::out_of_range);

  EXPECT_EQ(queue.popOldestValue().speedMeasured, 3);
  EXPECT_EQ(queue.popOldestValue().speedMeasured, 4);
  EXPECT_EQ(queue.popOldestValue().speedMeasured, 5);
  // Empty: popping and peeking stop there with an uninitialized record.
  for (const AccelerometerData &value : {queue.popOldestValue(), queue.peekNewestValue()}) {
    EXPECT_EQ(value.motion, settings::MT_UNINITIALIZED);
    EXPECT_EQ(value.speedMeasured, 0);
    // The clock still stands at the last push, and clear stamps the empty record with that time.
    EXPECT_EQ(value.timestamp, 1005.0);
  }
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.getOldestAge(), 0);
}

TEST_F(AccelerometerDataQueueTest, TheAgeLimitDropsOldValuesAndStopsAtEmpty) {
  AccelerometerDataQueue queue(1.5, 0);
  for (int i = 0; i < 4; ++i) {
    clock.set(1000.0 + i * 0.5);
    queue.pushNewValue(withSpeed(settings::MT_STATIONARY, i));
  }
  // Ages 1.5, 1.0, 0.5, 0: exactly the limit is still young enough.
  ASSERT_EQ(queue.size(), 4u);
  // Ages are now 1.6, 1.1, 0.6 and 0.1 s, so just the first is beyond 1.5.
  clock.set(1001.6);
  queue.applyLimitsByAge();
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.at(0).speedMeasured, 1);
  clock.set(1100.0);
  queue.applyLimitsByAge();
  EXPECT_TRUE(queue.empty());
}

TEST_F(AccelerometerDataQueueTest, IsLoadedByAgeThenBySize) {
  struct Case {
    double maxAge;
    std::size_t sizeLimit;
    int values; // pushed 1 s apart
    float percent;
    bool loaded;
  };
  // By size, 85 percent of 5 is 4.25 and needs all five values, while 80 percent is 4 and passes
  // with four; 85 percent of 10 needs nine. With an age limit of 4 s, 85 percent is 3.4 s: four
  // values span 3 s and fail, five span 4 s and pass. Without limits even an empty queue counts as
  // loaded.
  const Case cases[] = {
      {0, 5, 4, 85, false},  {0, 5, 5, 85, true},  {0, 5, 4, 80, true},  {0, 10, 9, 85, true},
      {0, 10, 8, 85, false}, {4, 5, 4, 85, false}, {4, 5, 5, 85, true},  {4, 0, 5, 100, true},
      {4, 0, 4, 100, false}, {0, 0, 0, 85, true},  {0, 0, 1, 100, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxAge << "s " << c.sizeLimit << " limit, " << c.values
                                    << " values, " << c.percent << "%");
    AccelerometerDataQueue queue(c.maxAge, c.sizeLimit);
    for (int i = 0; i < c.values; ++i) {
      // The clock stays at the last push, so the oldest age is values - 1 seconds; at five values
      // that is 4 s, not beyond maxAge, and the first value survives.
      clock.set(2000.0 + i);
      queue.pushNewValue(withSpeed(settings::MT_WALKING, 1));
    }
    EXPECT_EQ(queue.isLoaded(c.percent), c.loaded);
  }
}

TEST_F(AccelerometerDataQueueTest, EveryPushLogsTheQueueWhenSomebodyReads) {
  AccelerometerDataQueue queue(0, 5);
  queue.pushNewValue(withSpeed(settings::MT_WALKING, 1.5));
  clock.advance(0.25);
  queue.pushNewValue(withSpeed(settings::MT_STATIONARY, 0));
  const std::string first = "AccelerometerDataQueue contains 1\n  [0][0:00.000,MT_WALKING,DOT_UNKNOWN,"
                            "speedMeasured=1.5m/s,speedMetersPerAlgo=0m/algo,distanceToDetermine=0m,"
                            "computedMarkovResult=0,numSamples=0]\n";
  // The time in a record is its age when the text is written, so the first record, logged again a
  // quarter second later, reads 0:00.250.
  const std::string second = "AccelerometerDataQueue contains 2\n  [0][0:00.250,MT_WALKING,DOT_UNKNOWN,"
                             "speedMeasured=1.5m/s,speedMetersPerAlgo=0m/algo,distanceToDetermine=0m,"
                             "computedMarkovResult=0,numSamples=0]\n  [1][0:00.000,MT_STATIONARY,DOT_UNKNOWN,"
                             "speedMeasured=0m/s,speedMetersPerAlgo=0m/algo,distanceToDetermine=0m,"
                             "computedMarkovResult=0,numSamples=0]\n";
  EXPECT_EQ(capture.text(), first + second);

  capture.clear();
  queue.log("motion queue");
  // rfind from position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(capture.text().rfind("motion queue\nAccelerometerDataQueue contains 2\n", 0), 0u);

  capture.clear();
  // A null stream silences the sink for this one push; the one in use before is kept to be put
  // back.
  std::ostream *previous = helpers::setDiagnosticStream(nullptr);
  queue.pushNewValue(withSpeed(settings::MT_WALKING, 1));
  helpers::setDiagnosticStream(previous);
  EXPECT_EQ(capture.text(), "");
}

} // namespace
} // namespace algorithm::accelerometer
