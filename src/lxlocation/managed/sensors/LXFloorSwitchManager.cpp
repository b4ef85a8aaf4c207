/*
 * Decides whether a fix that moves to another floor may pass, using a window of barometer samples
 * and a window of recent floors. Pressure samples arrive on the main loop, teach the current
 * floor's pressure and open or close the permission flag. For each fix updateFloorReadings must
 * run first, so that the fix counts in its own vote, then shouldDiscardChangedFloorId if it
 * changes the floor. That call tests the flag before the majority.
 */
#include "lxlocation/managed/sensors/LXFloorSwitchManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <utility>

#include "lxlocation/core/LXLogger.h"
#include "lxlocation/foundation/NotificationCenter.h"
#include "lxlocation/platform/RunLoopExecutor.h"
#include "lxlocation/public/LXLocationConstants.h"
#include "lxlocation/public/LXLocationService.h"
#include "wren/helpers/NumberFormat.h"

namespace lxlocation {
namespace {

void log(int type, const std::string &message, const LXLogCaller caller = LXLogCaller::current()) {
  LXLogger::logForService(LXLocationService::serviceName(), message, type, caller);
}

void postPrevention(const char *reason) {
  NotificationCenter::defaultCenter().post(LXLocationDebugNotification, nullptr,
                                           {{LXFloorSwitchPrevention, std::string(reason)}});
}

// A float as a number prints: seven significant digits.
std::string numberText(float value) { return algorithm::helpers::formatSignificant(value, 7); }

} // namespace

LXFloorSwitchManager::LXFloorSwitchManager(std::shared_ptr<MotionService> motion,
                                           std::shared_ptr<RunLoop> mainLoop)
    : motion_(std::move(motion)), mainLoop_(std::move(mainLoop)) {}

void LXFloorSwitchManager::startUpdates() {
  if (!motion_->isRelativeAltitudeAvailable()) {
    return;
  }
  altimeterCreated_ = true;
  // The weak pointer stops the stored handler from keeping the manager alive. The manager must be
  // owned by a shared_ptr: otherwise this pointer is empty and the samples are dropped.
  const std::weak_ptr<LXFloorSwitchManager> weak = weak_from_this();
  motion_->startRelativeAltitudeUpdates(
      std::make_shared<RunLoopExecutor>(mainLoop_),
      [weak](const std::optional<CMAltitudeData> &sample, const std::optional<LXError> &) {
        const auto self = weak.lock();
        if (self && sample) {
          self->addPressureReading(sample->pressure);
        }
      });
}

// The pressure samples and the permission flag are kept; with lastFloorReadings_ absent, the next
// recorded floor sets the flag again.
void LXFloorSwitchManager::stopAndResetUpdates() {
  if (altimeterCreated_) {
    motion_->stopRelativeAltitudeUpdates();
  }
  currentFloorPressure_.reset();
  lastFloorReadings_.reset();
  acceptedFloorId_.reset();
  pendingFloorId_.reset();
}

void LXFloorSwitchManager::addPressureReading(double kilopascals) {
  pressureReadings_.insert(pressureReadings_.begin(), static_cast<float>(kilopascals));
  // The sixth sample is the first to be evaluated: it pushes the oldest out and leaves five.
  if (pressureReadings_.size() > kWindow) {
    pressureReadings_.pop_back();
    calculatePressure();
  }
}

void LXFloorSwitchManager::calculatePressure() {
  if (pressureReadings_.empty()) {
    return;
  }
  const auto [minimum, maximum] = std::minmax_element(pressureReadings_.begin(), pressureReadings_.end());
  const float mean = std::accumulate(pressureReadings_.begin(), pressureReadings_.end(), 0.0f) /
                     static_cast<float>(pressureReadings_.size());
  if (currentFloorPressure_) {
    // The learnt pressure stays fixed and just the newest sample is compared with it: against
    // 101.300, a sample of 101.331 is 0.031 away and opens the flag. A return to the learnt
    // pressure does not close it.
    if (std::fabs(pressureReadings_.front() - *currentFloorPressure_) > kSignificantPressureDifference) {
      isFloorChangeAllowed_ = true;
      log(3, "Significant pressure difference detected, floor switch allowed.");
    }
    return;
  }
  const float amplitude = std::fabs(*maximum - *minimum);
  if (amplitude < kStablePressureMaxAmplitude) {
    currentFloorPressure_ = mean;
    isFloorChangeAllowed_ = false;
    if (LXLogger::isEnabled(3)) {
      log(3, "No significant pressure difference detected, floor switch not allowed. Pressure amplitude: " +
                 numberText(amplitude) +
                 " stablePressureMaxAmplitude: " + numberText(kStablePressureMaxAmplitude));
    }
  }
}

void LXFloorSwitchManager::updateFloorReadings(std::int64_t floorId) {
  // The previous fix was let through if nobody asked about it, so its floor becomes the accepted
  // one before the new fix takes its place.
  if (pendingFloorId_ && !pendingAskedAbout_) {
    acceptedFloorId_ = pendingFloorId_;
  }
  pendingFloorId_ = floorId;
  pendingAskedAbout_ = false;
  if (lastFloorReadings_) {
    lastFloorReadings_->insert(lastFloorReadings_->begin(), floorId);
  } else {
    // Builds one element equal to floorId, not the two elements 1 and floorId.
    lastFloorReadings_.emplace(1, floorId);
    isFloorChangeAllowed_ = true;
  }
  if (lastFloorReadings_->size() > kWindow) {
    lastFloorReadings_->pop_back();
  }
}

std::optional<std::int64_t> LXFloorSwitchManager::majorityFloorId() const {
  if (!lastFloorReadings_ || lastFloorReadings_->empty()) {
    return std::nullopt;
  }
  std::map<std::int64_t, int> counts;
  for (const auto floor : *lastFloorReadings_) {
    ++counts[floor];
  }
  const auto highest = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                         return a.second < b.second;
                       })->second;
  std::optional<std::int64_t> majority;
  // With 13, 13, 12, 12, 11 held, 12 and 13 both reach the highest count of 2. The second one met
  // ends the loop with the accepted floor, or the newest floor if none is accepted yet.
  for (const auto &[floor, count] : counts) {
    if (count != highest) {
      continue;
    }
    if (majority) {
      // A tie: the floor stays where it was.
      return acceptedFloorId_.value_or(lastFloorReadings_->front());
    }
    majority = floor;
  }
  return majority;
}

