/*
 * Builds, clears, compares and prints the specs of registered beacons. The constructor forms that
 * take separate id parts turn them into one BeaconIdentification and hand over to the form that
 * fills the fields. That identification alone decides equality and whether a spec is clear.
 * Clearing also raises a counter shared by the whole process, from which a list can tell that its
 * index is stale.
 */
#include "wren/beacons/BeaconSpec.h"

#include "wren/beacons/BeaconFamily.h"

#include <atomic>

namespace algorithm::beacons {
namespace {

// Process-wide: specs are shared between the lists of every engine component.
std::atomic<std::uint64_t> identificationChanges{0};

} // namespace

// Relaxed order keeps the count itself exact but does not make changes to a spec's fields visible
// to other threads.
std::uint64_t BeaconSpec::identificationRevision() {
  return identificationChanges.load(std::memory_order_relaxed);
}

// Leaves the identification unknown, so a default spec counts as clear.
BeaconSpec::BeaconSpec() : location(settings::None) {}

BeaconSpec::BeaconSpec(int id, float deploymentHeight, const graph::IndoorLocation &location,
                       BeaconFamily *family, const std::string &name, const std::string &uuid,
                       const std::string &id2, const std::string &id3, float avgRSSIAtOneMeter,
                       float attenuation, bool isPortal)
    : BeaconSpec(id, deploymentHeight, location, family, name, BeaconIdentification(uuid, id2, id3),
                 avgRSSIAtOneMeter, attenuation, isPortal) {}

// Numeric ids are written in hexadecimal, so 100 becomes "0x0064", which still compares equal to
// the text "100".
BeaconSpec::BeaconSpec(int id, float deploymentHeight, const graph::IndoorLocation &location,
                       BeaconFamily *family, const std::string &name, const std::string &uuid,
                       std::uint16_t id2, std::uint16_t id3, float avgRSSIAtOneMeter, float attenuation,
                       bool isPortal)
    : BeaconSpec(id, deploymentHeight, location, family, name, BeaconIdentification(uuid, id2, id3),
                 avgRSSIAtOneMeter, attenuation, isPortal) {}

// Stores the family pointer without taking ownership; null means the beacon has no family.
BeaconSpec::BeaconSpec(int id, float deploymentHeight, const graph::IndoorLocation &location,
                       BeaconFamily *family, const std::string &name,
                       const BeaconIdentification &identification, float avgRSSIAtOneMeter, float attenuation,
                       bool isPortal)
    : id(id), name(name), identification(identification), location(location), family(family),
      deploymentHeight(deploymentHeight), avgRSSIAtOneMeter(avgRSSIAtOneMeter), attenuation(attenuation),
      isPortal(isPortal) {}

void BeaconSpec::clear() {
  id = 0;
  name.clear();
  identification.clear();
  // Must go with the reset above: without it, a list would go on using an index built on the old
  // identification.
  identificationChanges.fetch_add(1, std::memory_order_relaxed);
  deploymentHeight = 0.0f;
  avgRSSIAtOneMeter = 0.0f;
  attenuation = 0.0f;
  location.clear(settings::None, "cleared");
  isPortal = false;
}

bool BeaconSpec::isClear() const { return identification.isUnknownLatLon(); }

// Specs that differ in name, id or position are still equal when their identifications match.
bool BeaconSpec::equals(const BeaconSpec *other) const {
  return other != nullptr && identification == other->identification;
}

std::string BeaconSpec::toString() const {
  // The quote around the name stays open here; the family part or the id part below begins with
  // the one that closes it.
  std::string text = "[name='" + name;
  if (family != nullptr) {
    text += "',family='" + family->description;
  }
  text +=
      "',id=" + std::to_string(id) + ",ids=" + identification.toString() + ",loc=" + location.toStringShort();
  if (isPortal) {
    text += ",isPortal";
  }
  return text + "]";
}

} // namespace algorithm::beacons
