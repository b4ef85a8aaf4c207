#pragma once

#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace algorithm {

// Passes on Cisco CMX fixes. The fix is answered only while the user has stood still long enough (or,
// when the venue allows it, for a while after starting to walk): CMX lags behind a walking user. The
// fix is answered however old it is.
class CMXRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit CMXRawEstimateMaster(settings::Settings *settings);

  void setCMXRawLocationInformation(const graph::IndoorLocation &fix) { storeFix(fix); }

protected:
  // Also locks the motion to stationary from now, so a standing user waits the whole stationary time
  // again before CMX fixes come back.
  void clearOnReset() override;
  graph::IndoorLocation answerRule() override;
};

} // namespace algorithm