bool LXFloorSwitchManager::shouldDiscardChangedFloorId(std::int64_t floorId) {
  // Set before any return, so that the next updateFloorReadings does not take a discarded floor
  // for an accepted one.
  pendingAskedAbout_ = true;
  if (!isFloorChangeAllowed_) {
    postPrevention("Pressure");
    log(1, "Location being discarded due to no significant barometric pressure (altitude) changes detected. "
           "Feature active due to stabilizeFloorSwitching being set to YES.");
    return true;
  }
  // A full window guarantees that majorityFloorId has a value, which the dereference below relies
  // on.
  if (lastFloorReadings_ && lastFloorReadings_->size() >= kWindow) {
    const auto majority = majorityFloorId();
    if (majority != floorId) {
      postPrevention("Majority");
      log(1, "Location being discarded due to the majority of recent locations being on a different floor. "
             "Majority floor ID: " +
                 std::to_string(*majority) + ", New floor ID: " + std::to_string(floorId) +
                 ". Feature active due to stabilizeFloorSwitching being set to YES.");
      return true;
    }
  }
  // Makes calculatePressure learn again on the new floor; the flag stays open until a steady
  // window does so.
  currentFloorPressure_.reset();
  acceptedFloorId_ = floorId;
  return false;
}

} // namespace lxlocation
