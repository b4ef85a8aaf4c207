#pragma once

#include "wren/rawestimates/StoredFixRawEstimateMaster.h"
#include "wren/rawestimates/WiFiSensorData.h"

namespace algorithm {

// Passes on Wi-Fi fixes with the Wi-Fi confidence, once the master has run for the Wi-Fi acquisition
// time.
class WiFiRawEstimateMaster final : public StoredFixRawEstimateMaster {
public:
  explicit WiFiRawEstimateMaster(settings::Settings *settings);

  void setWiFiRawLocationInformation(const WiFiSensorData &data);

protected:
  void takeFix(const FeedPayload &data) override;
  graph::IndoorLocation answerRule() override;
};

} // namespace algorithm
