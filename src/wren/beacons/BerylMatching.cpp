// The answer side of the Beryl master: the condensed live readings against every surveyed point of
// the floor's reference.

#include <algorithm>
#include <cmath>

#include "wren/beacons/BerylMaster.h"
#include "wren/graph/Geometry.h"
#include "wren/graph/IndoorLocationListCollection.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/TextHelpers.h"
#include "wren/settings/Settings.h"

namespace algorithm {
namespace {

bool isPlaceholder(const beacons::BeaconReading &reading) {
  return (reading.flags & beacons::BeaconReading::kPlaceholderFlag) != 0;
}

} // namespace

EstimatedLocationData BerylMaster::getCookedEstimatedLocation() {
  status = settings::STA_getCookedEstimatedLocation;
  readingWindows.applyLimitsByAge();
  getReadingsToCompute();
  graph::IndoorLocation location = getCookedEstimatedLocationCore();
  if (location.isValid()) {
    const float f = settings->beryl.confidenceFactor;
    const double loaded = readingWindows.percentLoaded();
    const settings::MotionType motion = accelData.motion;
    if (motion == settings::MT_UNKNOWN || motion == settings::MT_UNINITIALIZED ||
        motion == settings::MT_STATIONARY || motion == settings::MT_LOCKED_STATIONARY) {
      // Above 1.0 once the windows are loaded: a settled stationary fix outranks the other providers.
      location.confidenceFactor = loaded < 0.1 ? f : static_cast<float>(f * 1.05);
    } else if (motion == settings::MT_WALKING) {
      location.confidenceFactor = static_cast<float>(loaded * f * 1.05);
    } else {
      location.confidenceFactor = f;
    }
  }
  location.provider = settings::Beryl;
  if (location.isValid()) {
    lastGoodLocation = location;
  }
  lastReturnedLocation = location;
  return EstimatedLocationData(location);
}

graph::IndoorLocation BerylMaster::getCookedEstimatedLocationCore() {
  if (referenceBuckets.empty() || readingsToCompute.empty()) {
    return graph::IndoorLocation(settings::Beryl);
  }
  return getKNNLocation();
}

graph::IndoorLocation BerylMaster::getKNNLocation() {
  if (readingsToCompute.size() < TUNE_BERYL_MIN_BEACONS_TO_CONSIDER) {
    drawFakeRedDot();
    return graph::IndoorLocation(settings::Beryl);
  }
  const double heading = settings->algoCompassData.compassHeadingCooked;
  graph::IndoorLocationList candidates;
  std::vector<ScoredBucket> &scored = scored_;
  for (int pass = 0; pass < 2; ++pass) {
    computeEuclideanDistanceOnRefList(scored, settings->lastBlueDot, searchRadius);
    candidates.clear();
    const std::size_t visited = std::min(TUNE_BERYL_TOP_N_MAX, scored.size());
    for (std::size_t i = 0; i < visited; ++i) {
      const double s = std::max(kLowestScore, scored[i].score);
      if (s > maxScore) {
        break;
      }
      graph::IndoorLocation candidate = referenceBuckets[scored[i].bucket]->location;
      candidate.description.clear();
      candidate.floorId = settings->berylCurrentFloorId;
      candidate.provider = settings::Beryl;
      candidate.heading = heading;
      candidate.score = s;
      candidates.push_back(candidate);
    }
    if (scored.size() >= kScoredToNarrow && searchRadius == TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR) {
      searchRadius = TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_NEAR;
      expansionDelay = TUNE_BERYL_DELAY_TO_EXPANSION;
    }
    // A pass whose points all score too badly finds no more than a pass without points: both count
    // towards widening, or a narrow radius around a stale blue dot would never widen again.
    if (candidates.empty()) {
      countEmptyPass();
    } else {
      break;
    }
  }

  const bool found = !candidates.empty();
  filterViaClusters(candidates, false);
  if (candidates.empty()) {
    // Points were found but none clusters with another: that pass found nothing usable either.
    if (found) {
      countEmptyPass();
    }
    return graph::IndoorLocation(settings::Beryl);
  }
  expansionDelay = TUNE_BERYL_DELAY_TO_EXPANSION;
  publishRedDots(candidates);

  graph::IndoorLocation answer(settings::None);
  double latitude = 0.0;
  double longitude = 0.0;
  double weights = 0.0;
  double scores = 0.0;
  for (const graph::IndoorLocation &candidate : candidates) {
    latitude += candidate.latitude / candidate.score;
    longitude += candidate.longitude / candidate.score;
    weights += 1.0 / candidate.score;
    scores += candidate.score;
  }
  const double meanScore = scores / static_cast<double>(candidates.size());
  answer.latitude = latitude / weights;
  answer.longitude = longitude / weights;
  answer.score = meanScore;
  answer.description = helpers::toString(meanScore, 5);
  answer.floorId = settings->berylCurrentFloorId;
  answer.heading = heading;
  answer.confidenceFactor = settings->beryl.confidenceFactor;
  answer.confidenceRadius = 1.0f;
  answer.provider = settings::Beryl;
  answer.timestamp = helpers::doubletime();
  return answer;
}

void BerylMaster::countEmptyPass() {
  if (expansionDelay > 0) {
    --expansionDelay;
  } else {
    searchRadius = TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR;
    expansionDelay = TUNE_BERYL_DELAY_TO_EXPANSION;
  }
}

void BerylMaster::computeEuclideanDistanceOnRefList(std::vector<ScoredBucket> &scored,
                                                    const graph::IndoorLocation &centre, float radius) {
  scored.clear();
  if (referenceRows_.size() != referenceBuckets.size()) {
    referenceRows_.build(referenceBuckets, referenceBeacons, PENALTY_REF_BEACON_NOT_HEARD);
  }
  // The condensed readings lead the list; placeholders of the last examined point follow them.
  std::size_t condensed = 0;
  while (condensed < readingsToCompute.size() && !isPlaceholder(*(readingsToCompute.begin() + condensed))) {
    ++condensed;
  }
  // One spare entry, never heard, for cells of beacons the list does not know.
  heardSlot_.assign(referenceBeacons.size() + 1, -1);
  heardMagnitude_.clear();
  for (std::size_t j = 0; j < condensed; ++j) {
    const beacons::BeaconReading &reading = *(readingsToCompute.begin() + j);
    heardMagnitude_.push_back(reading.rssi);
    const int beacon = referenceBeacons.find(reading.identification);
    // Each beacon is condensed once, so a slot is never claimed twice.
    if (beacon != beacons::BerylReferenceBeacons::kNotListed &&
        heardSlot_[static_cast<std::size_t>(beacon)] < 0) {
      heardSlot_[static_cast<std::size_t>(beacon)] = static_cast<int>(j);
    }
  }
  matchedRssi_.resize(condensed);
  unheardTerms_.resize(referenceRows_.widest());
  // The two loudest heard beacons must both be surveyed at a point for it to be scored.
  const bool topTwoHeard = condensed >= TUNE_BERYL_MIN_BEACONS_TO_CONSIDER;
  const bool limited = centre.isValid() && radius > 0.0f;
  const double centreCosine = limited ? helpers::latitudeCosine(centre) : 0.0;

  std::size_t lastExamined = referenceBuckets.size();
  const std::size_t count = referenceBuckets.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The buckets lie all over the heap; ask for the next ones early.
    if (i + kPrefetchAhead < count) {
      __builtin_prefetch(&referenceBuckets[i + kPrefetchAhead]->score, 1);
    }
    beacons::FingerprintBucket &bucket = *referenceBuckets[i];
    bucket.score = 0.0;
    bucket.excluded = false;
    if (limited && helpers::computeDistance2D(centre, centreCosine, bucket.location,
                                              referenceRows_.latitudeCosine(i)) > radius) {
      bucket.excluded = true;
      continue;
    }
    if (!topTwoHeard) {
      continue;
    }
    std::fill(matchedRssi_.begin(), matchedRssi_.end(), PENALTY_HEARD_BEACON_NOT_IN_REF);
    unsigned topTwo = 0; // bit 0: the loudest heard beacon is surveyed here, bit 1: the second
    std::size_t placeholders = 0;
    const auto row = referenceRows_[i];
    for (const beacons::BerylBucketRows::Cell &cell : row) {
      const int slot = heardSlot_[cell.beacon];
      if (slot >= 0) {
        matchedRssi_[static_cast<std::size_t>(slot)] = cell.rssi;
        topTwo |= slot < 2 ? 1u << slot : 0u;
      } else {
        unheardTerms_[placeholders++] = cell.unheardTerm;
      }
    }
    if (topTwo != 3u) {
      continue;
    }
    lastExamined = i;
    // The last reference beacon in walking order decides: unheard, the point is left out.
    if (heardSlot_[row.back().beacon] < 0) {
      bucket.excluded = true;
      continue;
    }
    // The heard readings first, then the placeholders in walking order, as the list holds them.
    double score = 0.0;
    for (std::size_t j = 0; j < condensed; ++j) {
      score += beacons::BerylBucketRows::squaredDifference(matchedRssi_[j], heardMagnitude_[j]);
    }
    for (std::size_t k = 0; k < placeholders; ++k) {
      score += unheardTerms_[k];
    }
    bucket.score = std::sqrt(score);
    scored.push_back(ScoredBucket{bucket.score, i});
  }
  if (lastExamined < referenceBuckets.size()) {
    addFakesForNotHeard(lastExamined);
  }
  // Stable: equal scores keep the reference's order.
  const auto better = [](const ScoredBucket &a, const ScoredBucket &b) {
    return a.score < b.score || (a.score == b.score && a.bucket < b.bucket);
  };
  const std::size_t kept = std::min(TUNE_BERYL_TOP_N_MAX, scored.size());
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(kept), scored.end(), better);
}

