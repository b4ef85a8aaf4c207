#pragma once

#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace algorithm {

// Passes on Senion fixes (the Zir provider), always the last one.
class SenionRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit SenionRawEstimateMaster(settings::Settings *settings);

  void setSenionRawLocationInformation(const graph::IndoorLocation &fix) { storeFix(fix); }
};

} // namespace algorithm
