#pragma once

#include "wren/rawestimates/GPSSensorData.h"
#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace algorithm {

// Passes on outdoor GPS fixes. Every fix is stored, graded by its accuracy and carrying no floor; it is
// answered while fresh (4 s, 2 s while walking). It answers a position only: the floor of an outdoor
// fix is not the building's, so the arbiter clears whatever floor an answer carries. The fix outlives resets:
// GPS does not depend on the indoor state that a reset throws away.
class GPSRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit GPSRawEstimateMaster(settings::Settings *settings);

  void setGPSRawLocationInformation(const GPSSensorData &data);

protected:
  void takeFix(const FeedPayload &data) override;
  // Keeps the stored fix.
  void clearOnReset() override;
  graph::IndoorLocation answerRule() override;
};

} // namespace algorithm
