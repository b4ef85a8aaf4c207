#pragma once

#include <cstddef>
#include <vector>

namespace algorithm::accelerometer {

// One accelerometer sample in g, in the device frame.
struct GravityData {
  double x = 0;
  double y = 0;
  double z = 0;
};

// The samples gathered since the last cook step, oldest first, bounded by a window of samples: when
// the window is full the oldest sample makes room. The window holds even when no cook step empties the
// history for a long time (the engine stops cooking motion while the position is locked).
class GravityDataHistory {
public:
  // Appends the sample within a window of `window` samples (below 1 counts as 1); returns how many
  // of the oldest samples went to make room.
  std::size_t push(const GravityData &sample, std::size_t window);
  void clear();

  std::size_t size() const { return samples_.size(); }
  bool empty() const { return samples_.empty(); }
  // Index 0 is the oldest sample.
  const GravityData &operator[](std::size_t index) const {
    const std::size_t slot = oldest_ + index;
    return samples_[slot < samples_.size() ? slot : slot - samples_.size()];
  }

private:
  // A ring once the window is full: `oldest_` is the slot of the oldest sample.
  std::vector<GravityData> samples_;
  std::size_t oldest_ = 0;
};

} // namespace algorithm::accelerometer
