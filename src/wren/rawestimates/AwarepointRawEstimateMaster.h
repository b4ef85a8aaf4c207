#pragma once

#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace algorithm {

// Passes on the fixes of an Awarepoint system that the host feeds, always the last one.
class AwarepointRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit AwarepointRawEstimateMaster(settings::Settings *settings);

  void setAwarepointRawLocationInformation(const graph::IndoorLocation &fix) { storeFix(fix); }
};

} // namespace algorithm
