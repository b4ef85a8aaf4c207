/*
 * Pairs truth rows and blue dots by time, in one forward pass over both lists or by binary search
 * for a single time; both ways rely on time order and share one tolerance.
 */
#include "wren-accuracy/TruthMatch.h"

#include <algorithm>

namespace accuracy {

std::vector<std::optional<std::size_t>> matchDotsToTruth(const std::vector<TruthSample> &truth,
                                                         const std::vector<BlueDot> &dots) {
  std::vector<std::optional<std::size_t>> matches;
  matches.reserve(truth.size());
  std::size_t next = 0; // the first dot later than the current truth row
  for (const TruthSample &sample : truth) {
    while (next < dots.size() && dots[next].time <= sample.time + SAME_TIME_SECONDS) {
      ++next;
    }
    // Of several dots at the same instant, the last one wins.
    matches.push_back(next == 0 ? std::nullopt : std::optional<std::size_t>(next - 1));
  }
  return matches;
}

const TruthSample &truthAt(const std::vector<TruthSample> &truth, double time) {
  const auto later = std::upper_bound(truth.begin(), truth.end(), time + SAME_TIME_SECONDS,
                                      [](double t, const TruthSample &sample) { return t < sample.time; });
  // The reference points into the caller's vector, which must outlive it.
  return later == truth.begin() ? truth.front() : *(later - 1);
}

} // namespace accuracy
