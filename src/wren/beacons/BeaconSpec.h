#pragma once

#include <cstdint>
#include <string>

#include "wren/beacons/BeaconIdentification.h"
#include "wren/graph/IndoorLocation.h"

namespace algorithm::beacons {

class BeaconFamily;

// One registered beacon of the venue: identity, surveyed position, deployment values and family.
class BeaconSpec {
public:
  BeaconSpec();
  BeaconSpec(int id, float deploymentHeight, const graph::IndoorLocation &location, BeaconFamily *family,
             const std::string &name, const std::string &uuid, const std::string &id2, const std::string &id3,
             float avgRSSIAtOneMeter, float attenuation, bool isPortal);
  BeaconSpec(int id, float deploymentHeight, const graph::IndoorLocation &location, BeaconFamily *family,
             const std::string &name, const std::string &uuid, std::uint16_t id2, std::uint16_t id3,
             float avgRSSIAtOneMeter, float attenuation, bool isPortal);
  BeaconSpec(int id, float deploymentHeight, const graph::IndoorLocation &location, BeaconFamily *family,
             const std::string &name, const BeaconIdentification &identification, float avgRSSIAtOneMeter,
             float attenuation, bool isPortal);

  // Every field back to empty; the family stays. Lists that index their specs by identification
  // learn of it through identificationRevision.
  void clear();
  // The identification lacks one of its texts.
  bool isClear() const;
  // The same beacon: equal identifications. False for null.
  bool equals(const BeaconSpec *other) const;

  // "[name='<name>'[,family='<description>'],id=<id>,ids=<identification>,loc=<location>[,isPortal]]".
  std::string toString() const;

  // Counts the identification changes of every spec (clear), so that a list can tell its index is
  // out of date. A listed spec's identification must change only through clear.
  static std::uint64_t identificationRevision();

  int id = 0;
  std::string name;
  BeaconIdentification identification;
  graph::IndoorLocation location;
  BeaconFamily *family = nullptr; // not owned
  float deploymentHeight = 0.0f;
  float avgRSSIAtOneMeter = 0.0f;
  float attenuation = 0.0f;
  bool isPortal = false;
};

} // namespace algorithm::beacons
