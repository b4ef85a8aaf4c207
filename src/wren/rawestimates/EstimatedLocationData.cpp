/*
 * Implements an answer that holds one of two payloads, selected by returnType. Assignment,
 * clearing and the checked getters all go by that tag, so a caller tests the kind before asking
 * for a payload.
 */
#include "wren/rawestimates/EstimatedLocationData.h"

#include <stdexcept>
#include <string>

#include "wren/helpers/NameTables.h"

namespace algorithm {

namespace {

// Does not return, so the getters reach their return statement only for the right kind.
[[noreturn]] void wrongKind(const char *asked, settings::RawEstimateReturnType held) {
  throw std::logic_error(std::string("EstimatedLocationData: ") + asked + " asked of an answer holding " +
                         helpers::rawEstimateReturnTypeToString(held));
}

} // namespace

EstimatedLocationData::EstimatedLocationData(const graph::IndoorLocation &location) : location(location) {}

// Temporaries come through here too: declaring this operator keeps the compiler from adding a move
// assignment, which would carry both payloads.
EstimatedLocationData &EstimatedLocationData::operator=(const EstimatedLocationData &other) {
  returnType = other.returnType;
  switch (returnType) {
  case settings::RER_LOCATION:
    location = other.location;
    break;
  case settings::RER_AUDIT_DATA:
    floorId = other.floorId;
    auditState = other.auditState;
    break;
  // For another kind only the tag changes, and both payloads keep their old values.
  default:
    break;
  }
  return *this;
}

// The audit fields keep their values, but their getters refuse them once the tag says location.
void EstimatedLocationData::clear() {
  returnType = settings::RER_LOCATION;
  location.clear(settings::None);
}

const graph::IndoorLocation &EstimatedLocationData::getLocation() const {
  if (!isIndoorLocationData()) {
    wrongKind("a location", returnType);
  }
  return location;
}

std::int64_t EstimatedLocationData::getFloorId() const {
  if (!isAuditData()) {
    wrongKind("an audit floor", returnType);
  }
  return floorId;
}

settings::BeaconAuditStateType EstimatedLocationData::getAuditState() const {
  if (!isAuditData()) {
    wrongKind("an audit state", returnType);
  }
  return auditState;
}

} // namespace algorithm
