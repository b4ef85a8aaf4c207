/*
 * Keeps a history of recent readings for each known beacon and answers questions about which
 * beacons are heard best. A batch passes through enqueue(), which drops outdated samples, files
 * each reading under its beacon and then sorts the histories, healthy and loud ones first. The
 * queries rely on that order and hand out snapshots, so their answers reflect the last sort.
 * Histories live in a vector of unique_ptrs, with a map from beacon spec to history beside it for
 * quick lookup; both must change together. A history without samples is deleted after a purge and
 * created anew when its beacon is heard again.
 */
#include "wren/beacons/BeaconRegistrar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "wren/beacons/BeaconReadingPtrList.h"
#include "wren/beacons/BeaconSpec.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"

namespace algorithm::beacons {
namespace {

// The ordering key: the loudest first, beacons never heard as if at -100 dBm, unhealthy ones 100 dB
// behind. A NaN average (a NaN chirp) sorts last, so that the order stays a strict weak one.
float orderKey(const BeaconHistory &history) {
  const BeaconStats stats = history.getBeaconStats();
  // A healthy beacon at -95 has the key -95, while an unhealthy one at -60 gets -160 and sorts
  // behind it.
  float key = stats.rssiAvg == 0.0f ? -100.0f : stats.rssiAvg;
  if (!stats.isHealthy(history.getAlgorithmSettings(), history.getBeaconSpec()->family)) {
    key -= 100.0f;
  }
  // Checked last because subtracting 100 from a NaN still leaves a NaN. Negative infinity compares
  // normally, which the sort needs.
  return std::isnan(key) ? -std::numeric_limits<float>::infinity() : key;
}

} // namespace

// A null list is replaced by an empty one, so the other methods use beaconList_ without checking.
// The settings are kept by pointer and passed on to each history, so they must outlive the
// registrar.
BeaconRegistrar::BeaconRegistrar(settings::Settings *settings, std::unique_ptr<BeaconList> list,
                                 double maxSampleAge)
    : settings_(settings), beaconList_(list ? std::move(list) : std::make_unique<BeaconList>()),
      maxSampleAge_(maxSampleAge) {}

// A null batch is allowed and still purges and sorts, which makes it a way to let old samples
// expire when nothing was heard.
void BeaconRegistrar::enqueue(const BeaconReadingPtrList *batch) {
  purgeOldHistory();
  if (batch != nullptr) {
    for (const BeaconReading *reading : *batch) {
      BeaconSpec *spec = beaconList_->findBeaconSpec(reading->identification);
      // Readings of beacons that are not in the list are ignored and do not count as an update.
      if (spec == nullptr) {
        continue;
      }
      // The lookup inserts a null entry for a beacon without a history, and the reference lets the
      // new pointer be written straight into that entry. The map does not own it: histories_ does,
      // and the object keeps its address when that vector grows or is sorted.
      BeaconHistory *&history = historyOf_[spec];
      if (history == nullptr) {
        histories_.push_back(std::make_unique<BeaconHistory>(settings_, spec, maxSampleAge_));
        history = histories_.back().get();
      }
      history->enqueue(*reading);
      // Set only when a reading was filed, so a batch of unknown beacons leaves the old time in
      // the snapshots.
      lastUpdatedTimestamp_ = helpers::doubletime();
    }
  }
  sortBeaconHistorysByRSSIAverage();
}

BeaconFat BeaconRegistrar::snapshot(const BeaconHistory &history) const {
  BeaconFat fat;
  fat.setAll(&history, lastUpdatedTimestamp_);
  return fat;
}

BeaconFat BeaconRegistrar::strongestHealthyBeacon(std::size_t n) const {
  for (const auto &history : histories_) {
    const BeaconFat fat = snapshot(*history);
    // The order of the two conditions matters: n is only counted down for healthy beacons. With
    // healthy, unhealthy, healthy and n = 1, the third one is returned. Too few healthy ones give
    // a default BeaconFat.
    if (fat.isHealthy(settings_) && n-- == 0) {
      return fat;
    }
  }
  return {};
}

// Here n is simply the zero-based position in the sorted order, healthy or not.
BeaconFat BeaconRegistrar::strongestAnyBeacon(std::size_t n) const {
  return n < histories_.size() ? snapshot(*histories_[n]) : BeaconFat();
}

// Searches the histories, not the beacon list, so a listed beacon without a history gives a
// default BeaconFat.
BeaconFat BeaconRegistrar::findBeaconFat(const BeaconIdentification &identification) const {
  for (const auto &history : histories_) {
    if (history->getBeaconSpec()->identification == identification) {
      return snapshot(*history);
    }
  }
  return {};
}

BeaconFat BeaconRegistrar::findBeaconFat(const std::string &name) const {
  for (const auto &history : histories_) {
    // If several beacons share a name, the one placed first by the last sort is returned.
    if (history->getBeaconSpec()->name == name) {
      return snapshot(*history);
    }
  }
  return {};
}

// A floorId of -1 counts the healthy beacons of all floors.
int BeaconRegistrar::healthyBeaconsSeen(std::int64_t floorId) const {
  return static_cast<int>(std::count_if(histories_.begin(), histories_.end(), [floorId](const auto &history) {
    return (floorId == -1 || history->getBeaconSpec()->location.floorId == floorId) && history->isHealthy();
  }));
}

int BeaconRegistrar::uniqueBeaconsSeen() const {
  return static_cast<int>(std::count_if(histories_.begin(), histories_.end(),
                                        [](const auto &history) { return history->getSize() > 0; }));
}

double BeaconRegistrar::oldestQueueAge() const {
  const double now = helpers::doubletime();
  double oldest = 0;
  for (const auto &history : histories_) {
    // An empty history has no oldest sample to ask for. If none has samples, the age is 0.
    if (history->getSize() > 0) {
      oldest = std::max(oldest, now - history->getOldestSampleTimestamp());
    }
  }
  return oldest;
}

std::size_t BeaconRegistrar::longestQueueSize() const {
  std::size_t longest = 0;
  for (const auto &history : histories_) {
    longest = std::max(longest, history->getSize());
  }
  return longest;
}

BeaconSpec *BeaconRegistrar::findBeaconSpec(const BeaconIdentification &identification) const {
  return beaconList_->findBeaconSpec(identification);
}

// Deletes the histories that `pick` selects and keeps the rest in their sorted order.
template <class Pick> void BeaconRegistrar::removeHistories(Pick pick) {
  std::erase_if(histories_, [&](const std::unique_ptr<BeaconHistory> &history) {
    if (!pick(*history)) {
      return false;
    }
    // The map entry goes first, while the history can still name its key. Left behind, it would
    // point to a freed history, and the next enqueue() for that beacon would use it.
    historyOf_.erase(history->getBeaconSpec());
    return true;
  });
}

void BeaconRegistrar::removeOtherFloorBeacons(std::int64_t floorId) {
  beaconList_->removeOtherFloorBeacons(floorId);
  removeHistories([floorId](const BeaconHistory &history) {
    return history.getBeaconSpec()->location.floorId != floorId;
  });
}

// The new age reaches the existing histories and, through the member, those created later.
void BeaconRegistrar::setMaxSampleAge(double seconds) {
  maxSampleAge_ = seconds;
  for (const auto &history : histories_) {
    history->setMaxSampleAge(seconds);
  }
}

void BeaconRegistrar::purgeHistoryOlderThan(double seconds) {
  for (const auto &history : histories_) {
    history->purgeHistoryOlderThan(seconds);
  }
  deleteEmptyHistories();
}

void BeaconRegistrar::purgeOldHistory() {
  for (const auto &history : histories_) {
    history->purgeOldHistory();
  }
  deleteEmptyHistories();
}

// Clears the samples but leaves the beacon list and the time of the last update as they were.
void BeaconRegistrar::purgeAllHistory() {
  for (const auto &history : histories_) {
    history->purgeAllHistory();
  }
  deleteEmptyHistories();
}

void BeaconRegistrar::deleteEmptyHistories() {
  removeHistories([](const BeaconHistory &history) { return history.getSize() == 0; });
}

void BeaconRegistrar::sortBeaconHistorysByRSSIAverage() {
  // Each key once, rather than a statistics pass per comparison; the stable sort on the keys is the
  // sort with compareBeaconHistorysByRSSIAverage.
  std::vector<std::pair<float, std::unique_ptr<BeaconHistory>>> keyed;
  keyed.reserve(histories_.size());
  // The histories are moved out, so histories_ holds null pointers until the loop at the end puts
  // them back in order. Only the pointers move, so the entries in historyOf_ stay correct.
  for (auto &history : histories_) {
    const float key = orderKey(*history);
    keyed.emplace_back(key, std::move(history));
  }
  // Beacons with equal keys keep their previous order, so a tie does not make them swap places
  // from batch to batch.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto &a, const auto &b) { return a.first > b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    histories_[i] = std::move(keyed[i].second);
  }
}

