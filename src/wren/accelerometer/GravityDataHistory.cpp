/*
 * Keeps the newest samples in a vector that becomes a ring once full, so a push into a full window
 * overwrites one slot instead of shifting the rest.
 */
#include "wren/accelerometer/GravityDataHistory.h"

#include <algorithm>

namespace algorithm::accelerometer {

std::size_t GravityDataHistory::push(const GravityData &sample, std::size_t window) {
  window = std::max<std::size_t>(window, 1);
  if (oldest_ != 0 && samples_.size() != window) {
    // The window changed under a full ring: lay it out oldest first again.
    std::rotate(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(oldest_), samples_.end());
    oldest_ = 0;
  }
  std::size_t dropped = 0;
  if (samples_.size() > window) {
    dropped = samples_.size() - window;
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(dropped));
  }
  if (samples_.size() < window) {
    samples_.push_back(sample);
    return dropped;
  }
  // Full at this point: the newest sample takes the oldest one's slot. With 4 slots oldest_ runs
  // 0, 1, 2, 3, 0.
  samples_[oldest_] = sample;
  oldest_ = oldest_ + 1 == samples_.size() ? 0 : oldest_ + 1;
  return dropped + 1;
}

void GravityDataHistory::clear() {
  samples_.clear();
  oldest_ = 0;
}

} // namespace algorithm::accelerometer
