#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wren/beacons/BeaconList.h"
#include "wren/beacons/BeaconReadingList.h"
#include "wren/beacons/BeaconReadingListList.h"
#include "wren/beacons/BerylBucketRows.h"
#include "wren/beacons/BerylReferenceBeacons.h"
#include "wren/beacons/FingerprintBucketList.h"
#include "wren/beacons/UuidList.h"
#include "wren/graph/IndoorLocationList.h"
#include "wren/rawestimates/EstimatedLocationBase.h"

namespace algorithm::beacons {
class BeaconReadingPtrList;
class FingerprintFloorData;
} // namespace algorithm::beacons

namespace algorithm {

// The engine's own beacon-fingerprint provider. It collects the chirps of the reference's beacons in
// windows of engine steps, condenses them to one reading per beacon, and answers with the surveyed
// points of the floor's reference whose stored signals match them best (k nearest in signal space,
// kept only where they cluster), weighted by the inverse of their scores.
class BerylMaster : public EstimatedLocationBase {
public:
  static constexpr std::size_t TUNE_BERYL_MAX_BEACONS_TO_CONSIDER = 10;
  static constexpr std::size_t TUNE_BERYL_MIN_BEACONS_TO_CONSIDER = 2;
  static constexpr std::size_t TUNE_BERYL_TOP_N_MAX = 7;
  static constexpr float TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_NEAR = 10.0f; // m
  static constexpr float TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR = 99999.0f;
  static constexpr int TUNE_BERYL_DELAY_TO_EXPANSION = 3;
  static constexpr double MIN_USABLE_BEACON_RSSI = -99.9;
  // Where a heard beacon is missing from a reference point, and where a reference beacon is not heard.
  static constexpr float PENALTY_HEARD_BEACON_NOT_IN_REF = -95.0f;
  static constexpr float PENALTY_REF_BEACON_NOT_HEARD = -95.0f;
  static constexpr double TUNE_CLUSTER_MAX_RADIUS = 2.0; // m
  static constexpr std::size_t TUNE_CLUSTER_MIN_SIZE = 2;
  static constexpr double kLowestScore = 0.1;
  // Scored points within the far radius that narrow the search around the last blue dot.
  static constexpr std::size_t kScoredToNarrow = 8;

  // The reference of the current floor; owns its buckets and their readings.
  beacons::FingerprintBucketList referenceBuckets;
  beacons::BerylReferenceBeacons referenceBeacons;
  beacons::UuidList referenceUuids;
  beacons::BeaconList allBeacons;                // the registered venue beacons; not owned
  beacons::BeaconList floorBeacons;              // those on the current fingerprint floor
  beacons::BeaconReadingList pendingReadings;    // accepted chirps since the last engine step
  beacons::BeaconReadingListList readingWindows; // one list per engine step that brought chirps
  // At most 10 condensed readings, loudest first, followed by the placeholders of the last reference
  // point examined.
  beacons::BeaconReadingList readingsToCompute;
  float searchRadius = TUNE_BERYL_RADIUS_FOR_EUCLIDIAN_COMPUTATION_FAR; // m
  float maxScore;
  int expansionDelay = TUNE_BERYL_DELAY_TO_EXPANSION;

  // The settings must outlive the master.
  explicit BerylMaster(settings::Settings *settings);
  ~BerylMaster() override;

  void feedData(settings::DataFeedType type, const FeedPayload &data) override;
  void reset(settings::ResetType type) override;
  EstimatedLocationData getCookedEstimatedLocation() override;

  const beacons::BeaconList *getBeaconList() const { return &floorBeacons; }
  // The condensed readings for ATD_BERYL_CHIRPS; null, with a message, for any other type.
  const beacons::BeaconReadingList *getTelemetry(settings::TelemetryDataType type) const;

  void feedWithBeaconChirps(const beacons::BeaconReadingPtrList *chirps);
  void feedWithBeaconList(const beacons::BeaconList *list);
  void feedWithBeaconFloor(const beacons::FingerprintFloorData *data);
  void loadReferenceCSV(const std::string &text);
  void preprocessReference();
  void loadReferenceBeacons();
  void loadFloorBeacons();
  void getReadingsToCompute();
  void drawReferenceDots() {}
  void distanceToTestPoint(const beacons::BeaconReadingList *readings) const;

  // The list last handed to Settings::drawRedDotPositions, and how many lists were handed so far.
  const graph::IndoorLocationList &publishedRedDots() const { return redDots_; }
  std::uint64_t redDotPublications() const { return redDotPublications_; }

private:
  static constexpr std::size_t kPrefetchAhead = 8;

  struct ScoredBucket {
    double score;
    std::size_t bucket;
  };

  graph::IndoorLocation getCookedEstimatedLocationCore();
  graph::IndoorLocation getKNNLocation();
  // Scores every reference point within `radius` of `centre` into `scored`, best first.
  void computeEuclideanDistanceOnRefList(std::vector<ScoredBucket> &scored,
                                         const graph::IndoorLocation &centre, float radius);
  // One step of the radius countdown for a pass that found nothing usable.
  void countEmptyPass();
  void filterViaClusters(graph::IndoorLocationList &candidates, bool keepSingles) const;
  void drawFakeRedDot();
  void publishRedDots(const graph::IndoorLocationList &dots);
  // Replaces the placeholders at the end of readingsToCompute with those of the bucket.
  void addFakesForNotHeard(std::size_t bucket);
  void clearLocations();

  beacons::BerylBucketRows referenceRows_;
  // Set by the floor-change reset, which empties the windows but keeps the condensed readings for
  // the steps until new chirps arrive.
  bool keepReadingsWithoutWindows_ = false;
  graph::IndoorLocationList redDots_;
  std::uint64_t redDotPublications_ = 0;

  // Per query scratch, kept to spare allocations.
  std::size_t condensedCount_ = 0; // readingsToCompute minus its placeholders
  std::vector<int> heardSlot_;     // per reference beacon: its position among the condensed, or -1
  std::vector<float> heardMagnitude_;
  std::vector<float> matchedRssi_;
  std::vector<double> unheardTerms_;
  std::vector<ScoredBucket> scored_;
};

} // namespace algorithm
