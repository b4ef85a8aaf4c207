#pragma once

#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace algorithm {

// Passes on the fixes of an Accuware system that the host feeds, always the last one.
class AccuwareRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit AccuwareRawEstimateMaster(settings::Settings *settings);

  void setAccuwareRawLocationInformation(const graph::IndoorLocation &fix) { storeFix(fix); }
};

} // namespace algorithm