bool BeaconRegistrar::compareBeaconHistorysByRSSIAverage(const BeaconHistory *a, const BeaconHistory *b) {
  return orderKey(*a) > orderKey(*b);
}

bool BeaconRegistrar::compareBeaconHistorysByConfidenceFactor(const BeaconHistory *a,
                                                              const BeaconHistory *b) {
  return a->getBeaconStats().confidenceFactor() > b->getBeaconStats().confidenceFactor();
}

void BeaconRegistrar::logBeaconReadings(const BeaconReadingPtrList *batch) const {
  // Tested before the text is built, so that a switched-off log costs nothing per reading.
  if (!helpers::diagnosticEnabled()) {
    return;
  }
  const std::size_t count = batch == nullptr ? 0 : batch->size();
  std::string text = "BeaconRegistrar beacon readings " + std::to_string(count) + "\n";
  for (std::size_t i = 0; i < count; ++i) {
    text += std::to_string(i) + ": " + (*batch)[i]->toString() + "\n";
  }
  helpers::diagnosticWrite(text);
}

std::string BeaconRegistrar::historiesText(const char *title, bool confidence) const {
  std::string text = std::string("BeaconRegistrar beacon ") + title + " " +
                     std::to_string(histories_.size()) + " beaconsData\nHealthy beaconsData...\n";
  bool unhealthySeen = false;
  for (std::size_t i = 0; i < histories_.size(); ++i) {
    const BeaconHistory &history = *histories_[i];
    // The heading is written once, before the first unhealthy entry. It divides the output
    // properly because the sort puts unhealthy beacons 100 dB back; this method does not sort by
    // itself.
    if (!unhealthySeen && !history.isHealthy()) {
      unhealthySeen = true;
      text += "UNHEALTHY beaconsData...\n";
    }
    text += "beacon " + std::to_string(i) + ": " + history.toString() + "\n";
    text += "  " + (confidence ? history.confidenceText() : history.queueText());
  }
  return text;
}

void BeaconRegistrar::logBeaconHistory() const {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite(historiesText("history", false));
  }
}

void BeaconRegistrar::logBeaconConfidence() const {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite(historiesText("confidence", true));
  }
}

void BeaconRegistrar::logBeaconList() const {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite("BeaconRegistrar ");
    beaconList_->log("");
  }
}

} // namespace algorithm::beacons
