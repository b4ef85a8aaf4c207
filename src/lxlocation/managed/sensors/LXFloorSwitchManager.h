#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lxlocation/platform/MotionService.h"
#include "lxlocation/platform/RunLoop.h"

namespace lxlocation {

// Stabilises the floor changes of the internal providers' fixes with the barometer and a majority of
// the last floors: a floor change is refused while the pressure has stayed at the learnt pressure of
// the current floor, and when the last five fixes mostly lie on another floor. Main queue only.
class LXFloorSwitchManager : public std::enable_shared_from_this<LXFloorSwitchManager> {
public:
  static constexpr std::size_t kWindow = 5;
  // kPa: steadier than this over the window learns the floor's pressure; further than the other from it
  // allows a floor change.
  static constexpr float kStablePressureMaxAmplitude = 0.008f;
  static constexpr float kSignificantPressureDifference = 0.025f;

  LXFloorSwitchManager(std::shared_ptr<MotionService> motion, std::shared_ptr<RunLoop> mainLoop);

  // Starts the altimeter's pressure samples (nothing without the hardware).
  void startUpdates();
  // Stops them and forgets the floor's pressure and the last floors.
  void stopAndResetUpdates();
  // Records the floor of a new provider fix.
  void updateFloorReadings(std::int64_t floorId);
  // True when a fix that changes the floor to `floorId` must be dropped; posts LXLocationDebugNotification
  // with the reason ("Pressure" or "Majority") under LXFloorSwitchPrevention.
  bool shouldDiscardChangedFloorId(std::int64_t floorId);
  // The most frequent of the last floors; on a tie for the most, the accepted floor (that of the last fix
  // let through), so a tie never moves the floor. Nothing when no floor is held.
  std::optional<std::int64_t> majorityFloorId() const;
  // Re-evaluates the pressure window.
  void calculatePressure();

  // Records a pressure sample, newest first; evaluates once the window is full and overflows.
  void addPressureReading(double kilopascals);

  bool isFloorChangeAllowed() const { return isFloorChangeAllowed_; }
  const std::vector<float> &pressureReadings() const { return pressureReadings_; }
  const std::optional<std::vector<std::int64_t>> &lastFloorReadings() const { return lastFloorReadings_; }
  std::optional<float> currentFloorPressure() const { return currentFloorPressure_; }

private:
  std::shared_ptr<MotionService> motion_;
  std::shared_ptr<RunLoop> mainLoop_;
  bool altimeterCreated_ = false;
  bool isFloorChangeAllowed_ = false;
  std::vector<float> pressureReadings_;
  // Absent until the first fix after a start or reset.
  std::optional<std::vector<std::int64_t>> lastFloorReadings_;
  std::optional<float> currentFloorPressure_;
  // The floor of the last fix let through. The window also holds dropped fixes, so it cannot tell. A fix
  // is asked about only when it changes the floor: one that is not asked about was let through as it is.
  std::optional<std::int64_t> acceptedFloorId_;
  std::optional<std::int64_t> pendingFloorId_;
  bool pendingAskedAbout_ = false;
};

} // namespace lxlocation
