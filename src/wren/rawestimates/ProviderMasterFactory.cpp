/*
 * Maps a provider value to a newly built master, the one place here where concrete master classes
 * are chosen. Each call makes a separate object that the caller owns through the returned pointer.
 * The settings are handed on as a plain pointer and not owned, and masters such as Guide read and
 * write them on later queries, so they must outlive the master.
 */
#include "wren/rawestimates/ProviderMasterFactory.h"

#include "wren/beacons/AuditRawEstimateMaster.h"
#include "wren/beacons/BerylMaster.h"
#include "wren/beacons/RuvoMaster.h"
#include "wren/rawestimates/AccuwareRawEstimateMaster.h"
#include "wren/rawestimates/AwarepointRawEstimateMaster.h"
#include "wren/rawestimates/CMXRawEstimateMaster.h"
#include "wren/rawestimates/GPSRawEstimateMaster.h"
#include "wren/rawestimates/GuideRawEstimateMaster.h"
#include "wren/rawestimates/IndoorAtlasRawEstimateMaster.h"
#include "wren/rawestimates/MistRawEstimateMaster.h"
#include "wren/rawestimates/SenionRawEstimateMaster.h"
#include "wren/rawestimates/WiFiRawEstimateMaster.h"

namespace algorithm {

std::unique_ptr<EstimatedLocationBase> createProviderMaster(settings::EstimatedLocationProviderType provider,
                                                            settings::Settings *settings) {
  using namespace settings;
  switch (provider) {
  case Ruvo:
    return std::make_unique<beacons::RuvoMaster>(settings);
  case CMX:
    return std::make_unique<CMXRawEstimateMaster>(settings);
  case Mist:
    return std::make_unique<MistRawEstimateMaster>(settings);
  case Beryl:
    return std::make_unique<BerylMaster>(settings);
  // The enumerator and the class differ in name here; Zir is served by SenionRawEstimateMaster.
  case Zir:
    return std::make_unique<SenionRawEstimateMaster>(settings);
  case Awarepoint:
    return std::make_unique<AwarepointRawEstimateMaster>(settings);
  case GPS:
    return std::make_unique<GPSRawEstimateMaster>(settings);
  case WiFi:
    return std::make_unique<WiFiRawEstimateMaster>(settings);
  case IndoorAtlas:
    return std::make_unique<IndoorAtlasRawEstimateMaster>(settings);
  case Accuware:
    return std::make_unique<AccuwareRawEstimateMaster>(settings);
  case Guide:
    return std::make_unique<GuideRawEstimateMaster>(settings);
  case Audit:
    return std::make_unique<AuditRawEstimateMaster>(settings);
  // A provider without a case, such as None, yields null, so the result must be tested before use.
  // A new provider needs its own case, or it ends up here silently.
  default:
    return nullptr;
  }
}

} // namespace algorithm
