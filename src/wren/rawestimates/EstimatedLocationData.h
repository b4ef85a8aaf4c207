#pragma once

#include <cstdint>

#include "wren/graph/IndoorLocation.h"
#include "wren/settings/Enumerations.h"

namespace algorithm {

// The tagged answer of a provider query: a location (RER_LOCATION) or the audit's floor and beacon trust
// (RER_AUDIT_DATA). `returnType` says which payload is meaningful; the checked getters refuse the other.
class EstimatedLocationData {
public:
  settings::RawEstimateReturnType returnType = settings::RER_LOCATION;
  graph::IndoorLocation location{settings::None};
  std::int64_t floorId = -1; // the floor the audit settles on; -1 none
  settings::BeaconAuditStateType auditState = settings::BAS_UNKNOWN;

  EstimatedLocationData() = default;
  explicit EstimatedLocationData(const graph::IndoorLocation &location);
  EstimatedLocationData(const EstimatedLocationData &other) = default;
  EstimatedLocationData(EstimatedLocationData &&other) = default;
  // Copies the kind and only the payload of that kind; the other payload keeps its old value.
  EstimatedLocationData &operator=(const EstimatedLocationData &other);

  // A location answer with a cleared location of provider None.
  void clear();

  bool isIndoorLocationData() const { return returnType == settings::RER_LOCATION; }
  bool isAuditData() const { return returnType == settings::RER_AUDIT_DATA; }

  // The payloads, for the kind they belong to. Asking for the wrong kind is a programming error and
  // throws std::logic_error naming the kind held.
  const graph::IndoorLocation &getLocation() const;
  std::int64_t getFloorId() const;
  settings::BeaconAuditStateType getAuditState() const;
};

} // namespace algorithm
