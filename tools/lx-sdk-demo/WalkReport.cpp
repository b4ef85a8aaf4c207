/*
 * Moves delivered locations onto the walk's clock and prints them against the truth. The rows from
 * locationsOnTheWalk are the input of reportWalk, which writes one line for each and then a
 * summary from measureWalk. Both must be given the same truth, because its first row is the zero
 * point of the walk time.
 */
#include "WalkReport.h"

#include <cmath>
#include <stdexcept>

#include "wren-accuracy/TruthMatch.h"
#include "wren/graph/IndoorLocation.h"
#include "wren/helpers/NumberFormat.h"

namespace lxsdkdemo {

using algorithm::helpers::formatFixed;

std::vector<accuracy::BlueDot> locationsOnTheWalk(const PlaybackRunResult &run,
                                                  const std::vector<accuracy::TruthSample> &truth) {
  // With no truth the times simply count from the start of the playback.
  const double walkStart = truth.empty() ? 0.0 : truth.front().time;
  std::vector<accuracy::BlueDot> dots;
  for (const DeliveredLocation &location : run.locations) {
    accuracy::BlueDot dot;
    // Arrival time is used instead of the location's own time, so delivery delay counts as error.
    // With a walk start of 1000, a playback start of 5000 and an arrival at 5012.5, the dot's time
    // is 1012.5.
    dot.time = walkStart + (location.receivedAt - run.playbackStart);
    dot.valid = true;
    dot.latitude = location.latitude;
    dot.longitude = location.longitude;
    dot.floorId = location.floorId;
    dot.confidenceFactor = 1.0;
    dot.confidenceRadius = location.accuracy;
    dots.push_back(dot);
  }
  return dots;
}

accuracy::WalkMetrics reportWalk(const std::vector<accuracy::BlueDot> &dots,
                                 const std::vector<accuracy::TruthSample> &truth, std::ostream &out) {
  // The rows below read the first truth sample, which an empty list does not have.
  if (truth.empty()) {
    throw std::invalid_argument("the walk has no truth");
  }
  out << "walk time  latitude      longitude     floor  accuracy  error  (truth floor when missed)\n";
  for (const accuracy::BlueDot &dot : dots) {
    const accuracy::TruthSample &where = accuracy::truthAt(truth, dot.time);
    const double error = algorithm::graph::IndoorLocation(where.latitude, where.longitude)
                             .distanceFrom2D(algorithm::graph::IndoorLocation(dot.latitude, dot.longitude));
    out << formatFixed(dot.time - truth.front().time, 1) << " s  " << formatFixed(dot.latitude, 9) << "  "
        << formatFixed(dot.longitude, 9) << "  " << dot.floorId << "  "
        << formatFixed(dot.confidenceRadius, 1) << " m  " << formatFixed(error, 2) << " m";
    // The true floor is added only on a mismatch, so wrong floors stand out in the list.
    if (dot.floorId != where.floorId) {
      out << "  (" << where.floorId << ")";
    }
    out << '\n';
  }
  const accuracy::WalkMetrics metrics = accuracy::measureWalk("sdk", truth, dots);
  out << dots.size() << " locations; ";
  // Stops before the percentiles when there are no errors to take them from; the metrics are still
  // returned.
  if (metrics.errors.empty()) {
    out << "no error measured\n";
    return metrics;
  }
  out << "error median " << formatFixed(metrics.errorPercentile(50), 2) << " m, p95 "
      << formatFixed(metrics.errorPercentile(95), 2) << " m; floor right "
      << formatFixed(metrics.floorRightPercent(), 1) << " %; first location after "
      << formatFixed(metrics.firstFix.value_or(NAN), 1) << " s\n";
  return metrics;
}

} // namespace lxsdkdemo
