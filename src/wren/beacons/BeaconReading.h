#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/settings/Enumerations.h"

namespace algorithm::settings {
class Settings;
}

namespace algorithm::beacons {

// One heard chirp of a beacon, or a reading condensed from several. A value, copied freely.
class BeaconReading {
public:
  // Bits of `flags`.
  static constexpr std::uint32_t kPlaceholderFlag = 0x1; // printed "p"
  static constexpr std::uint32_t kMarkedFlag = 0x2;      // printed "m"

  // A cleared reading: no identification, no signal, made now.
  BeaconReading();
  BeaconReading(const BeaconIdentification &identification, float rssi, float accuracy);
  BeaconReading(const std::string &uuid, const std::string &id2, const std::string &id3, float rssi,
                float accuracy);
  // The ranging bridge's form: the ids become "0x%04X" texts.
  BeaconReading(const std::string &uuid, std::uint16_t id2, std::uint16_t id3, float rssi, float accuracy,
                settings::BeaconProximityType proximity);
  // The log reader's form.
  BeaconReading(const std::string &uuid, const std::string &id2, const std::string &id3, float rssi,
                float accuracy, float chirpsPerSecond, settings::BeaconProximityType proximity);

  // Back to the cleared values, made now.
  void clear();
  std::unique_ptr<BeaconReading> clone() const;

  bool isClear() const { return rssi == 0.0f; }
  bool isMarginal() const { return chirpCount == 1; }

  // The hardware correction in dB for a reading of `rssi`: a trapezoid over the signal range set by
  // the Bluetooth normalisation settings; 0 outside it.
  static float rssiCorrectionForHardwareModel(float rssi, const settings::Settings &settings);
  void normalizeBeaconChirp(const settings::Settings &settings);

  // "[<identification>,<rssi> rssi | <chirpsPerSecond> cps]".
  std::string toString() const;
  // "<UUID>,<major text>,<minor text>(<minor>),<rssi>".
  std::string toDumpString() const;
  std::string flagsToString() const;
  // "(<UUID>,<major text>,<minor text>,<rssi>|<chirpsPerSecond>)" and a tab; in the texts, CR, LF, TAB,
  // ",", "(", ")" and "|" are written as blanks.
  std::string toLogString() const;

  // Reads the log form back: accuracy -1, proximity unknown, made now. A short text gives what could
  // be read; fields that are missing keep their cleared values.
  static std::unique_ptr<BeaconReading> parseFromLogString(const std::string &text);
  // The same, reading from `cursor` and leaving it just past the closing ")".
  static std::unique_ptr<BeaconReading> parseFromLogString(std::string_view &cursor);

  static bool compareByRssiAscendingP(const BeaconReading *a, const BeaconReading *b);
  static bool compareById2P(const BeaconReading *a, const BeaconReading *b);
  static bool compareById3P(const BeaconReading *a, const BeaconReading *b);
  static bool compareByUuidP(const BeaconReading *a, const BeaconReading *b);
  static bool compareByRssiDescending(const BeaconReading &a, const BeaconReading &b);

  BeaconIdentification identification;
  float rssi = 0.0f;      // dBm; 0 means no signal
  float accuracy = -1.0f; // metres; -1 when not known
  settings::BeaconProximityType proximity = settings::BPT_Unknown;
  float rssiStdDev = 0.0f;
  double timestamp = 0.0;
  std::int64_t chirpCount = 0;
  float chirpsPerSecond = 0.0f;
  std::uint32_t flags = 0;
};

} // namespace algorithm::beacons