void BerylMaster::addFakesForNotHeard(std::size_t bucket) {
  beacons::BeaconReadingList kept;
  for (const beacons::BeaconReading &reading : readingsToCompute) {
    if (!isPlaceholder(reading)) {
      kept.push_back(reading);
    }
  }
  const beacons::FingerprintBucket &point = *referenceBuckets[bucket];
  std::size_t index = 0;
  const std::size_t last = point.readings.size() - 1;
  for (const auto &[identification, reading] : point.readings) {
    if (index++ != last && !kept.isBeaconIDInList(identification)) {
      beacons::BeaconReading placeholder = reading->reading;
      placeholder.rssi = PENALTY_REF_BEACON_NOT_HEARD;
      placeholder.chirpCount = 0;
      placeholder.flags = beacons::BeaconReading::kPlaceholderFlag;
      kept.addReading(placeholder);
    }
  }
  readingsToCompute.clear();
  for (const beacons::BeaconReading &reading : kept) {
    readingsToCompute.push_back(reading);
  }
}

void BerylMaster::filterViaClusters(graph::IndoorLocationList &candidates, bool keepSingles) const {
  if (candidates.empty()) {
    return;
  }
  graph::IndoorLocationListCollection clusters;
  clusters.addToHomeCluster(candidates);
  candidates.clear();
  graph::IndoorLocationListCollection singles;
  for (auto cluster = clusters.end(); cluster != clusters.begin();) {
    --cluster;
    if (cluster->size() >= TUNE_CLUSTER_MIN_SIZE) {
      candidates.push_back(*cluster);
    } else if (keepSingles) {
      // Gathering the single points costs a cluster's statistics each: only when they may be used.
      singles.add(*cluster);
    }
  }
  if (candidates.empty() && keepSingles) {
    candidates.push_back(singles);
  }
  candidates.sortByScoreAscending();
}

void BerylMaster::drawFakeRedDot() {
  graph::IndoorLocation dot = settings->POI_CENTER;
  dot.description.clear();
  dot.provider = settings::Beryl;
  graph::IndoorLocationList dots;
  dots.push_back(dot);
  publishRedDots(dots);
}

void BerylMaster::publishRedDots(const graph::IndoorLocationList &dots) {
  redDots_ = dots;
  ++redDotPublications_;
  settings->drawRedDotPositions(redDots_);
}

} // namespace algorithm
