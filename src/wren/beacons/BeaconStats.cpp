/*
 * Turns a beacon's samples into counts, signal statistics and chirp rates, and judges the beacon
 * from them in two separate ways. The confidence factor multiplies five scores, each scaled
 * between fixed bounds. The health check compares the same numbers with limits from the settings
 * and the beacon's family. One walk over the health rules serves both the yes-or-no answer and the
 * list of reasons, so the two cannot disagree. The remaining functions put the scores, rules and
 * values into text.
 */
#include "wren/beacons/BeaconStats.h"

#include <algorithm>
#include <cmath>

#include "wren/beacons/BeaconFamily.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/helpers/TimeText.h"
#include "wren/settings/Settings.h"

namespace algorithm::beacons {
namespace {

using helpers::EVAL_FALLING;
using helpers::EVAL_RISING;

// The bounds of the five confidence scores.
struct Score {
  const char *name;
  // Rising scores are best at the high bound, falling ones at the low bound.
  helpers::EvalType mode;
  double low;
  double high;
};
// A spread of 3 or less scores best, and one of 30 or more scores nothing.
constexpr Score kStdDev{"rssiStdDev", EVAL_FALLING, 3, 30};
constexpr Score kChirpRate{"chirpsPerSecondTotal", EVAL_RISING, 0.1, 0.9};
constexpr Score kBadRatio{"badRatio", EVAL_FALLING, 0, 1};
constexpr Score kAverage{"rssiAvg", EVAL_RISING, -100, -70};
// Three good samples still score 0, and from seven on more samples add nothing.
constexpr Score kGood{"numSamplesGood", EVAL_RISING, 3, 7};

double score(const Score &s, double value) { return helpers::clampAndScale(value, s.mode, s.low, s.high); }

// Uses the same bounds as score, so the printed reason matches the number that went into the
// factor.
std::string reasonLine(const Score &s, double value) {
  return "  " + helpers::clampAndReason(value, s.mode, s.low, s.high, s.name) + "\n";
}

// The value as a stream prints it by default.
std::string plain(double value) { return helpers::formatSignificant(value, 6); }

// Without settings the minimum is 0, which no sample count can fall below, so the rule cannot
// fail.
int minimumGood(const settings::Settings *settings) {
  return settings == nullptr ? 0 : settings->minSamplesToCalculate;
}

// Walks the health rules in order, handing each failed one's text to `failed`; a beacon without a
// family meets only the settings' rule.
template <class Failed>
void testHealth(const BeaconStats &s, const settings::Settings *settings, const BeaconFamily *family,
                Failed failed) {
  const int minimum = minimumGood(settings);
  if (s.numSamplesGood < minimum) {
    // The text is passed as a function rather than a string, so a caller that only wants to know
    // whether a rule failed pays for no formatting.
    failed([&] {
      return "numSamplesGood(" + std::to_string(s.numSamplesGood) + ") < " + std::to_string(minimum) +
             "(venue.json ruvo.minSamplesToCalculateWalking, ruvo.minSamplesToCalculateStationary)";
    });
  }
  if (family == nullptr) {
    return;
  }
  // The comparisons are strict, so a value exactly at its limit passes. An all-silent history
  // averages 0 and passes this rule under a negative limit; the sample count and the bad ratio are
  // what can catch it.
  if (family->minBeaconPower > s.rssiAvg) {
    failed([&] {
      return "rssiAvg(" + helpers::formatFixed(s.rssiAvg) + ") < " +
             helpers::formatFixed(family->minBeaconPower) + "(venue.json minBeaconPower)";
    });
  }
  if (s.rssiStdDev > family->maxBeaconPowerStdDev) {
    failed([&] {
      return "rssiStdDev(" + helpers::formatFixed(s.rssiStdDev) + ") > " +
             helpers::formatFixed(family->maxBeaconPowerStdDev) + "(venue.json maxBeaconPowerStdDev)";
    });
  }
  // The rate stays 0 until two good samples with different times exist, so a beacon heard once
  // fails under a limit above 0.
  if (family->minBeaconSamplesPerSecond > s.chirpsPerSecondTotal) {
    failed([&] {
      return "chirpsPerSecondTotal(" + helpers::formatFixed(s.chirpsPerSecondTotal) + ") < " +
             helpers::formatFixed(family->minBeaconSamplesPerSecond) +
             "(venue.json minBeaconSamplesPerSecond)";
    });
  }
  // With a limit of 0.5, four silent chirps of seven (about 0.57) fail, while three of six pass.
  if (s.badRatio > family->maxBeaconSampleBad) {
    failed([&] {
      return "badRatio(" + helpers::formatFixed(s.badRatio) + ") > " +
             helpers::formatFixed(family->maxBeaconSampleBad) + "(venue.json maxBeaconSampleBad)";
    });
  }
}

} // namespace

BeaconStats BeaconStats::of(const std::deque<BeaconHistoryReading> &samples) {
  // Works in two passes, because the spread needs the average that the first pass yields. For no
  // samples every value stays 0.
  BeaconStats s;
  float sum = 0.0f;
  for (const BeaconHistoryReading &sample : samples) {
    ++s.numSamplesTotal;
    // A silent sample counts towards the total and the bad ratio but leaves the signal range, the
    // sum and the good timestamps alone.
    if (sample.rssi == 0.0f) {
      ++s.numSamplesBad;
      continue;
    }
    // The first good sample sets the range. Starting from the default 0 instead would leave the
    // maximum at 0 for negative signal values and the oldest timestamp at 0.
    if (s.numSamplesGood == 0) {
      s.rssiMin = s.rssiMax = sample.rssi;
      s.timestampGoodOldest = s.timestampGoodNewest = sample.timestamp;
    } else {
      s.rssiMin = std::min(s.rssiMin, sample.rssi);
      s.rssiMax = std::max(s.rssiMax, sample.rssi);
      s.timestampGoodOldest = std::min(s.timestampGoodOldest, sample.timestamp);
      s.timestampGoodNewest = std::max(s.timestampGoodNewest, sample.timestamp);
    }
    ++s.numSamplesGood;
    sum += sample.rssi;
  }
  if (s.numSamplesTotal > 0) {
    s.badRatio = static_cast<double>(s.numSamplesBad) / s.numSamplesTotal;
  }
  // Covers good samples only, and is 0 with fewer than two of them or when they share one
  // timestamp; both rates then stay 0.
  const double span = s.timestampGoodNewest - s.timestampGoodOldest;
  if (span != 0) {
    if (s.numSamplesGood > 0) {
      // A run of n samples has n - 1 gaps. Three good samples at 1003, 1006 and 1009 give 2 / 6,
      // about 0.33 per second.
      s.chirpsPerSecondGood = (s.numSamplesGood - 1) / span;
    }
    if (s.numSamplesTotal > 0) {
      // Silent samples count here, but over the span of the good ones: with six silent chirps
      // added to those three, the rate is 8 / 6, about 1.33.
      s.chirpsPerSecondTotal = (s.numSamplesTotal - 1) / span;
    }
  }
  s.rssiDelta = s.rssiMax - s.rssiMin;
  // Skips the division when all samples are silent, leaving the average at 0.
  if (s.numSamplesGood > 0) {
    s.rssiAvg = sum / static_cast<float>(s.numSamplesGood);
  }
  // One good sample has no spread (0 / 0 would pass every threshold as NaN).
  if (s.numSamplesGood > 1) {
    float squares = 0.0f;
    for (const BeaconHistoryReading &sample : samples) {
      if (sample.rssi != 0.0f) {
        const float d = sample.rssi - s.rssiAvg;
        squares += d * d;
      }
    }
    // Divides by n - 1, as for a sample standard deviation: -70, -72 and -74 average -72, the
    // squares add up to 8, and the root of 8 / 2 is 2.
    s.rssiStdDev = std::sqrt(squares / static_cast<float>(s.numSamplesGood - 1));
  }
  return s;
}

float BeaconStats::confidenceFactor() const {
  // A product lets one score of 0 wipe out the rest, so a beacon with a zero chirp rate has no
  // confidence however strong it is. Each step is rounded to float, so reordering the factors can
  // change the last digits.
  float product = static_cast<float>(score(kChirpRate, chirpsPerSecondTotal) * score(kStdDev, rssiStdDev));
  product = static_cast<float>(score(kBadRatio, badRatio) * product);
  product = static_cast<float>(score(kAverage, rssiAvg) * product);
  return static_cast<float>(score(kGood, numSamplesGood) * product);
}

std::string BeaconStats::confidenceFactorReason() const {
  return reasonLine(kStdDev, rssiStdDev) + reasonLine(kChirpRate, chirpsPerSecondTotal) +
         reasonLine(kBadRatio, badRatio) + reasonLine(kAverage, rssiAvg) + reasonLine(kGood, numSamplesGood);
}

std::string BeaconStats::confidenceFactorExplain() {
  const auto range = [](const char *what, const Score &s, const char *better) {
    // Reads the bounds from the score constants, so the explanation follows when they are changed.
    return std::string("  ") + what + " " + helpers::formatFixed(s.low) + " - " +
           helpers::formatFixed(s.high) + ", " + better + " is better\n";
  };
  return "Beacon confidenceFactor ranges from 0(trash) to 1.0(certain); it is computed from:\n" +
         range("RSSI average", kAverage, "bigger") + range("RSSI standard deviation", kStdDev, "smaller") +
         range("total chirps per second", kChirpRate, "bigger") +
         range("ratio of bad chirps", kBadRatio, "smaller") + range("number of good chirps", kGood, "bigger");
}

bool BeaconStats::isHealthy(const settings::Settings *settings, const BeaconFamily *family) const {
  bool healthy = true;
  // Ignores the text function it is handed; a single failed rule is enough to clear the flag.
  testHealth(*this, settings, family, [&healthy](const auto &) { healthy = false; });
  return healthy;
}

std::string BeaconStats::unhealthyReason(const settings::Settings *settings,
                                         const BeaconFamily *family) const {
  std::string reason;
  testHealth(*this, settings, family, [&reason](const auto &text) {
    // The separator goes in before every reason but the first.
    if (!reason.empty()) {
      reason += "; ";
    }
    reason += text();
  });
  // toString compares against this exact word to tell a healthy beacon, so the two have to change
  // together.
  return reason.empty() ? "OK" : reason;
}

std::string BeaconStats::unhealthyExplain(const settings::Settings *settings, const BeaconFamily *family) {
  // Shows the walking and standing minimums side by side, whereas the health check itself reads
  // the single minSamplesToCalculate. Null settings print 0 for both.
  const int walking = settings == nullptr ? 0 : settings->ruvo.minSamplesToCalculateWalking;
  const int standing = settings == nullptr ? 0 : settings->ruvo.minSamplesToCalculateStationary;
  std::string text = "A beacon with uuid='" + (family == nullptr ? std::string() : family->uuid) +
                     "' will be considered UNHEALTHY if one or more of the following are true:\n";
  text += "  number of good chirps < " + std::to_string(walking) +
          ", if walking (venues.json ruvo.minSamplesToCalculateWalking)\n";
  text += "  number of good chirps < " + std::to_string(standing) +
          ", if standing (venues.json ruvo.minSamplesToCalculateStationary)\n";
  // Without a family these four limits do not apply, so their lines are left out and the uuid
  // above is empty.
  if (family != nullptr) {
    text += "  RSSI average < " + helpers::formatFixed(family->minBeaconPower) +
            " (venues.json minBeaconPower)\n";
    text += "  RSSI standard deviation > " + helpers::formatFixed(family->maxBeaconPowerStdDev) +
            " (venues.json maxBeaconPowerStdDev)\n";
    text += "  total chirps per second < " + helpers::formatFixed(family->minBeaconSamplesPerSecond) +
            " (venues.json minBeaconSamplesPerSecond)\n";
    text += "  ratio of bad chirps > " + helpers::formatFixed(family->maxBeaconSampleBad) +
            " (venues.json maxBeaconSampleBad)\n";
  }
  return text;
}

std::string BeaconStats::toString(const settings::Settings *settings, const BeaconFamily *family) const {
  std::string text = "[numSamplesTotal=" + std::to_string(numSamplesTotal) +
                     ",numSamplesGood=" + std::to_string(numSamplesGood) +
                     ",numSamplesBad=" + std::to_string(numSamplesBad) + ",badRatio=" + plain(badRatio) +
                     ",rssiStdDev=" + plain(rssiStdDev) + ",rssiAvg=" + plain(rssiAvg) +
                     ",rssiMin=" + plain(rssiMin) + ",rssiMax=" + plain(rssiMax) +
                     ",rssiDelta=" + plain(rssiDelta) + ",chirpsPerSecondGood=" + plain(chirpsPerSecondGood) +
                     ",timestampGoodOldest=" + helpers::toString_TimeStampMilli(timestampGoodOldest) +
                     ",timestampGoodNewest=" + helpers::toString_TimeStampMilli(timestampGoodNewest) +
                     ",confidenceFactor=" + plain(confidenceFactor());
  // Health is worked out once as text and reused for both outcomes, which avoids walking the rules
  // a second time.
  const std::string reason = unhealthyReason(settings, family);
  text += reason == "OK" ? std::string(",healthy") : ",UNHEALTHY (" + reason + ")";
  return text + "]";
}

} // namespace algorithm::beacons
