#pragma once

#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace algorithm {

// Passes on the fixes of an IndoorAtlas system that the host feeds, once the master has run for the
// IndoorAtlas acquisition time.
class IndoorAtlasRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit IndoorAtlasRawEstimateMaster(settings::Settings *settings);

  void setIndoorAtlasRawLocationInformation(const graph::IndoorLocation &fix) { storeFix(fix); }

protected:
  graph::IndoorLocation answerRule() override;
};

} // namespace algorithm
