/*
 * Answers questions about one beacon from a copy of its statistics and a borrowed pointer to its
 * spec. The statistics and the confidence stay as they were taken, while name, family, floor and
 * location are read through the pointer at each call, so the spec must outlive the snapshot.
 * Without a spec the accessors give empty values instead of failing.
 */
#include "wren/beacons/BeaconFat.h"

#include "wren/beacons/BeaconHistory.h"
#include "wren/beacons/BeaconSpec.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TimeText.h"

namespace algorithm::beacons {

BeaconFat::BeaconFat(BeaconSpec *spec, const BeaconStats &stats, double lastUpdatedTimestamp)
    : spec_(spec), stats_(stats) {
  // Relies on spec_ and stats_, which the initialiser list has already set.
  computeConfidence();
  lastUpdatedTimestamp_ = lastUpdatedTimestamp;
}

void BeaconFat::setAll(const BeaconHistory *history, double lastUpdatedTimestamp) {
  // A null history leaves an empty snapshot, and the time stamp passed in is dropped with the
  // rest.
  if (history == nullptr) {
    clear();
    return;
  }
  *this = BeaconFat(history->getBeaconSpec(), history->getBeaconStats(), lastUpdatedTimestamp);
}

void BeaconFat::computeConfidence() {
  // Without a spec the location counts as 0, which makes the product 0 however good the signal is.
  // With 0.8 for the location and 0.5 for the statistics the result is 0.4. The result is stored,
  // so later changes to the spec show only after another call.
  const float located = spec_ == nullptr ? 0.0f : spec_->location.confidenceFactor;
  confidenceFactor_ = located * stats_.confidenceFactor();
}

bool BeaconFat::isClear() const { return spec_ == nullptr || stats_.rssiAvg == 0.0f; }

bool BeaconFat::equals(const BeaconFat &other) const {
  // Two empty snapshots are not equal, and an empty one does not even equal itself.
  return spec_ != nullptr && other.spec_ != nullptr && spec_->equals(other.spec_);
}

BeaconFamily *BeaconFat::getBeaconFamily() const { return spec_ == nullptr ? nullptr : spec_->family; }

BeaconIdentification BeaconFat::getIds() const {
  return spec_ == nullptr ? BeaconIdentification() : spec_->identification;
}

std::int64_t BeaconFat::floorId() const { return spec_ == nullptr ? -1 : spec_->location.floorId; }

graph::IndoorLocation BeaconFat::getLocation() const {
  return spec_ == nullptr ? graph::IndoorLocation(settings::None) : spec_->location;
}

std::string BeaconFat::name() const { return spec_ == nullptr ? std::string() : spec_->name; }

bool BeaconFat::isHealthy(const settings::Settings *settings) const {
  // The family may be null here, either for want of a spec or because the spec has none.
  return stats_.isHealthy(settings, getBeaconFamily());
}

std::string BeaconFat::getUnhealthyReason(const settings::Settings *settings) const {
  return stats_.unhealthyReason(settings, getBeaconFamily());
}

std::string BeaconFat::toString(const settings::Settings *settings) const {
  if (spec_ == nullptr) {
    return "UNKNOWN";
  }
  return spec_->toString() + ";" + stats_.toString(settings, spec_->family) +
         ",confidenceFactor=" + helpers::formatSignificant(confidenceFactor_, 6) +
         ",timestamp=" + helpers::toString_TimeStampMilli(lastUpdatedTimestamp_);
}

std::string BeaconFat::toStringShort() const {
  if (spec_ == nullptr) {
    return "UNKNOWN";
  }
  return "'" + spec_->name + "'@" + helpers::formatSignificant(stats_.rssiAvg, 6) + ";" +
         helpers::formatSignificant(confidenceFactor_, 6);
}

} // namespace algorithm::beacons
