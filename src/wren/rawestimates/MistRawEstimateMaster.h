#pragma once

#include "wren/rawestimates/StoredFixRawEstimateMaster.h"

namespace algorithm {

// Passes on the virtual-beacon system's fixes while they are recent: a fix older than
// `configMist_maxLatency` is neither stored nor answered.
class MistRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit MistRawEstimateMaster(settings::Settings *settings);

  void setMistRawLocationInformation(const graph::IndoorLocation &fix) { storeFix(fix); }

protected:
  void storeFix(const graph::IndoorLocation &fix) override;
  graph::IndoorLocation answerRule() override;

private:
  bool recent(const graph::IndoorLocation &fix) const;
};

} // namespace algorithm
