/*
 * Answers with the last Wi-Fi fix once the acquisition time from the settings has passed. The feed
 * carries a whole Wi-Fi record, so takeFix unwraps it and only its location goes on to be stored.
 */
#include "wren/rawestimates/WiFiRawEstimateMaster.h"

#include "wren/settings/Settings.h"

namespace algorithm {

using namespace settings;

WiFiRawEstimateMaster::WiFiRawEstimateMaster(Settings *settings)
    : StoredFixRawEstimateMaster(WiFi, RegionIndoorBle | RegionIndoorNoBle, FeedWithWiFi, FeedWithNone, None,
                                 settings) {
  reset(RT_FULL);
}

void WiFiRawEstimateMaster::takeFix(const FeedPayload &data) {
  if (const WiFiSensorData *record = payloadAs<WiFiSensorData>(data)) {
    setWiFiRawLocationInformation(*record);
  }
}

void WiFiRawEstimateMaster::setWiFiRawLocationInformation(const WiFiSensorData &data) {
  graph::IndoorLocation fix = data.location;
  // Set before storing, as storeMovedFix copies the fix as it stands.
  fix.confidenceFactor = settings->wifi.confidenceFactor;
  storeMovedFix(fix);
}

graph::IndoorLocation WiFiRawEstimateMaster::answerRule() {
  return storedFixAfterAcquisition(settings->wifi.minimalAcquisitionTime);
}

} // namespace algorithm
