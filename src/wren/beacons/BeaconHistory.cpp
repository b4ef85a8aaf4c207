/*
 * Collects the signal samples of one beacon and derives its statistics, health and diagnostic text
 * from them. Nothing derived is cached: each question recomputes the statistics from the queue, so
 * an enqueue or a purge shows at once. Enqueuing drops nothing, so old samples stay until
 * purgeHistoryOlderThan is called.
 */
#include "wren/beacons/BeaconHistory.h"

#include "wren/beacons/BeaconReading.h"
#include "wren/beacons/BeaconSpec.h"
#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"

namespace algorithm::beacons {

BeaconHistory::BeaconHistory(settings::Settings *settings, BeaconSpec *spec, double maxSampleAge)
    : settings_(settings), spec_(spec), maxSampleAge_(maxSampleAge) {}

void BeaconHistory::enqueue(const BeaconReading &reading) {
  // Stamped with the time of arrival here, which keeps the queue oldest first as long as the clock
  // does not run backwards.
  samples_.push_back({reading.rssi, helpers::doubletime()});
}

BeaconStats BeaconHistory::getBeaconStats() const { return BeaconStats::of(samples_); }

const BeaconFamily *BeaconHistory::family() const { return spec_ == nullptr ? nullptr : spec_->family; }

bool BeaconHistory::isHealthy() const { return getBeaconStats().isHealthy(settings_, family()); }

std::string BeaconHistory::unhealthyReason() const {
  return getBeaconStats().unhealthyReason(settings_, family());
}

void BeaconHistory::purgeHistoryOlderThan(double seconds) {
  const double now = helpers::doubletime();
  // Stops at the first sample young enough, which relies on that order. With a limit of 3 and ages
  // 5, 3 and 1, only the first goes, as an age equal to the limit is kept.
  while (!samples_.empty() && now - samples_.front().timestamp > seconds) {
    samples_.pop_front();
  }
}

double BeaconHistory::getOldestSampleTimestamp() const {
  // 0.0 stands for an empty queue, so callers must not take it for a real sample time.
  return samples_.empty() ? 0.0 : samples_.front().timestamp;
}

std::string BeaconHistory::toString() const { return spec_ == nullptr ? std::string() : spec_->toString(); }

std::string BeaconHistory::queueText() const {
  // Read once, so that all ages in the text refer to the same moment. A second sample of -70 taken
  // 1.5 s ago prints as "1:-70rssi(1.5sec)".
  const double now = helpers::doubletime();
  std::string text = getBeaconStats().toString(settings_, family()) + "\n  [";
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    if (i > 0) {
      text += ",";
    }
    text += std::to_string(i) + ":" + helpers::formatSignificant(samples_[i].rssi, 6) + "rssi(" +
            helpers::formatSignificant(now - samples_[i].timestamp, 6) + "sec)";
  }
  return text + "]\n";
}

std::string BeaconHistory::confidenceText() const {
  const BeaconStats stats = getBeaconStats();
  return "  confidenceFactor " + helpers::formatSignificant(stats.confidenceFactor(), 6) +
         ", composed of:\n" + stats.confidenceFactorReason() + "\n";
}

void BeaconHistory::logQueue() const {
  // Checked first to spare building the text, which recomputes the statistics and walks every
  // sample.
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite(queueText());
  }
}

void BeaconHistory::logConfidence() const {
  if (helpers::diagnosticEnabled()) {
    helpers::diagnosticWrite(confidenceText());
  }
}

} // namespace algorithm::beacons
