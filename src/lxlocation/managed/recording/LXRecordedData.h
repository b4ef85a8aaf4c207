#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "lxlocation/public/LXAccelerationReading.h"
#include "lxlocation/public/LXBeaconSingleReading.h"
#include "lxlocation/public/LXHeadingReading.h"

namespace lxlocation {

// A recorded sample: a heading, a z rotation rate, an acceleration, one beacon reading or a custom flag.
using LXRecordedSample =
    std::variant<LXHeadingReading, double, LXAccelerationReading, LXBeaconSingleReading, std::string>;

// One recorded sample with its seconds since the recording started.
class LXRecordedData {
public:
  // The sample builds the variant in place (a moved variant trips a false uninitialised warning).
  template <typename Sample>
  requires std::is_constructible_v<LXRecordedSample, Sample &&> LXRecordedData(double timeSinceStart,
                                                                               Sample &&data)
      : timeSinceStart_(timeSinceStart), data_(std::forward<Sample>(data)) {}

  double timeSinceStart() const { return timeSinceStart_; }
  const LXRecordedSample &data() const { return data_; }
  // Three decimals, as the files hold it.
  std::string formattedTimeSinceStart() const;

private:
  double timeSinceStart_;
  LXRecordedSample data_;
};

} // namespace lxlocation
